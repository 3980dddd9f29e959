// A fan of the crowd that rushes the star once the level starts.
#pragma once

#include "engine/core/Component.h"

class CrowdCharacterController : public Engine::Component {};
