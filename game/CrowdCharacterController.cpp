/*
 * Registers the component by name, with no fields to load.
 */
#include "game/CrowdCharacterController.h"

#include "engine/scene/Serialize.h"

ENGINE_REGISTER_TYPE(CrowdCharacterController, "CrowdCharacterController") {}
