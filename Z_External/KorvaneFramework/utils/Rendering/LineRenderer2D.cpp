/*
 * Turns a list of 2D points into line segments in normalised screen units and draws them with GL
 * line calls. Start makes sure there is a material, and OnGUI rebuilds the endpoints through
 * Segments on each call, so changes to the points or the screen size show at the next draw.
 */
#include "Z_External/KorvaneFramework/utils/Rendering/LineRenderer2D.h"

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/AssetSerial.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/GL.h"

namespace Korvane::Rendering {

void LineRenderer2D::Start() {
  // A material that is already set is kept, so the shader lookup only serves components without
  // one.
  if (material) return;
  const char* kShader = "Hidden/Internal-Colored";
  if (Engine::Shader::Find(kShader)) {
    material = Engine::Material::Create(kShader);
  } else {
    Log::LogMsg(Log::eWarning, "UILineRenderer", std::string("Unable to find shader ") + kShader);
    material = Engine::Material::Create("Diffuse");
  }
}

std::vector<std::pair<Engine::Vec2, Engine::Vec2>> LineRenderer2D::Segments() const {
  std::vector<std::pair<Engine::Vec2, Engine::Vec2>> out;
  if (positions.size() < 2) return out;
  // Pixel positions are divided by the screen size: on a 1920 x 1080 screen (960, 540) becomes
  // (0.5, 0.5). With eNormal the positions pass unchanged.
  const Engine::Vec2 scale = worldSpace == eScreenSize
                                 ? Engine::Vec2(1.0f / static_cast<float>(Engine::Screen::width()),
                                                1.0f / static_cast<float>(Engine::Screen::height()))
                                 : Engine::Vec2(1, 1);
  for (std::size_t i = 1; i < positions.size(); ++i)
    out.emplace_back(positions[i - 1] * scale, positions[i] * scale);
  // Three points give two segments, and this closing one makes three.
  if (loop) out.emplace_back(positions.back() * scale, positions.front() * scale);
  return out;
}

void LineRenderer2D::OnGUI() {
  if (!material) return;
  const auto segments = Segments();
  if (segments.empty()) return;
  // LoadOrtho replaces the current matrices, so they are saved here and restored after End; the
  // early returns come before the push to keep the pair balanced.
  Engine::GL::PushMatrix();
  Engine::GL::LoadOrtho();
  Engine::GL::Begin(Engine::GL::LINES);
  Engine::GL::Color(color);
  for (const auto& [a, b] : segments) {
    Engine::GL::Vertex3(a.x, a.y, 0);
    Engine::GL::Vertex3(b.x, b.y, 0);
  }
  Engine::GL::End();
  Engine::GL::PopMatrix();
}

ENGINE_REGISTER_TYPE(LineRenderer2D, "LineRenderer2D") {
  Engine::RegisterEnumNames<LineRenderer2D::EWorldSpace>({{"eNormal", 0}, {"eScreenSize", 1}});
  t.Field("positions", &LineRenderer2D::positions)
      .Field("loop", &LineRenderer2D::loop)
      .Field("color", &LineRenderer2D::color)
      .Field("material", &LineRenderer2D::material)
      .Field("worldSpace", &LineRenderer2D::worldSpace);
}

}  // namespace Korvane::Rendering
