#include "game/crowd/ICrowdBehaviour.h"

#include "engine/scene/Serialize.h"

ENGINE_REGISTER_TYPE(ICrowdBehaviour, "ICrowdBehaviour") {}
