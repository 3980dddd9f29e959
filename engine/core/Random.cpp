#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace Engine {

namespace {

// SplitMix64 steps: each seed bit reaches every state bit. Xorshift is linear,
// so a state filled by a linear recurrence of the seed (as it once was) made
// the first draws of neighbouring seeds agree or disagree far more often than
// chance (the first coin flips of seeds n and n + 1 agreed one time in six).
constexpr std::uint64_t SplitMix(std::uint64_t& z) {
  z += 0x9E3779B97F4A7C15ull;
  std::uint64_t x = z;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

constexpr Random::State StateFromSeed(int seed) {
  std::uint64_t z = static_cast<std::uint32_t>(seed);
  const std::uint64_t a = SplitMix(z);
  const std::uint64_t b = SplitMix(z);
  Random::State s;
  s.s0 = static_cast<std::uint32_t>(a);
  s.s1 = static_cast<std::uint32_t>(a >> 32);
  s.s2 = static_cast<std::uint32_t>(b);
  s.s3 = static_cast<std::uint32_t>(b >> 32);
  // Xorshift never leaves an all-zero state; no seed maps there, but keep it so.
  if (s == Random::State{}) s.s0 = 1;
  return s;
}

Random::State g_state = StateFromSeed(0);

}  // namespace

void Random::InitState(int seed) { g_state = StateFromSeed(seed); }

Random::State Random::GetState() { return g_state; }

void Random::SetState(State state) {
  if (state == State{}) {
    Debug::LogError("Random::SetState: an all-zero state is not valid; state left unchanged");
    return;
  }
  g_state = state;
}

std::uint32_t Random::Next() {
  State& s = g_state;
  const std::uint32_t t = s.s0 ^ (s.s0 << 11);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
  return s.s3;
}

int Random::Range(int min, int max) {
  if (min == max) return min;
  const bool reversed = max < min;
  const auto span = static_cast<std::uint32_t>(reversed ? static_cast<std::int64_t>(min) - max
                                                        : static_cast<std::int64_t>(max) - min);
  // Multiply-and-shift maps a draw onto [0, span); rejecting the few low products that
  // would be over-represented keeps every value equally likely.
  std::uint64_t product = static_cast<std::uint64_t>(Next()) * span;
  if (static_cast<std::uint32_t>(product) < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (static_cast<std::uint32_t>(product) < threshold) {
      product = static_cast<std::uint64_t>(Next()) * span;
    }
  }
  const auto offset = static_cast<std::int64_t>(product >> 32);
  return static_cast<int>(reversed ? min - offset : min + offset);
}

float Random::Range(float min, float max) {
  const float t = value();
  const float r = min * (1.0f - t) + max * t;  // exactly min at 0 and max at 1
  return Mathf::Clamp(r, std::min(min, max), std::max(min, max));
}

// The top 23 bits over 2^23 - 1: every step is exact and both ends are reachable.
float Random::value() { return static_cast<float>(Next() >> 9) / 8388607.0f; }

Vec2 Random::insideUnitCircle() {
  // Rejection from the square needs no trigonometry, whose last bits vary by platform.
  for (;;) {
    const Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  // Points of the ball pushed out to its surface; those near the centre are dropped
  // because their direction is mostly rounding.
  for (;;) {
    const Vec3 p = insideUnitSphere();
    const float sqr = glm::dot(p, p);
    if (sqr > 1e-4f) return p / std::sqrt(sqr);
  }
}

Quat Random::rotation() {
  // A point of the 4D ball pushed to its surface is a uniform unit quaternion.
  for (;;) {
    const Quat q(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    const float sqr = glm::dot(q, q);
    if (sqr > 1e-4f && sqr <= 1.0f) return q / std::sqrt(sqr);
  }
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                       float valueMin, float valueMax) {
  const float h = Mathf::LerpUnclamped(hueMin, hueMax, value());
  const float s = Mathf::LerpUnclamped(saturationMin, saturationMax, value());
  const float v = Mathf::LerpUnclamped(valueMin, valueMax, value());
  return Mathf::HSVToRGB(h, s, v);
}

}  // namespace Engine
