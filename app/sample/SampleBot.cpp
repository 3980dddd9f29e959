/*
 * Plays the sample by injecting touches instead of calling the game directly. Each BeforeFrame
 * call first looks for an open menu panel and taps its button with finger 1; with no panel open
 * and a level in play, it keeps finger 0 down and steers with it. Steering goes from the trigger
 * boxes around the runner, through the lane picked by ChooseLane, to a sideways finger offset. The
 * tap cooldown and the state of finger 0 carry over from call to call, so the cooldown is counted
 * in BeforeFrame calls, not in seconds.
 */
#include "app/sample/SampleBot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Z_External/KorvaneFramework/input/OneAxisAnalog.h"
#include "Z_External/KorvaneFramework/sample/SampleLevel.h"
#include "Z_External/KorvaneFramework/sample/SamplePlayerController.h"
#include "Z_External/KorvaneFramework/ui/Panel.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"

namespace Korvane::Sample {
namespace {
bool PanelOpen(const char* name) {
  auto* o = Engine::SceneObject::Find(std::string("Menus/SafeArea/") + name);
  auto* p = o ? o->GetComponent<Korvane::UI::Panel>() : nullptr;
  return p && p->CurrentState() == Korvane::UI::Panel::eOpenned;
}
}  // namespace

void SampleBot::Tap(const char* path) {
  if (tapCooldown_ > 0) return;
  auto* o = Engine::SceneObject::Find(std::string("Menus/SafeArea/") + path);
  auto* rect = o ? dynamic_cast<Engine::RectTransform*>(o->transform()) : nullptr;
  if (!rect) return;
  const Engine::Vec2 c = rect->screenRect().center();
  Engine::Input::InjectTouchDown(1, c);
  Engine::Input::InjectTouchUp(1, c);
  // BeforeFrame takes one off before it tries to tap, so the next tap goes out on the tenth call
  // after this one. A button that was not found returns earlier and starts no cooldown, so it is
  // looked up again on the next call.
  tapCooldown_ = 10;
}

// The free lane nearest to the runner a few metres ahead.
float SampleBot::ChooseLane(Engine::Vec3 player) const {
  std::vector<Engine::Vec3> ahead;
  for (auto* b : Engine::FindObjectsOfType<Engine::BoxCollider>()) {
    if (!b->isTrigger) continue;
    const Engine::Vec3 p = b->transform()->position();
    if (p.z > player.z - 1.2f && p.z < player.z + 9) ahead.push_back(p);
  }
  // If every lane is blocked, the runner's own x is returned and the steering comes out as zero.
  float best = player.x, bestCost = 1e9f;
  for (float x = -12; x <= 12; x += 0.25f) {
    bool blocked = false;
    for (const auto& p : ahead)
      if (std::abs(p.x - x) < 1.35f) blocked = true;
    // Sideways moves cost time and cross other buildings: keep them short.
    const float cost = std::abs(x - player.x) + std::abs(x) * 0.05f;
    // With the runner at 0 and one box at 0, lanes up to 1.25 away are blocked and -1.5 and 1.5
    // both cost 1.575. The strict comparison keeps the first one found, so the tie goes to -1.5.
    if (!blocked && cost < bestCost) {
      bestCost = cost;
      best = x;
    }
  }
  return best;
}

void SampleBot::BeforeFrame() {
  if (tapCooldown_ > 0) --tapCooldown_;
  if (PanelOpen("StartMenu")) return Tap("StartMenu/Content/PlayButton");
  if (PanelOpen("WinPanel")) return Tap("WinPanel/Content/Button");
  if (PanelOpen("LosePanel")) return Tap("LosePanel/Content/Button");

  SampleLevel* level = Engine::FindObjectOfType<SampleLevel>();
  SamplePlayerController* player = level ? level->player() : nullptr;
  const float w = static_cast<float>(Engine::Screen::width());
  const float h = static_cast<float>(Engine::Screen::height());
  if (!player || !player->IsActive() || level->currentLevelState != SampleLevel::ePlaying) {
    // The flag makes this a single release, so later calls outside play inject nothing for finger
    // 0.
    if (fingerDown_) {
      Engine::Input::InjectTouchUp(0, {fingerCentre_ * w, 0.4f * h});
      fingerDown_ = false;
    }
    return;
  }
  auto* stick = Engine::FindObjectOfType<Korvane::Touch::Analog::OneAxisAnalog>();
  const float size = stick ? stick->analogSize : 0.3f;
  const Engine::Vec3 p = player->transform()->position();
  // A lane 0.3 to the right gives a steer of 0.6; from 0.5 away on, the steer is full.
  const float steer = std::clamp((ChooseLane(p) - p.x) * 2.0f, -1.0f, 1.0f);
  // Pressing takes a call of its own: the steer worked out above is dropped, and the first move
  // follows on the next call.
  if (!fingerDown_) {
    fingerCentre_ = 0.5f;
    Engine::Input::InjectTouchDown(0, {fingerCentre_ * w, 0.4f * h});
    fingerDown_ = true;
    return;
  }
  // With the stick centred where the finger came down, a finger a fraction
  // of the stick's half-extent to the side steers by that fraction.
  Engine::Input::InjectTouchMove(0, {(fingerCentre_ + steer * size) * w, 0.4f * h});
}

}  // namespace Korvane::Sample
