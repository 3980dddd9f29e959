/*
 * Registers the behaviour base type under its name, without fields.
 */
#include "game/crowd/ICrowdBehaviour.h"

#include "engine/scene/TypeRegistration.h"

ENGINE_REGISTER_TYPE(ICrowdBehaviour, "ICrowdBehaviour") {}
