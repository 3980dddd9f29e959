// The game's identity as the engine sees it: its name, its data folder, its
// installed tree and how its recordings begin.
#pragma once

#include "engine/core/ProductInfo.h"

namespace App {

Engine::ProductInfo BodyguardProduct();

}  // namespace App
