/*
 * Registers the marker type under its name, without any fields.
 */
#include "game/level/PresentBackToStar.h"

#include "engine/scene/TypeRegistration.h"

ENGINE_REGISTER_TYPE(PresentBackToStar, "PresentBackToStar") {}
