/*
 * Gathers vertices between Begin and End in one shared state and queues them as Draw2D lines when
 * End runs. Each vertex is stored already in pixels and with the colour current at that moment, so
 * later colour or matrix calls leave it alone. The line width, by contrast, is read at End and
 * holds for the whole shape.
 */
#include "engine/ui/GL.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Draw2D.h"

namespace Engine {

namespace {
struct State {
  int mode = 0;
  bool inside = false;
  bool normalised = true;
  std::vector<bool> stack;
  Engine::Color color = Engine::Color::White();
  std::vector<std::pair<Vec2, Engine::Color>> vertices;
};
State& S() {
  static State s;
  return s;
}

// On an 800 by 600 screen the normalised point (0.5, 0.5) becomes (400, 300).
Vec2 ToPixels(Vec2 p) {
  if (!S().normalised) return p;
  return Vec2(p.x * static_cast<float>(Screen::width()),
              p.y * static_cast<float>(Screen::height()));
}
}  // namespace

void GL::Begin(int mode) {
  State& s = S();
  if (s.inside) Debug::LogError("GL.Begin called twice without GL.End; the first shape is dropped");
  s.mode = mode;
  s.inside = true;
  s.vertices.clear();
}

void GL::End() {
  State& s = S();
  if (!s.inside) {
    Debug::LogError("GL.End called without GL.Begin");
    return;
  }
  s.inside = false;
  const auto& v = s.vertices;
  if (s.mode == LINES) {
    // A vertex without a partner is dropped: five vertices give two lines.
    for (std::size_t i = 0; i + 1 < v.size(); i += 2)
      Draw2D::Line(v[i].first, v[i + 1].first, v[i].second, lineWidth);
  } else if (s.mode == LINE_STRIP) {
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
      Draw2D::Line(v[i].first, v[i + 1].first, v[i].second, lineWidth);
  } else {
    // Filled shapes are drawn as their outlines.
    const std::size_t n = s.mode == QUADS ? 4 : 3;
    // The modulo closes the shape: in a quad, vertex 3 joins vertex 0. An incomplete last group is
    // left out.
    for (std::size_t i = 0; i + n <= v.size(); i += n)
      for (std::size_t k = 0; k < n; ++k)
        Draw2D::Line(v[i + k].first, v[i + (k + 1) % n].first, v[i + k].second, lineWidth);
  }
  s.vertices.clear();
}

void GL::Color(Engine::Color c) { S().color = c; }

void GL::Vertex3(float x, float y, float) {
  State& s = S();
  if (!s.inside) return;
  s.vertices.emplace_back(ToPixels(Vec2(x, y)), s.color);
}

void GL::LoadOrtho() { S().normalised = true; }
void GL::LoadPixelMatrix() { S().normalised = false; }
void GL::PushMatrix() { S().stack.push_back(S().normalised); }
void GL::PopMatrix() {
  State& s = S();
  if (s.stack.empty()) return;
  s.normalised = s.stack.back();
  s.stack.pop_back();
}

}  // namespace Engine
