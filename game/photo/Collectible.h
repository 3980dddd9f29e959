// A pick-up: disappears with a particle burst and a sound when something
// with a matching tag touches it, tells listeners through its events, and
// can be shown again.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Event.h"

class Collectible : public Engine::Component {
 public:
  // Listeners receive the collectible's scene object.
  class CallbackFunction : public Engine::Event<Engine::SceneObject*> {};

  Engine::Ref<Engine::SceneObject> MeshObject;
  Engine::Ref<Engine::SceneObject> ShadowObject;
  bool PlaySounds = true;
  bool PlayParticles = true;
  Engine::Ref<Engine::ParticleSystem> PickupEffect;
  std::vector<Engine::Ref<Engine::AudioSource>> PickupSounds;
  // Empty: anything collects it.
  std::vector<std::string> CollideWithTags;
  bool IgnoreCollisions = false;
  bool DestroyOnCollected = false;
  CallbackFunction OnCollected;
  CallbackFunction OnRestored;
  CallbackFunction OnDestroyed;
  bool bWasDestroyed = false;
  bool bCollected = false;
  bool bShadowWasActive = false;

  void Collect();
  void Restore();
  void Dispose();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnDestroy() override;

 private:
  void PlayOneSound();
  bool EffectsOver() const;
};
