/*
 * Drives one arm segment's look: graphic scale, material tint, burst effect, and the copying of a
 * further segment at its anchor. Deflation starts in SetDeflating, which samples the graphic's
 * scale into currentInflatedScale; the Deflate routine then blends that value back to rest, frame
 * by frame. While it runs, it also drains currentStrain on the controller, a total shared between
 * segments. Scale and material calls do nothing when the graphic or renderer is unset.
 */
#include "game/bodyguard/BodyguardBicep.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TypeRegistration.h"
#include "game/bodyguard/BodyGuardController.h"
#include "game/level/GameAudio.h"

namespace {
// Strain drained per second by each deflating segment.
constexpr float kStrainDrainRate = 2.0f;
}  // namespace

void BodyguardBicep::Start() {
  Controller();
  defaultColor = Engine::Color(1, 1, 1, 0);
}

// Looks the controller up on first need and keeps it; while none is found, each call searches
// again, so callers must allow for null.
BodyGuardController* BodyguardBicep::Controller() {
  if (!bodyGuardController) bodyGuardController = GetComponentInParent<BodyGuardController>(true);
  return bodyGuardController.Get();
}

Engine::Vec3 BodyguardBicep::RestScale() const {
  return side == left ? Engine::Vec3(1, 1, 1) : Engine::Vec3(-1, 1, 1);
}

// Height stays at 1 and x carries the mirror sign: factors 1.5 and 2 give (1.5, 1, 2) on the left
// and (-1.5, 1, 2) on the right.
Engine::Vec3 BodyguardBicep::SwollenScale(float maxScaleX, float maxScaleZ) const {
  return side == left ? Engine::Vec3(maxScaleX, 1, maxScaleZ)
                      : Engine::Vec3(-maxScaleX, 1, maxScaleZ);
}

// Without a graphic this reports the rest scale, so Deflate finds nothing to shrink and ends at
// once.
Engine::Vec3 BodyguardBicep::GraphicScale() const {
  return bicepGraphic ? bicepGraphic->transform()->localScale() : RestScale();
}

void BodyguardBicep::SetScale(float x, float y, float z) {
  if (bicepGraphic) bicepGraphic->transform()->SetLocalScale({x, y, z});
}

void BodyguardBicep::SetTint(Engine::Color color) {
  if (!bicepMeshRender) return;
  if (auto m = bicepMeshRender->material()) m->SetColor("_ColorTint", color);
}

void BodyguardBicep::SetApparition(float value) {
  if (!bicepMeshRender) return;
  if (auto m = bicepMeshRender->material()) m->SetFloat("_ColorApparition", value);
}

Engine::SceneObject* BodyguardBicep::SpawnBicep(Engine::SceneObject* templateObject,
                                                Engine::Transform* parent) {
  SetTint(defaultColor);
  if (!templateObject) {
    Engine::Debug::LogError("<BodyguardBicep>No bicep template to copy", sceneObject());
    return nullptr;
  }
  Engine::Transform* anchor = bicepAnchor ? bicepAnchor.Get() : transform();
  Engine::SceneObject* copy =
      Engine::Instantiate(templateObject, anchor->position(), anchor->rotation(), parent);
  if (!copy) return nullptr;
  if (side == right) copy->transform()->SetLocalScale({1, 1, 1});
  // The hand moves on only once the copy exists, so a failed spawn leaves this segment's hand as
  // it was.
  if (hand) hand->SetActive(false);
  if (auto* bicep = copy->GetComponent<BodyguardBicep>(); bicep && bicep->hand)
    bicep->hand->SetActive(true);
  return copy;
}

void BodyguardBicep::ActivateParticles() {
  // Played before the template check, so a segment without a burst effect is still heard.
  GameAudio::Play(GameAudio::ePop);
  if (!armPopParticles) return;
  Engine::Transform* at = bicepGraphic ? bicepGraphic->transform() : transform();
  Engine::SceneObject* copy =
      Engine::Instantiate(armPopParticles.Get(), at->position(), at->rotation(), nullptr);
  if (!copy) return;
  copy->SetActive(true);
  Engine::Destroy(copy, 2.0f);
}

void BodyguardBicep::SetDeflating(bool value) {
  inflating = value;
  currentInflatedScale = GraphicScale();
  StartRoutine(Deflate());
}

Engine::Routine BodyguardBicep::Deflate() {
  const Engine::Vec3 rest = RestScale();
  const Engine::Vec3 from = currentInflatedScale;
  // The left arm recovers in half a second, the right arm in one.
  const float speed = side == left ? 2.0f : 1.0f;
  // Squared lengths ignore the mirrored x sign, so one test serves both arms: (-2, 1, 2) has 9
  // against 3 at rest. A graphic no larger than rest skips the loop and drains nothing.
  const float restLength = Engine::Mathf::SqrMagnitude(rest);
  float fraction = 0;
  while (Engine::Mathf::SqrMagnitude(currentInflatedScale) > restLength) {
    const float dt = Engine::Time::deltaTime;
    fraction += dt * speed;
    // Exactly at rest once the blend is complete, so rounding cannot keep it running.
    currentInflatedScale = fraction >= 1 ? rest : Engine::Mathf::Lerp(from, rest, fraction);
    SetScale(currentInflatedScale);
    // The drain follows frame time and stops at zero: a full left deflation takes about 1 off the
    // strain, a right one about 2.
    if (BodyGuardController* bg = Controller())
      bg->currentStrain = std::max(0.0f, bg->currentStrain - dt * kStrainDrainRate);
    if (side == left) Engine::Debug::Log("Deflating");
    co_yield nullptr;
  }
}

ENGINE_REGISTER_TYPE(BodyguardBicep, "BodyguardBicep") {
  Engine::RegisterEnumNames<BodyguardBicep::e_side>({{"right", 0}, {"left", 1}});
  t.Field("bicepAnchor", &BodyguardBicep::bicepAnchor)
      .Field("bicepGraphic", &BodyguardBicep::bicepGraphic)
      .Field("armPopParticles", &BodyguardBicep::armPopParticles)
      .Field("hand", &BodyguardBicep::hand)
      .Field("side", &BodyguardBicep::side)
      .Field("bicepMeshRender", &BodyguardBicep::bicepMeshRender)
      .Field("strainColor", &BodyguardBicep::strainColor);
}
