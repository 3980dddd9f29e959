// Paints the application icon (a red carpet running to a gold star, held
// between a bodyguard's two arms) and writes it as a PNG, so the package
// ships an icon made from code rather than a binary file in the repository.
//
// Usage: bodyguard-icon OUT.png [SIZE]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/ImageCodec.h"

namespace {

using Engine::Color32;

struct Rgba {
  float r, g, b, a;
};

struct P {
  float x, y;
};

// Even-odd rule; `poly` in icon units (0..1, y down).
bool Inside(const std::vector<P>& poly, P p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::vector<P> Star(P c, float outer, float inner) {
  std::vector<P> pts;
  for (int i = 0; i < 10; ++i) {
    const float r = (i % 2 == 0) ? outer : inner;
    const float angle = -1.5707963f + static_cast<float>(i) * 3.14159265f / 5.0f;
    pts.push_back({c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
  }
  return pts;
}

// A thick segment from a to b, as a quad.
std::vector<P> Bar(P a, P b, float halfWidth) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  const float nx = -dy / len * halfWidth, ny = dx / len * halfWidth;
  return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
}

bool InRoundedSquare(P p, float radius) {
  const float cx = std::clamp(p.x, radius, 1.0f - radius);
  const float cy = std::clamp(p.y, radius, 1.0f - radius);
  const float dx = p.x - cx, dy = p.y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

Rgba Over(Rgba under, Rgba top) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float u, float t) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {mix(under.r, top.r), mix(under.g, top.g), mix(under.b, top.b), a};
}

// The colour of one point of the icon, before antialiasing.
Rgba Shade(P p) {
  if (!InRoundedSquare(p, 0.18f)) return {0, 0, 0, 0};
  // Night sky, lighter towards the horizon.
  Rgba c{0.10f + 0.18f * p.y, 0.08f + 0.06f * p.y, 0.22f + 0.12f * p.y, 1};

  static const std::vector<P> carpet = {
      {0.44f, 0.40f}, {0.56f, 0.40f}, {0.86f, 1.0f}, {0.14f, 1.0f}};
  static const std::vector<P> trimL = {
      {0.43f, 0.40f}, {0.45f, 0.40f}, {0.16f, 1.0f}, {0.11f, 1.0f}};
  static const std::vector<P> trimR = {
      {0.55f, 0.40f}, {0.57f, 0.40f}, {0.89f, 1.0f}, {0.84f, 1.0f}};
  if (Inside(trimL, p) || Inside(trimR, p)) c = {0.95f, 0.78f, 0.25f, 1};
  if (Inside(carpet, p)) c = {0.80f - 0.15f * (1 - p.y), 0.06f, 0.10f, 1};

  static const std::vector<P> star = Star({0.5f, 0.30f}, 0.20f, 0.085f);
  static const std::vector<P> glow = Star({0.5f, 0.30f}, 0.25f, 0.12f);
  if (Inside(glow, p)) c = Over(c, {1.0f, 0.95f, 0.6f, 0.35f});
  if (Inside(star, p)) c = {1.0f, 0.84f, 0.20f, 1};

  // The bodyguard's arms reaching in from both sides, hands open.
  static const std::vector<P> armL = Bar({0.02f, 0.78f}, {0.30f, 0.60f}, 0.045f);
  static const std::vector<P> armR = Bar({0.98f, 0.78f}, {0.70f, 0.60f}, 0.045f);
  const Rgba suit{0.08f, 0.08f, 0.10f, 1};
  const Rgba skin{0.93f, 0.72f, 0.56f, 1};
  if (Inside(armL, p) || Inside(armR, p)) c = suit;
  auto inCircle = [&](P o, float r) {
    return (p.x - o.x) * (p.x - o.x) + (p.y - o.y) * (p.y - o.y) <= r * r;
  };
  if (inCircle({0.31f, 0.595f}, 0.055f) || inCircle({0.69f, 0.595f}, 0.055f)) c = skin;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png [SIZE]\n", argv[0]);
    return 2;
  }
  const int size = argc > 2 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 4096) {
    std::fprintf(stderr, "%s: size %s is outside 16..4096\n", argv[0], argc > 2 ? argv[2] : "");
    return 2;
  }
  constexpr int kSamples = 4;  // per axis, for smooth edges
  std::vector<Color32> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const P p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) /
                        static_cast<float>(size),
                    (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) /
                        static_cast<float>(size)};
          const Rgba c = Shade(p);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
      };
      Color32& out =
          pixels[static_cast<std::size_t>(size - 1 - y) * static_cast<std::size_t>(size) +
                 static_cast<std::size_t>(x)];  // bottom row first
      out = a > 0 ? Color32{byte(r / a), byte(g / a), byte(b / a), byte(a / (kSamples * kSamples))}
                  : Color32{0, 0, 0, 0};
    }
  std::string error;
  if (!Engine::ImageCodec::WritePNG(argv[1], pixels, size, size, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
