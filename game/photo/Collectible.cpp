/*
 * Runs a pick-up from touch to removal. A matching trigger contact leads to Collect, which starts
 * the effects, hides mesh and shadow and tells listeners. Update then waits until particles and
 * sounds have ended before Dispose destroys the object or switches it off. bCollected carries the
 * state between these steps.
 */
#include "game/photo/Collectible.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/scene/TypeRegistration.h"
#include "game/photo/ParticleScaler.h"

ENGINE_REGISTER_TYPE(Collectible, "Collectible") {
  t.Field("MeshObject", &Collectible::MeshObject)
      .Field("ShadowObject", &Collectible::ShadowObject)
      .Field("PlaySounds", &Collectible::PlaySounds)
      .Field("PlayParticles", &Collectible::PlayParticles)
      .Field("PickupEffect", &Collectible::PickupEffect)
      .Field("PickupSounds", &Collectible::PickupSounds)
      .Field("CollideWithTags", &Collectible::CollideWithTags)
      .Field("IgnoreCollisions", &Collectible::IgnoreCollisions)
      .Field("DestroyOnCollected", &Collectible::DestroyOnCollected);
}

namespace {
void SetObjectActive(Engine::SceneObject* o, bool active) {
  if (o) o->SetActive(active);
}
}  // namespace

void Collectible::Awake() {
  if (PickupEffect) PickupEffect->sceneObject()->SetActive(false);
  // Remembered so that Restore does not switch on a shadow that was off to begin with.
  bShadowWasActive = ShadowObject && ShadowObject->activeSelf();
  bWasDestroyed = false;
  bCollected = false;
}

void Collectible::OnEnable() {
  for (const auto& sound : PickupSounds) {
    // A sound on the collectible's own object would switch the collectible off with it.
    if (sound && sound->sceneObject() != sceneObject()) sound->sceneObject()->SetActive(false);
  }
}

// This setting holds for the whole application, not just for this object.
void Collectible::Start() { Engine::Application::targetFrameRate = 60; }

void Collectible::OnTriggerEnter(Engine::Collider* other) {
  if (IgnoreCollisions || !other || !other->sceneObject()) return;
  if (CollideWithTags.empty()) {
    Collect();
    return;
  }
  // Several tags may match in one contact; the bCollected test in Collect makes further calls do
  // nothing.
  for (const std::string& tag : CollideWithTags)
    if (other->sceneObject()->CompareTag(tag)) Collect();
}

void Collectible::PlayOneSound() {
  if (PickupSounds.empty()) return;
  const int count = static_cast<int>(PickupSounds.size());
  const int pick = count == 1 ? 0 : Engine::Random::Range(0, count);
  Engine::AudioSource* sound = PickupSounds[static_cast<std::size_t>(pick)].Get();
  if (!sound) return;
  // OnEnable switched the sound's object off, so it has to be on before it plays.
  sound->sceneObject()->SetActive(true);
  sound->Play();
}

void Collectible::Collect() {
  if (bCollected) return;
  if (PlayParticles && PickupEffect) {
    // Awake switched the effect off. It is turned on first, then scaled, and only then played.
    PickupEffect->sceneObject()->SetActive(true);
    if (auto* scaler = PickupEffect->sceneObject()->GetComponent<ParticleScaler>())
      scaler->ApplyScale();
    PickupEffect->Play();
  }
  if (PlaySounds) PlayOneSound();
  SetObjectActive(MeshObject.Get(), false);
  SetObjectActive(ShadowObject.Get(), false);
  // Set before the event, so a listener that calls Collect again is turned away, and one that
  // calls Restore does not have its reset overwritten.
  bCollected = true;
  OnCollected.Invoke(sceneObject());
}

// True at once when there is no effect or sound, in which case the next Update disposes of the
// pick-up.
bool Collectible::EffectsOver() const {
  if (PickupEffect && PickupEffect->isPlaying()) return false;
  for (const auto& sound : PickupSounds)
    if (sound && sound->isPlaying()) return false;
  return true;
}

void Collectible::Update() {
  if (bCollected && EffectsOver()) Dispose();
}

void Collectible::Dispose() {
  if (DestroyOnCollected) {
    Engine::Destroy(sceneObject());
    return;
  }
  // Effects are switched off along with the pick-up; Collect turns on again what it needs.
  if (PickupEffect) PickupEffect->sceneObject()->SetActive(false);
  for (const auto& sound : PickupSounds)
    if (sound) sound->sceneObject()->SetActive(false);
  sceneObject()->SetActive(false);
}

void Collectible::Restore() {
  // After destruction this only logs an error: no state changes and OnRestored is not raised.
  if (bWasDestroyed) {
    Engine::Debug::LogError("Collectible '" + objectName() +
                                "' cannot be restored: its scene object was already destroyed",
                            sceneObject());
    return;
  }
  bCollected = false;
  SetObjectActive(MeshObject.Get(), true);
  if (bShadowWasActive) SetObjectActive(ShadowObject.Get(), true);
  OnRestored.Invoke(sceneObject());
}

void Collectible::OnDestroy() {
  // Set before the event, so a listener that calls Restore from it gets the error instead of a
  // half-restored pick-up.
  bWasDestroyed = true;
  OnDestroyed.Invoke(sceneObject());
}
