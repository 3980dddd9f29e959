#include "app/bodyguard/BodyguardBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Z_External/KorvaneFramework/input/TwoAxisAnalog.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/bodyguard/BodyGuardController.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/Level.h"
#include "game/level/StarController.h"

namespace App {
namespace {
using Engine::Vec2;
using Engine::Vec3;
using Korvane::UI::Panel;
namespace Menu = Korvane::UI::DefaultLevelMenu;

constexpr int kFinger = 0;
// Frames between two taps: a panel needs a frame or two to react.
constexpr int kTapCooldown = 10;
// Normalised screen point where the steering finger comes down: the lower
// middle of the screen, clear of the menus at the top.
constexpr float kStickX = 0.5f, kStickY = 0.3f;

template <class P>
Engine::Button* OpenPanelButton(FoundObjects<P>& panels, Engine::Ref<Engine::Button> P::*button) {
  for (P* p : panels.All())
    if (p->CurrentState() == Panel::eOpenned && p->sceneObject()->activeInHierarchy())
      if (Engine::Button* b = (p->*button).Get(); b && b->isActiveAndEnabled()) return b;
  return nullptr;
}

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

void BodyguardBot::Tap(Engine::Button* button) {
  auto* rect = dynamic_cast<Engine::RectTransform*>(button->transform());
  if (!rect) return;
  const Vec2 c = rect->screenRect().center();
  Engine::Input::InjectTouchDown(kFinger, c);
  Engine::Input::InjectTouchUp(kFinger, c);
  tapCooldown_ = kTapCooldown;
}

void BodyguardBot::Lift() {
  if (!fingerDown_) return;
  Engine::Input::InjectTouchUp(kFinger, centre_);
  fingerDown_ = false;
  tapCooldown_ = std::max(tapCooldown_, 2);
}

bool BodyguardBot::TapOpenMenu() {
  Engine::Button* b = OpenPanelButton(startPanels_, &Menu::DefaultStartMenuPanel::startLevelButton);
  if (!b) b = OpenPanelButton(endPanels_, &Menu::DefaultEndLevelPanel::continueLevelButton);
  if (!b) b = OpenPanelButton(losePanels_, &Menu::DefaultLoseLevelPanel::restartLevelButton);
  if (!b) return false;
  // One finger, as a player has: the steering finger comes up before a tap.
  if (fingerDown_) {
    Lift();
    return true;
  }
  if (tapCooldown_ == 0) Tap(b);
  return true;
}

void BodyguardBot::BeforeFrame() {
  if (tapCooldown_ > 0) --tapCooldown_;
  if (TapOpenMenu()) return;

  Level* level = levels_.First();
  StarController* star = level ? level->starController.Get() : nullptr;
  BodyGuardController* guard = level ? level->playerController.Get() : nullptr;
  const bool acts = steer_ || (fixed_ && fixed_->kind != FixedInput::eNone);
  if (!acts || !star || !guard || level->currentState != Level::ePlaying ||
      !guard->isActiveAndEnabled() || star->reachedPoint || !star->isAlive) {
    Lift();
    haveLastStar_ = false;
    return;
  }
  if (tapCooldown_ > 0) return;
  if (fixed_)
    Fixed(*guard);
  else
    Steer(*star, *guard);
}

bool BodyguardBot::PressStick(BodyGuardController& guard, Vec2 value) {
  auto* stick = guard.twoAxisAnalog.Get();
  if (!stick) stick = sticks_.First();
  if (!stick) return false;
  const float w = static_cast<float>(Engine::Screen::width());
  const float h = static_cast<float>(Engine::Screen::height());
  if (!fingerDown_) {
    const bool fixed = stick->analogPlacement == Korvane::Touch::Analog::AnalogPlacement::eFixed;
    centre_ = fixed ? Vec2(stick->fixedCenterPosition.x * w, stick->fixedCenterPosition.y * h)
                    : Vec2(kStickX * w, kStickY * h);
    Engine::Input::InjectTouchDown(kFinger, centre_);
    fingerDown_ = true;
    return false;
  }
  // The stick maps its half-extent to full deflection, x to world x and y to world z.
  value = {std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)};
  const Vec2 size = stick->analogSize;
  Engine::Input::InjectTouchMove(
      kFinger, {centre_.x + value.x * size.x * w, centre_.y + value.y * size.y * h});
  return true;
}

void BodyguardBot::Fixed(BodyGuardController& guard) {
  // The clock starts with the finger: a sweep begins at the centre, going right.
  if (!fingerDown_) fixedSince_ = Engine::Time::time;
  PressStick(guard, fixed_->Stick(Engine::Time::time - fixedSince_));
}

bool BodyguardBot::Target(const StarController& star, const BodyGuardController& guard,
                          const std::vector<CrowdCharacterController*>& fans, Vec3& target) {
  const Vec3 s = Flat(star.transform()->position());
  const Vec3 b = Flat(guard.transform()->position());
  const Vec3 forward = Flat(guard.transform()->forward());
  const Vec3 right(forward.z, 0, -forward.x);
  const float arm = std::max(guard.GetArmLength(), 0.5f);
  // The fans that count: awake, on their feet, not behind her (the
  // bodyguard cannot get there), weighted by how close they are to her.
  Vec3 pull{0};
  float nearest = 1e9f;
  // A fan that got behind the arms, between him and her: the arms put back
  // in front whoever is just behind them, so he steps back over it.
  const CrowdCharacterController* intruder = nullptr;
  float intruderDist = 1e9f;
  // A fan at her side or back, pressing on her where the arms in front of
  // her do not reach: he comes level with her beside it, and the arms put
  // it back in front of them, where he can push it away.
  const CrowdCharacterController* clinger = nullptr;
  float clingerDist = 1e9f;
  for (const CrowdCharacterController* fan : fans) {
    if (!fan->isActive || fan->IsRagdoll()) continue;
    const Vec3 f = Flat(fan->transform()->position());
    const Vec3 d = f - s;
    const float dist = Engine::Mathf::Magnitude(d);
    if (d.z < 0.2f && dist < 1.9f && dist < clingerDist) {
      clinger = fan;
      clingerDist = dist;
    }
    if (dist > 14 || d.z < -1.0f) continue;
    nearest = std::min(nearest, dist);
    const float w = 1.0f / std::max(0.25f, dist * dist);
    pull += d * (w / std::max(dist, 0.01f));
    const Vec3 fromGuard = f - b;
    if (Engine::Mathf::Dot(fromGuard, forward) < -0.05f &&
        std::abs(Engine::Mathf::Dot(fromGuard, right)) < arm + 0.5f && d.z > -0.6f && dist < 3.5f &&
        dist < intruderDist) {
      intruder = fan;
      intruderDist = dist;
    }
  }
  if (intruder) {
    const Vec3 f = Flat(intruder->transform()->position());
    target = {std::clamp(b.x, f.x - arm * 0.5f, f.x + arm * 0.5f), 0, f.z + 0.2f};
    return true;
  }
  if (clinger) {
    const Vec3 f = Flat(clinger->transform()->position());
    // Below her line: the rectangle holds him level with her.
    target = {f.x, 0, s.z - 1.0f};
    return true;
  }
  if (nearest > 1e8f) {
    target = s + Vec3(0, 0, 3.2f);
    return true;
  }
  Vec3 dir = Engine::Mathf::Normalized(pull);
  if (Engine::Mathf::Magnitude(dir) < 0.5f) dir = {0, 0, 1};
  const float reach = std::clamp(nearest * 0.7f, 2.6f, 4.5f);
  target = s + dir * reach;
  target.z = std::max(target.z, s.z + 0.8f);
  return true;
}

void BodyguardBot::Steer(const StarController& star, BodyGuardController& guard) {
  if (!fingerDown_) {
    PressStick(guard, {0, 0});
    return;
  }

  const Vec3 s = Flat(star.transform()->position());
  const float dt = std::max(Engine::Time::deltaTime, 1e-4f);
  const Vec3 starVelocity = haveLastStar_ ? (s - lastStar_) / dt : Vec3(0);
  lastStar_ = s;
  haveLastStar_ = true;

  Vec3 target;
  if (!Target(star, guard, fans_.All(), target)) return;
  const Vec3 b = Flat(guard.transform()->position());
  Vec3 velocity = starVelocity + (target - b) * 4.0f;
  const float speed = std::max(guard.walkSpeed, 0.01f);
  if (Engine::Mathf::Magnitude(velocity) > speed)
    velocity = Engine::Mathf::Normalized(velocity) * speed;
  PressStick(guard, {velocity.x / speed, velocity.z / speed});
}

}  // namespace App
