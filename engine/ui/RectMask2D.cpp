/*
 * Registers the mask under its scene file name, without any fields.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/scene/TypeRegistration.h"

namespace Engine {

ENGINE_REGISTER_TYPE(RectMask2D, "RectMask2D") {}

}  // namespace Engine
