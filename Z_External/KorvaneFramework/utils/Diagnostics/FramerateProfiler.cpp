/*
 * Records a smoothed frame rate every update in a ring of fixed size and draws it as a line graph,
 * with the current rate as a large number and three level labels. Update moves currentIndex_ and
 * then writes, so that index is the newest slot and the one after it the oldest, an order
 * GraphSegments relies on. Unused slots hold -1. Layout is in fractions of the screen, turned into
 * pixels only when drawing.
 */
#include "Z_External/KorvaneFramework/utils/Diagnostics/FramerateProfiler.h"

#include <algorithm>
#include <cstdio>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/GL.h"
#include "engine/ui/GUI.h"

namespace Korvane::Diagnostics {

void FramerateProfiler::GenerateCache(int n) {
  // At least one slot, because the size is used as a divisor here and in Update.
  n = std::max(1, n);
  // Slots that still fit keep their rates and added ones start as unseen: going from 4 to 6 keeps
  // four and adds two of -1.
  std::vector<float> next(static_cast<std::size_t>(n), -1.0f);
  std::copy_n(framerateCache_.begin(), std::min<std::size_t>(framerateCache_.size(), next.size()),
              next.begin());
  framerateCache_ = std::move(next);
  cacheSize_ = n;
  // After shrinking, the index could point past the end; 70 in a ring of 50 becomes 20.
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
  // Covers an update that arrives while the ring has no slots yet; the write below needs one.
  if (framerateCache_.empty()) GenerateCache(cacheSize_);
  currentIndex_ = (currentIndex_ + 1) % cacheSize_;
  deltaTime_ += (Engine::Time::unscaledDeltaTime - deltaTime_) * 0.1f;
  // Stores the inverse of the smoothed time, so a single slow frame shows as a slope and not as a
  // full spike.
  framerateCache_[static_cast<std::size_t>(currentIndex_)] = 1.0f / deltaTime_;
}

Engine::Vec2 FramerateProfiler::Graph(float x, float y) const {
  // The margin is taken off both sides: with margin.x at 0.1 the graph spans 0.1 to 0.9.
  // Vertically it only lifts the bottom edge, and size sets the height.
  const float width = 1 - 2 * margin.x;
  return {margin.x + width * x, margin.y + size * y};
}

std::vector<std::pair<Engine::Vec2, Engine::Vec2>> FramerateProfiler::GraphSegments(
    Engine::Rect box) const {
  std::vector<std::pair<Engine::Vec2, Engine::Vec2>> segments;
  const int n = static_cast<int>(framerateCache_.size());
  // A segment needs two samples, and the target is a divisor below.
  if (n < 2 || targetFPS <= 0) return segments;
  auto at = [&](int slot, int i) {
    const float rate = framerateCache_[static_cast<std::size_t>(slot)];
    // A rate at or above the target sits on the top edge; 30 with a target of 60 lies halfway up.
    const float y = std::clamp(rate / targetFPS, 0.0f, 1.0f);
    return Engine::Vec2(box.x + box.width * static_cast<float>(i) / static_cast<float>(n),
                        box.y + box.height * y);
  };
  segments.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i < n; ++i) {
    // Walks from the oldest slot to the newest. With n = 4 and the newest in slot 2 the pairs are
    // 3-0, 0-1 and 1-2, so the step from newest back to oldest is never joined.
    const int a = (currentIndex_ + i) % n, b = (currentIndex_ + i + 1) % n;
    // An empty slot (-1) is a frame not yet seen: nothing to draw, not a drop to zero.
    if (framerateCache_[static_cast<std::size_t>(a)] < 0 ||
        framerateCache_[static_cast<std::size_t>(b)] < 0)
      continue;
    segments.emplace_back(at(a, i - 1), at(b, i));
  }
  return segments;
}

void FramerateProfiler::DrawGraph(Engine::Rect box) const {
  Engine::GL::PushMatrix();
  // Vertices are given in screen pixels from here on; the push and pop around it restore the
  // previous matrix for whatever is drawn next.
  Engine::GL::LoadPixelMatrix();
  Engine::GL::Begin(Engine::GL::LINES);
  auto line = [](Engine::Vec2 a, Engine::Vec2 b) {
    Engine::GL::Vertex3(a.x, a.y, 0);
    Engine::GL::Vertex3(b.x, b.y, 0);
  };
  auto point = [&](float x, float y) {
    return Engine::Vec2(box.x + box.width * x, box.y + box.height * y);
  };
  Engine::GL::Color(Engine::Color::White());
  line(point(0, 0), point(1, 0));
  line(point(1, 0), point(1, 1));
  line(point(1, 1), point(0, 1));
  line(point(0, 1), point(0, 0));
  // These guide lines use the same 0.66 and 0.33 as the labels in OnGUI, so both must change
  // together.
  line(point(0, 0.66f), point(1, 0.66f));
  line(point(0, 0.33f), point(1, 0.33f));
  Engine::GL::Color(Engine::Color::Red());
  for (const auto& [a, b] : GraphSegments(box)) line(a, b);
  Engine::GL::End();
  Engine::GL::PopMatrix();
}

void FramerateProfiler::OnGUI() {
  if (framerateCache_.empty() || !drawOwnGUI) return;
  {
    const float sw = static_cast<float>(Engine::Screen::width());
    const float sh = static_cast<float>(Engine::Screen::height());
    // The two opposite corners as screen fractions; their difference times the screen size is the
    // box in pixels.
    const Engine::Vec2 low = Graph(0, 0), high = Graph(1, 1);
    DrawGraph(Engine::Rect{low.x * sw, low.y * sh, (high.x - low.x) * sw, (high.y - low.y) * sh});
  }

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
    // Flips the height: on a screen 1000 high, a level at 0.3 from the bottom gets its label's top
    // at 700.
    const float top = h - Graph(0, level).y * h;
    // The text uses exact thirds while the position uses the rounded level, so a target of 144
    // reads 96 and not 95. Comparing floats with == works because level holds the very literals
    // listed in the loop.
    std::snprintf(text, sizeof text, "%.0f",
                  targetFPS * (level == 1.0f    ? 1.0f
                               : level == 0.66f ? 2.0f / 3
                                                : 1.0f / 3));
    Engine::GUI::Label(Engine::Rect{0, top, right, h * 0.05f}, text, small);
  }
}

// The cache size is a property with a setter, not a plain field, because the ring has to match it.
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
