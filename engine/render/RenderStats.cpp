/*
 * Holds one frame's statistics in a global that Publish overwrites whole.
 */
#include "engine/render/RenderStats.h"

namespace Engine {
namespace {
RenderStats gLast;
}

const RenderStats& RenderStats::LastFrame() { return gLast; }
void RenderStats::Publish(const RenderStats& frame) { gLast = frame; }

}  // namespace Engine
