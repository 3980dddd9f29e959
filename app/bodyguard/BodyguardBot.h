// The game's built-in player. It taps the menus' buttons and steers the
// bodyguard with finger 0 on the stick, through the same input injection a
// person's touches take; it reads the scene (star, bodyguard, fans) to
// decide, and places the bodyguard between the star and the fans that
// threaten her most.
#pragma once

#include <optional>
#include <vector>

#include "Z_External/KorvaneFramework/input/TwoAxisAnalog.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "app/bodyguard/FixedInput.h"
#include "app/bodyguard/FoundObjects.h"
#include "engine/core/MathTypes.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/Level.h"

namespace Engine {
class Button;
}
class StarController;
class BodyGuardController;

namespace App {

class BodyguardBot {
 public:
  // With `steer` off the bot only taps the menus: the level runs with the
  // bodyguard left alone.
  explicit BodyguardBot(bool steer = true) : steer_(steer) {}
  // Taps the menus like the player, and in a level gives `fixed` on the
  // stick instead of steering: the same finger, the same touches.
  explicit BodyguardBot(const FixedInput& fixed) : steer_(false), fixed_(fixed) {}

  // Looks at the frame just ended and queues the touches for the next one.
  void BeforeFrame();

  // Where the bot wants the bodyguard, in the ground plane (x, z), for the
  // scene as it stands with these fans; false when there is no level being played.
  static bool Target(const StarController& star, const BodyGuardController& guard,
                     const std::vector<CrowdCharacterController*>& fans, Engine::Vec3& target);

 private:
  bool TapOpenMenu();
  void Tap(Engine::Button* button);
  void Lift();
  void Steer(const StarController& star, BodyGuardController& guard);
  void Fixed(BodyGuardController& guard);
  // Puts finger 0 down on the stick (first call) or moves it to `value`;
  // false on the frame the finger came down.
  bool PressStick(BodyGuardController& guard, Engine::Vec2 value);

  bool steer_;
  std::optional<FixedInput> fixed_;
  float fixedSince_ = 0;  // game time at which the fixed input's finger came down
  bool fingerDown_ = false;
  Engine::Vec2 centre_{0};  // pixels: where the stick's centre is for the finger down now
  Engine::Vec3 lastStar_{0};
  bool haveLastStar_ = false;
  int tapCooldown_ = 0;
  FoundObjects<Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel> startPanels_;
  FoundObjects<Korvane::UI::DefaultLevelMenu::DefaultEndLevelPanel> endPanels_;
  FoundObjects<Korvane::UI::DefaultLevelMenu::DefaultLoseLevelPanel> losePanels_;
  FoundObjects<Level> levels_;
  FoundObjects<Korvane::Touch::Analog::TwoAxisAnalog> sticks_;
  FoundObjects<CrowdCharacterController> fans_;
};

}  // namespace App
