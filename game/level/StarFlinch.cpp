/*
 * Plays a short recoil on the star, driven by a countdown. Her life-point callback sets the
 * countdown, LateUpdate poses her from the share that has passed, and a routine puts the rest pose
 * back at the end of the same frame. A new hit during a flinch restarts the countdown.
 */
#include "game/level/StarFlinch.h"

#include <algorithm>
#include <cmath>

#include "Z_External/KorvaneFramework/core/Callback.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"
#include "game/level/StarController.h"

namespace Mathf = Engine::Mathf;

void StarFlinch::Start() {
  if (!star) star = GetComponent<StarController>();
  if (StarController* s = star.Get())
    s->OnLifePointLost.Add(Korvane::Callback<int>::Bind(this, &StarFlinch::Flinch));
}

void StarFlinch::OnDestroy() {
  if (StarController* s = star.Get())
    s->OnLifePointLost.Remove(Korvane::Callback<int>::Bind(this, &StarFlinch::Flinch));
}

void StarFlinch::Flinch(int) { remaining_ = duration; }

// Starts at 0.5, peaks at about 0.9 when a twentieth of the duration has passed, and is down to
// 0.25 halfway.
float StarFlinch::Strength() const {
  if (remaining_ <= 0 || duration <= 0) return 0;
  const float p = 1 - remaining_ / duration;
  // A sharp start, then an easing back.
  return std::min(1.0f, 0.5f + p * 10) * (1 - p) * (1 - p);
}

void StarFlinch::LateUpdate() {
  if (remaining_ <= 0) return;
  const float p = 1 - remaining_ / duration;
  const float e = Strength();
  // The rest pose is read only while no pose is on her; otherwise a lean would be taken for her
  // rest and stay.
  if (!posed_) {
    restRotation_ = transform()->localRotation();
    restScale_ = transform()->localScale();
  }
  // Three full swings over the flinch, fading with its strength.
  const float shiver = shiverDegrees * e * std::sin(p * 6 * Mathf::PI);
  transform()->SetLocalRotation(restRotation_ * Mathf::Euler(-leanDegrees * e, shiver, 0));
  const float duck = squash * e;
  transform()->SetLocalScale(restScale_ * Engine::Vec3(1 + duck * 0.5f, 1 - duck, 1 + duck * 0.5f));
  if (!posed_) {
    posed_ = true;
    StartRoutine(TakeOffAtEndOfFrame());
  }
  // Counted down after posing, so the first frame shows the very start of the flinch.
  remaining_ -= Engine::Time::deltaTime;
}

Engine::Routine StarFlinch::TakeOffAtEndOfFrame() {
  co_yield Engine::WaitForEndOfFrame{};
  transform()->SetLocalRotation(restRotation_);
  transform()->SetLocalScale(restScale_);
  posed_ = false;
}

ENGINE_REGISTER_TYPE(StarFlinch, "StarFlinch") {
  t.Field("star", &StarFlinch::star)
      .Field("duration", &StarFlinch::duration)
      .Field("leanDegrees", &StarFlinch::leanDegrees)
      .Field("shiverDegrees", &StarFlinch::shiverDegrees)
      .Field("squash", &StarFlinch::squash);
}
