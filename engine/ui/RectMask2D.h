// Cuts everything below it to its rectangle, for drawing and for hit tests
// (the viewport of a scroll view).
#pragma once

#include "engine/core/Component.h"

namespace Engine {

class RectMask2D : public Component {};

}  // namespace Engine
