/*
 * Draws marks on the fans in the star's list from a pool of sprites. Each LateUpdate rebuilds the
 * list of marked fans, gives each fan the pool entry at its place in that list, and hides the
 * entries left over. Entries are made on demand and kept until OnDestroy. An entry is not tied to
 * a fan, so its position, scale and colour are written anew in every frame that uses it.
 */
#include "game/level/ThreatMarker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/AssetSerial.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/StarController.h"

namespace {
void Show(Engine::SpriteRenderer* r, bool shown) {
  if (r && r->IsEnabled() != shown) r->SetEnabled(shown);
}
}  // namespace

void ThreatMarker::Start() {
  if (!star) star = GetComponent<StarController>();
  if (ringTexture) ringSprite_ = Engine::Sprite::Create(ringTexture);
  if (arrowTexture) arrowSprite_ = Engine::Sprite::Create(arrowTexture);
  // Shared by the hidden rings and the arrows. It must exist before the first mark is made, since
  // MakeSprite hands it to their renderers.
  overlay_ = Engine::Material::Create("Sprites/Default");
  overlay_->renderQueue = overlayQueue;
}

bool ThreatMarker::IsMarked(const CrowdCharacterController* fan) const {
  return fan &&
         std::any_of(marked_.begin(), marked_.end(), [&](const auto& m) { return m.Get() == fan; });
}

// Leaves out the faint overlay copies, so a marked fan counts as one ring.
std::vector<Engine::SpriteRenderer*> ThreatMarker::VisibleRings() const {
  std::vector<Engine::SpriteRenderer*> out;
  for (const Mark& m : marks_)
    if (Engine::SpriteRenderer* r = m.ring.Get(); r && r->IsEnabled()) out.push_back(r);
  return out;
}

std::vector<Engine::SpriteRenderer*> ThreatMarker::VisibleArrows() const {
  std::vector<Engine::SpriteRenderer*> out;
  for (const Mark& m : marks_)
    if (Engine::SpriteRenderer* r = m.arrow.Get(); r && r->IsEnabled()) out.push_back(r);
  return out;
}

// Returns null without a sprite, which leaves that part of a mark empty; the code that uses marks
// skips empty parts. A new renderer starts hidden until LateUpdate has placed it.
Engine::SpriteRenderer* ThreatMarker::MakeSprite(const char* name,
                                                 const std::shared_ptr<Engine::Sprite>& sprite,
                                                 bool overlay) {
  if (!sprite) return nullptr;
  // Marks are roots of the star's scene: as her children they would lean
  // and squash with her when she flinches; they go when her level goes.
  Engine::SceneObject* o = Engine::SceneObject::Create(name);
  Engine::SceneManager::MoveGameObjectToScene(o, sceneObject()->scene());
  auto* r = o->AddComponent<Engine::SpriteRenderer>();
  r->sprite = sprite;
  if (overlay) r->SetSharedMaterial(overlay_);
  r->SetEnabled(false);
  return r;
}

// Grows the pool up to the index. Growing may move the entries, so a returned reference holds only
// until the next call that grows it; LateUpdate uses it within one pass of its loop.
ThreatMarker::Mark& ThreatMarker::MarkAt(std::size_t index) {
  while (marks_.size() <= index)
    marks_.push_back({MakeSprite("ThreatRing", ringSprite_, false),
                      MakeSprite("ThreatRingHidden", ringSprite_, true),
                      MakeSprite("ThreatArrow", arrowSprite_, true)});
  return marks_[index];
}

void ThreatMarker::LateUpdate() {
  // Rebuilt from nothing each frame. The star's list has an entry per collider, so a fan with
  // three colliders in her trigger appears three times there, and the IsMarked test keeps it to
  // one mark.
  marked_.clear();
  // The star's list as her last physics step left it: exactly the fans that
  // count towards surrounding her. It stays as it was when she is disabled
  // (a lost level), so the marks keep showing who did it.
  if (StarController* s = star.Get())
    for (const auto& fan : s->nearCharacters)
      if (fan && !IsMarked(fan.Get())) marked_.push_back(fan);

  // Runs from -1 to 1. With a pulseAmount of 0.08 a ring 1.1 wide breathes between about 1.01 and
  // 1.19.
  const float wave = std::sin(Engine::Time::time * pulsePerSecond * 2 * Engine::Mathf::PI);
  const float pulse = 1 + pulseAmount * wave;
  // Turns a wanted width into a scale for the sprite's own width: 1.1 for a sprite 2 units wide
  // gives 0.55. A missing sprite or one without width gets 1 instead of a division by zero.
  const auto scaleFor = [](const std::shared_ptr<Engine::Sprite>& sprite, float width) {
    const float w = sprite ? sprite->worldSize().x : 0;
    return w > 0 ? width / w : 1.0f;
  };
  const float ringScale = scaleFor(ringSprite_, ringDiameter * pulse);
  const float arrowScale = scaleFor(arrowSprite_, arrowSize);
  // The ring lies flat, its face up (the sprite's quad faces -z); the arrow
  // faces the camera.
  const Engine::Quat flat = Engine::Mathf::Euler(90, 0, 0);
  const Engine::Camera* cam = Engine::Camera::main();
  // Without a main camera the arrows keep the unrotated pose.
  const Engine::Quat facing = cam ? cam->transform()->rotation() : Engine::Quat(1, 0, 0, 0);
  std::size_t shown = 0;
  for (const auto& fan : marked_) {
    Mark& m = MarkAt(shown++);
    const Engine::Vec3 feet = fan->transform()->position();
    Engine::Color hidden = ringColor;
    // Multiplies the ring's own opacity, so a ring colour at alpha 0.8 with a hiddenRingAlpha of
    // 0.5 gives a copy at 0.4.
    hidden.a *= hiddenRingAlpha;
    // Both copies get the same place and size, so the faint one lines up with the ring wherever
    // something covers it.
    for (auto [r, color] :
         {std::pair{m.ring.Get(), ringColor}, std::pair{m.hiddenRing.Get(), hidden}}) {
      if (!r) continue;
      r->transform()->SetPositionAndRotation(feet + Engine::Vec3(0, groundOffset, 0), flat);
      r->transform()->SetLocalScale(Engine::Vec3(ringScale, ringScale, 1));
      r->color = color;
      Show(r, true);
    }
    if (Engine::SpriteRenderer* r = m.arrow.Get()) {
      // The arrow bobs in time with the ring's breath.
      const float bob = pulseAmount * wave;
      r->transform()->SetPositionAndRotation(feet + Engine::Vec3(0, arrowHeight + bob, 0), facing);
      r->transform()->SetLocalScale(Engine::Vec3(arrowScale, arrowScale, 1));
      r->color = ringColor;
      Show(r, true);
    }
  }
  // Fans that left since the last frame free entries at the end of the pool; these are hidden, not
  // destroyed, for later use.
  for (std::size_t i = shown; i < marks_.size(); ++i) {
    Show(marks_[i].ring.Get(), false);
    Show(marks_[i].hiddenRing.Get(), false);
    Show(marks_[i].arrow.Get(), false);
  }
}

// The marks are not children of this object, so they have to be destroyed by hand. References may
// already be empty by then.
void ThreatMarker::OnDestroy() {
  for (const Mark& m : marks_)
    for (Engine::SpriteRenderer* r : {m.ring.Get(), m.hiddenRing.Get(), m.arrow.Get()})
      if (r) Engine::Destroy(r->sceneObject());
  marks_.clear();
}

ENGINE_REGISTER_TYPE(ThreatMarker, "ThreatMarker") {
  t.Field("star", &ThreatMarker::star)
      .Field("ringTexture", &ThreatMarker::ringTexture)
      .Field("arrowTexture", &ThreatMarker::arrowTexture)
      .Field("ringDiameter", &ThreatMarker::ringDiameter)
      .Field("arrowSize", &ThreatMarker::arrowSize)
      .Field("arrowHeight", &ThreatMarker::arrowHeight)
      .Field("groundOffset", &ThreatMarker::groundOffset)
      .Field("ringColor", &ThreatMarker::ringColor)
      .Field("hiddenRingAlpha", &ThreatMarker::hiddenRingAlpha)
      .Field("pulseAmount", &ThreatMarker::pulseAmount)
      .Field("pulsePerSecond", &ThreatMarker::pulsePerSecond);
}
