// CPU particles: emission over time and in bursts from a sphere or cone,
// gravity, colour and size over lifetime; drawn as instanced camera-facing
// quads. Simulated every frame, also headless.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

struct ParticleBurst {
  float time = 0;
  int count = 10;
};

enum class ParticleShape { Sphere = 0, Hemisphere = 1, Cone = 2, Point = 3 };
enum class ParticleStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color = Color::White();
};

class ParticleSystem : public Component {
 public:
  ParticleSystem();
  ~ParticleSystem() override;
  static const std::vector<ParticleSystem*>& All();
  bool ReceivesMessages() const override { return false; }

  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor = Color::White();
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  float emissionRate = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 1.0f;
  float shapeAngle = 25.0f;  // cone half angle, degrees
  bool colorOverLifetime = false;
  Color colorOverLifetimeStart = Color::White();
  Color colorOverLifetimeEnd{1, 1, 1, 0};
  bool sizeOverLifetime = false;
  float sizeOverLifetimeStart = 1.0f;
  float sizeOverLifetimeEnd = 0.0f;
  std::uint32_t randomSeed = 0;  // 0: a seed per system

  void Play();
  void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Pause() { paused_ = true; }
  void Clear() { particles_.clear(); }
  void Emit(int count);
  // Advances the simulation; the render system calls it every frame.
  void Simulate(float deltaTime);

  // Playing from Play() until Stop(), or for a one-shot until its duration has
  // passed and its last particle died.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  bool isPaused() const { return paused_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  // Colour and size of a particle now, after the over-lifetime modules.
  Color CurrentColor(const Particle& p) const;
  float CurrentSize(const Particle& p) const;

  void Awake() override;

 private:
  void Spawn();
  float Rand01();
  std::vector<Particle> particles_;
  std::minstd_rand rng_;
  float time_ = 0, emitAccumulator_ = 0;
  std::size_t nextBurst_ = 0;
  bool playing_ = false, emitting_ = false, paused_ = false;
};

}  // namespace Engine
