/*
 * Runs particles on the CPU and keeps a list of living systems that the constructor and destructor
 * maintain. Awake seeds the random generator and may call Play, which resets the clock; after that
 * each Simulate call moves and retires particles, then emits by rate and by burst through Emit and
 * Spawn. Particles are stored in world space, and CurrentColor and CurrentSize work out their look
 * from age on request.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {
namespace {
// Holds plain pointers and owns nothing; a local static is built on first use, whichever
// constructor comes first.
std::vector<ParticleSystem*>& List() {
  static std::vector<ParticleSystem*> list;
  return list;
}
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
}  // namespace

ENGINE_REGISTER_TYPE(ParticleBurst, "ParticleBurst") {
  t.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

ENGINE_REGISTER_TYPE(ParticleSystem, "ParticleSystem") {
  RegisterEnumNames<ParticleShape>({{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}, {"Point", 3}});
  t.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Field("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart)
      .Field("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("sizeOverLifetimeStart", &ParticleSystem::sizeOverLifetimeStart)
      .Field("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd)
      .Field("randomSeed", &ParticleSystem::randomSeed);
}

ParticleSystem::ParticleSystem() { List().push_back(this); }
ParticleSystem::~ParticleSystem() {
  List().erase(std::remove(List().begin(), List().end(), this), List().end());
}
const std::vector<ParticleSystem*>& ParticleSystem::All() { return List(); }

void ParticleSystem::Awake() {
  // A nonzero randomSeed repeats the same sequence; zero derives a seed from the instance id with
  // wrapping unsigned arithmetic, so id 1 gives 2654435762.
  rng_.seed(randomSeed ? randomSeed
                       : static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u + 1u);
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  // A paused system resumes where it was, with no new delay and no clock reset.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  // A delay of 2 starts the clock at -2, and Simulate emits nothing until it reaches zero.
  time_ = -std::max(0.0f, startDelay);
  emitAccumulator_ = 0;
  nextBurst_ = 0;
}

// Particles left alive by StopEmitting still age and move, since Simulate updates them before it
// checks emitting_.
void ParticleSystem::Stop(ParticleStopBehavior behavior) {
  playing_ = false;
  emitting_ = false;
  paused_ = false;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
}

float ParticleSystem::Rand01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }

void ParticleSystem::Spawn() {
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  Particle p;
  Vec3 dir(0, 0, 1), pos(0);
  switch (shape) {
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      // An even z plus an even angle spreads directions uniformly over the sphere.
      const float z = Rand01() * 2 - 1, a = Rand01() * 2 * glm::pi<float>();
      const float r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = Vec3(r * std::cos(a), r * std::sin(a), z);
      if (shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
      // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius.
      pos = dir * shapeRadius * std::cbrt(Rand01());
      break;
    }
    case ParticleShape::Cone: {
      const float a = Rand01() * 2 * glm::pi<float>(), d = std::sqrt(Rand01());
      const Vec3 radial(std::cos(a) * d, std::sin(a) * d, 0);
      pos = radial * shapeRadius;
      // Tilt grows from zero at the centre to shapeAngle at the rim; the 89 degree limit keeps the
      // tangent finite.
      const float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
      dir = glm::normalize(Vec3(radial.x * spread, radial.y * spread, 1));
      break;
    }
    case ParticleShape::Point: break;
  }
  const Transform* t = transform();
  p.position = t->position() + t->rotation() * pos;
  p.velocity = t->rotation() * dir * startSpeed;
  // The floor keeps age / lifetime from dividing by zero.
  p.lifetime = std::max(startLifetime, 1e-3f);
  p.size = startSize;
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0) return;
  const Vec3 gravity = Vec3(0, -9.81f, 0) * gravityModifier;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Dead particles leave before emission, so their places under maxParticles are free again.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!emitting_) {
    if (playing_ && particles_.empty()) playing_ = false;
    return;
  }
  const float before = time_;
  time_ += dt;
  if (time_ < 0) return;
  // Time spent in the delay or past duration earns no particles.
  const float from = std::max(before, 0.0f);
  const float span = std::min(time_, std::max(duration, 0.0f)) - from;
  if (span > 0) {
    emitAccumulator_ += span * std::max(0.0f, emissionRate);
    const int n = static_cast<int>(emitAccumulator_);
    // The fraction carries over: 10 per second at 0.016 s adds 0.16 a call, so the seventh reaches
    // 1.12, emits one and keeps 0.12.
    emitAccumulator_ -= static_cast<float>(n);
    Emit(n);
  }
  // nextBurst_ indexes this sorted copy, so bursts may be listed in any order.
  std::vector<ParticleBurst> sorted = bursts;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  while (nextBurst_ < sorted.size() && sorted[nextBurst_].time <= time_ &&
         sorted[nextBurst_].time <= duration) {
    Emit(sorted[nextBurst_].count);
    ++nextBurst_;
  }
  if (time_ >= duration) {
    if (looping && duration > 0) {
      // With duration 5, a clock of 5.02 wraps to 0.02 and a burst at 0 fires in this same call.
      time_ = std::fmod(time_, duration);
      nextBurst_ = 0;
      while (nextBurst_ < sorted.size() && sorted[nextBurst_].time <= time_) {
        Emit(sorted[nextBurst_].count);
        ++nextBurst_;
      }
    } else {
      // playing_ stays true until a later call finds no particles left.
      emitting_ = false;
    }
  }
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  if (!colorOverLifetime) return p.color;
  const Color g =
      Mix(colorOverLifetimeStart, colorOverLifetimeEnd, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
  return {p.color.r * g.r, p.color.g * g.g, p.color.b * g.b, p.color.a * g.a};
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  if (!sizeOverLifetime) return p.size;
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  // With the default range of 1 to 0, a particle of size 2 is drawn at 1 halfway through its life.
  return p.size * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * t);
}

}  // namespace Engine
