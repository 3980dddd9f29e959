#include "Z_External/KorvaneFramework/utils/Diagnostics/FramerateProfiler.h"

#include <algorithm>
#include <cstdio>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Serialize.h"
#include "engine/ui/GL.h"
#include "engine/ui/GUI.h"

namespace Korvane::Diagnostics {

void FramerateProfiler::GenerateCache(int n) {
  n = std::max(1, n);
  std::vector<float> next(static_cast<std::size_t>(n), -1.0f);
  std::copy_n(framerateCache_.begin(), std::min<std::size_t>(framerateCache_.size(), next.size()),
              next.begin());
  framerateCache_ = std::move(next);
  cacheSize_ = n;
  currentIndex_ %= cacheSize_;
}

void FramerateProfiler::Start() {
  GenerateCache(cacheSize_);
  const char* kShader = "Hidden/Internal-Colored";
  if (Engine::Shader::Find(kShader)) {
    material_ = Engine::Material::Create(kShader);
  } else {
    Log::LogMsg(Log::eWarning, "FramerateProfiler",
                std::string("Unable to find shader ") + kShader);
    material_ = Engine::Material::Create("Diffuse");
  }
}

void FramerateProfiler::Update() {
  if (framerateCache_.empty()) GenerateCache(cacheSize_);
  currentIndex_ = (currentIndex_ + 1) % cacheSize_;
  deltaTime_ += (Engine::Time::unscaledDeltaTime - deltaTime_) * 0.1f;
  framerateCache_[static_cast<std::size_t>(currentIndex_)] = 1.0f / deltaTime_;
}

Engine::Vec2 FramerateProfiler::Graph(float x, float y) const {
  const float width = 1 - 2 * margin.x;
  return {margin.x + width * x, margin.y + size * y};
}

void FramerateProfiler::OnGUI() {
  if (framerateCache_.empty()) return;
  Engine::GL::PushMatrix();
  Engine::GL::LoadOrtho();
  Engine::GL::Begin(Engine::GL::LINES);
  auto line = [](Engine::Vec2 a, Engine::Vec2 b) {
    Engine::GL::Vertex3(a.x, a.y, 0);
    Engine::GL::Vertex3(b.x, b.y, 0);
  };
  Engine::GL::Color(Engine::Color::White());
  line(Graph(0, 0), Graph(1, 0));
  line(Graph(1, 0), Graph(1, 1));
  line(Graph(1, 1), Graph(0, 1));
  line(Graph(0, 1), Graph(0, 0));
  line(Graph(0, 0.66f), Graph(1, 0.66f));
  line(Graph(0, 0.33f), Graph(1, 0.33f));
  Engine::GL::Color(Engine::Color::Red());
  const int n = cacheSize_;
  for (int i = 1; i < n; ++i) {
    const float a = framerateCache_[static_cast<std::size_t>((currentIndex_ + i) % n)];
    const float b = framerateCache_[static_cast<std::size_t>((currentIndex_ + i + 1) % n)];
    line(Graph(static_cast<float>(i - 1) / n, a / targetFPS),
         Graph(static_cast<float>(i) / n, b / targetFPS));
  }
  Engine::GL::End();
  Engine::GL::PopMatrix();

  const float w = static_cast<float>(Engine::Screen::width());
  const float h = static_cast<float>(Engine::Screen::height());
  char text[32];
  Engine::GUIStyle big;
  big.alignment = Engine::TextAnchor::UpperRight;
  big.fontSize = static_cast<int>(h * 2 / 25);
  big.color = FrameRateColor(1.0f / deltaTime_, targetFPS, displayColors);
  std::snprintf(text, sizeof text, "%.0f", 1.0f / deltaTime_);
  Engine::GUI::Label(Engine::Rect{0, 0, w, h * 2 / 25}, text, big);
  Engine::GUIStyle small;
  small.alignment = Engine::TextAnchor::UpperRight;
  small.fontSize = static_cast<int>(h * 0.05f);
  // GUI rectangles count from the top; the graph from the bottom.
  const float right = Graph(1, 0).x * w;
  for (float level : {1.0f, 0.66f, 0.33f}) {
    const float top = h - Graph(0, level).y * h;
    std::snprintf(text, sizeof text, "%.0f",
                  targetFPS * (level == 1.0f    ? 1.0f
                               : level == 0.66f ? 2.0f / 3
                                                : 1.0f / 3));
    Engine::GUI::Label(Engine::Rect{0, top, right, h * 0.05f}, text, small);
  }
}

ENGINE_REGISTER_TYPE(FramerateProfiler, "FramerateProfiler") {
  t.Field("targetFPS", &FramerateProfiler::targetFPS)
      .Field("margin", &FramerateProfiler::margin)
      .Field("size", &FramerateProfiler::size)
      .Field("displayColors", &FramerateProfiler::displayColors)
      .Property<int>(
          "cacheSize", [](const FramerateProfiler& p) { return p.CacheSize(); },
          [](FramerateProfiler& p, const int& n) { p.SetCacheSize(n); });
}

}  // namespace Korvane::Diagnostics
