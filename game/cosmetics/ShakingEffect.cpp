/*
 * Places the object at a fresh random offset from the position stored in Start every frame.
 * Offsets never add up, so it cannot drift, but a move made by other code is overwritten at the
 * next Update. Local or world space is chosen by useLocalVector and must stay the same after
 * Start, as the stored position belongs to one of them.
 */
#include "game/cosmetics/ShakingEffect.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"

void ShakingEffect::Start() {
  cachedPosition = useLocalVector ? transform()->localPosition() : transform()->position();
}

// Local offsets run along the parent's axes, world offsets along the object's own. For eUpForward,
// x drives forward and y drives up in both cases.
Engine::Vec3 ShakingEffect::Offset(Engine::Vec2 m) const {
  if (useLocalVector) {
    switch (shakingAxis) {
      case eRightUp: return {m.x, m.y, 0};
      case eRightForward: return {m.x, 0, m.y};
      case eUpForward: return {0, m.y, m.x};
    }
    return Engine::Vec3(0);
  }
  const Engine::Transform* t = transform();
  switch (shakingAxis) {
    case eRightUp: return t->right() * m.x + t->up() * m.y;
    case eRightForward: return t->right() * m.x + t->forward() * m.y;
    case eUpForward: return t->forward() * m.x + t->up() * m.y;
  }
  return Engine::Vec3(0);
}

void ShakingEffect::Update() {
  shakingEffectMagnitude = Engine::Mathf::Clamp01(shakingEffectMagnitude);
  const Engine::Vec2 r{Engine::Random::Range(-1.0f, 1.0f), Engine::Random::Range(-1.0f, 1.0f)};
  // A draw of 0.5 with shakingMagnitude 0.2 and effect 0.5 moves 0.05; effect 0 pins the object to
  // its stored position.
  const Engine::Vec2 m{r.x * shakingMagnitude.x * shakingEffectMagnitude,
                       r.y * shakingMagnitude.y * shakingEffectMagnitude};
  const Engine::Vec3 position = cachedPosition + Offset(m);
  if (useLocalVector)
    transform()->SetLocalPosition(position);
  else
    transform()->SetPosition(position);
}

ENGINE_REGISTER_TYPE(ShakingEffect, "ShakingEffect") {
  Engine::RegisterEnumNames<ShakingEffect::EShakingAxis>(
      {{"eRightUp", 0}, {"eRightForward", 1}, {"eUpForward", 2}});
  t.Field("shakingEffectMagnitude", &ShakingEffect::shakingEffectMagnitude)
      .Field("shakingMagnitude", &ShakingEffect::shakingMagnitude)
      .Field("useLocalVector", &ShakingEffect::useLocalVector)
      .Field("shakingAxis", &ShakingEffect::shakingAxis);
}
