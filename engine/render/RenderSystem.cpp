#include "engine/render/RenderSystem.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"

namespace Engine {
namespace {
const SystemRegistrar registrar{1000, [] { return std::make_unique<RenderSystem>(); }};
}

void RenderSystem::Render() { World::Get().RunOnGUI(); }

void RenderSystem::EndOfFrame() { Draw2D::Clear(); }

}  // namespace Engine
