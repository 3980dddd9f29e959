/*
 * Queues debug lines and texts with an expiry time and draws them over later frames. The
 * SceneDebug shapes break down into world lines and the CameraDebug ones into screen lines or
 * texts, all held in one shared store. DebugDrawSystem draws the store in Render and removes
 * expired entries in EndOfFrame. In release builds kDraw stops the queueing and the system is not
 * registered, so the store stays empty.
 */
#include "Z_External/KorvaneFramework/utils/Diagnostics/SceneDebug.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/GUI.h"

namespace Korvane::Diagnostics {
namespace {
#ifndef NDEBUG
constexpr bool kDraw = true;
#else
constexpr bool kDraw = false;
#endif

// Common expiry data. drawnOnce keeps an entry with duration 0, whose time is up as soon as it is
// queued, until a render pass has handled it.
struct Timed {
  float until;
  bool drawnOnce = false;
};
struct WorldLine : Timed {
  Engine::Vec3 a, b;
  Engine::Color color;
};
struct ScreenLine : Timed {
  Engine::Vec2 a, b;
  float width;
  Engine::Color color;
};
struct ScreenText : Timed {
  Engine::Vec2 position;
  std::string text;
  Engine::Color color;
};

struct Store {
  std::vector<WorldLine> world;
  std::vector<ScreenLine> screen;
  std::vector<ScreenText> texts;
};
// The queues have no lock, so drawing calls and the render system must not run at the same time on
// different threads.
Store& S() {
  static Store s;
  return s;
}

// A colour left at its default (all zero) would draw nothing visible.
Engine::Color Visible(Engine::Color c) {
  return c == Engine::Color(0, 0, 0, 0) ? Engine::Color::White() : c;
}

// All world shapes end up here, so the build switch, the expiry time and the default colour are
// handled in one place.
void World(Engine::Vec3 a, Engine::Vec3 b, Engine::Color c, float duration) {
  if (kDraw) S().world.push_back({{Engine::Time::time + duration}, a, b, Visible(c)});
}

template <class T>
void Expire(std::vector<T>& items) {
  // Both conditions must hold. A line queued at time 10 for 2 seconds goes at the end of the first
  // frame that reaches 12, provided it was rendered.
  items.erase(
      std::remove_if(items.begin(), items.end(),
                     [](const T& t) { return t.drawnOnce && Engine::Time::time >= t.until; }),
      items.end());
}

// Draws the queued shapes over the frame; registered only in debug builds.
class DebugDrawSystem final : public Engine::EngineSystem {
 public:
  void Render() override {
    Engine::Camera* cam = Engine::Camera::main();
    for (auto& l : S().world) {
      // Set before the camera checks, so lines still expire when there is no main camera or they
      // lie behind it; otherwise they would pile up.
      l.drawnOnce = true;
      if (!cam) continue;
      const Engine::Vec3 a = cam->WorldToScreenPoint(l.a), b = cam->WorldToScreenPoint(l.b);
      // A line is dropped whole when either end is behind the camera, since such a point has no
      // usable screen position.
      if (a.z <= 0 || b.z <= 0) continue;  // behind the camera
      Engine::Draw2D::Line({a.x, a.y}, {b.x, b.y}, l.color, 2);
    }
    for (auto& l : S().screen) {
      l.drawnOnce = true;
      Engine::Draw2D::Line(l.a, l.b, l.color, l.width);
    }
    const float h = static_cast<float>(Engine::Screen::height());
    for (auto& t : S().texts) {
      t.drawnOnce = true;
      Engine::GUIStyle style;
      style.color = t.color;
      // Screen positions count from the bottom, GUI rectangles from the top.
      if (Engine::GUI::InOnGUI())
        Engine::GUI::Label(Engine::Rect{t.position.x, h - t.position.y, 1000, 40}, t.text, style);
    }
  }
  void EndOfFrame() override {
    Expire(S().world);
    Expire(S().screen);
    Expire(S().texts);
  }
};

#ifndef NDEBUG
const Engine::SystemRegistrar kDebugDraw{950, [] { return std::make_unique<DebugDrawSystem>(); }};
#endif
}  // namespace

// The size is the full length of each arm, so half of it goes to either side of the centre.
void SceneDebug::Draw3DCross(Engine::Vec3 p, float size, Engine::Color c, float d, bool) {
  const float h = size * 0.5f;
  World(p - Engine::Vec3(h, 0, 0), p + Engine::Vec3(h, 0, 0), c, d);
  World(p - Engine::Vec3(0, h, 0), p + Engine::Vec3(0, h, 0), c, d);
  World(p - Engine::Vec3(0, 0, h), p + Engine::Vec3(0, 0, h), c, d);
}

void SceneDebug::DrawCube(Engine::Vec3 center, Engine::Vec3 size, Engine::Color c, float d, bool) {
  const Engine::Vec3 h = size * 0.5f;
  Engine::Vec3 v[8];
  // The bits of the index choose the sides: corner 5 is binary 101, so +x, -y, +z. Each edge below
  // joins two corners that differ in exactly one bit.
  for (int i = 0; i < 8; ++i)
    v[i] = center + Engine::Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
  const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                            {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : edges) World(v[e[0]], v[e[1]], c, d);
}

void SceneDebug::DrawPath(const std::vector<Engine::Vec2>& points, Engine::Color c, float d, bool) {
  // Starting at 1 pairs each point with the one before it, so an empty or single-point path draws
  // nothing.
  for (std::size_t i = 1; i < points.size(); ++i)
    World(Engine::Vec3(points[i - 1], 0), Engine::Vec3(points[i], 0), c, d);
}

void SceneDebug::DrawPath(const std::vector<Engine::Vec3>& points, Engine::Color c, float d,
                          bool t) {
  DrawPathWithOffset(points, Engine::Vec3(0), c, d, t);
}

void SceneDebug::DrawPathWithOffset(const std::vector<Engine::Vec3>& points, Engine::Vec3 offset,
                                    Engine::Color c, float d, bool) {
  for (std::size_t i = 1; i < points.size(); ++i)
    World(points[i - 1] + offset, points[i] + offset, c, d);
}

// Draws a line from each parent to each child, depth first. A maxDepth of 1 reaches only the
// direct children, and a null root draws nothing.
void SceneDebug::DrawHierarchy(const Engine::Transform* root, Engine::Color c, float d, bool t,
                               int maxDepth) {
  if (!root || maxDepth <= 0) return;
  for (const Engine::Transform* child : root->children()) {
    World(root->position(), child->position(), c, d);
    DrawHierarchy(child, c, d, t, maxDepth - 1);
  }
}

void SceneDebug::DrawRay(const Engine::Ray& ray, float distance, Engine::Color c, float d, bool) {
  World(ray.origin, ray.GetPoint(distance), c, d);
}

// Counts lines, not shapes: one cube adds 12 and one cross adds 3. Entries already drawn but not
// yet expired are included.
std::size_t SceneDebug::PendingLines() { return S().world.size(); }

void CameraDebug::DrawLine(Engine::Vec2 a, Engine::Vec2 b, float width, Engine::Color c, float d) {
  if (kDraw) S().screen.push_back({{Engine::Time::time + d}, a, b, width, Visible(c)});
}

// Walks the corners in order and back to the start. Position (10, 10) with size (5, 3) visits (15,
// 10), (15, 13) and (10, 13).
void CameraDebug::DrawRect(Engine::Vec2 p, Engine::Vec2 size, Engine::Color c, float d) {
  DrawLine(p, {p.x + size.x, p.y}, 1, c, d);
  DrawLine({p.x + size.x, p.y}, p + size, 1, c, d);
  DrawLine(p + size, {p.x, p.y + size.y}, 1, c, d);
  DrawLine({p.x, p.y + size.y}, p, 1, c, d);
}

void CameraDebug::DrawText(Engine::Vec2 position, const std::string& text, Engine::Color c,
                           float d) {
  if (kDraw) S().texts.push_back({{Engine::Time::time + d}, position, text, Visible(c)});
}

}  // namespace Korvane::Diagnostics
