// Debug drawing in the world and on the screen. In debug builds the shapes
// are drawn as lines over the frame for `duration` seconds (one frame when
// 0); release builds draw nothing, so callers need no conditional code.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {
class Transform;
}

namespace Korvane::Diagnostics {

class SceneDebug {
 public:
  static void Draw3DCross(Engine::Vec3 position, float size, Engine::Color color = {0, 0, 0, 0},
                          float duration = 0, bool depthTest = true);
  static void DrawCube(Engine::Vec3 center, Engine::Vec3 size, Engine::Color color = {0, 0, 0, 0},
                       float duration = 0, bool depthTest = true);
  static void DrawPath(const std::vector<Engine::Vec2>& points, Engine::Color color = {0, 0, 0, 0},
                       float duration = 0, bool depthTest = true);
  static void DrawPath(const std::vector<Engine::Vec3>& points, Engine::Color color = {0, 0, 0, 0},
                       float duration = 0, bool depthTest = true);
  static void DrawPathWithOffset(const std::vector<Engine::Vec3>& points, Engine::Vec3 offset,
                                 Engine::Color color = {0, 0, 0, 0}, float duration = 0,
                                 bool depthTest = true);
  static void DrawHierarchy(const Engine::Transform* root, Engine::Color color = {0, 0, 0, 0},
                            float duration = 0, bool depthTest = true,
                            int maxDepth = std::numeric_limits<int>::max());
  static void DrawRay(const Engine::Ray& ray, float distance, Engine::Color color = {0, 0, 0, 0},
                      float duration = 0, bool depthTest = true);
  // World lines waiting to be drawn (debug builds), for tests and tools.
  static std::size_t PendingLines();
};

class CameraDebug {
 public:
  static void DrawRect(Engine::Vec2 position, Engine::Vec2 size, Engine::Color color = {0, 0, 0, 0},
                       float duration = 0);
  static void DrawLine(Engine::Vec2 start, Engine::Vec2 end, float width = 1,
                       Engine::Color color = {0, 0, 0, 0}, float duration = 0);
  static void DrawText(Engine::Vec2 position, const std::string& text,
                       Engine::Color color = {0, 0, 0, 0}, float duration = 0);
};

}  // namespace Korvane::Diagnostics
