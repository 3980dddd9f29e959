#include "game/level/PresentBackToStar.h"

#include "engine/scene/Serialize.h"

ENGINE_REGISTER_TYPE(PresentBackToStar, "PresentBackToStar") {}
