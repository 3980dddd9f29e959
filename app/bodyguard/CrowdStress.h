// --crowd N: each level played gets copies of the shipped fan template up
// to N fans, in rows across its largest walkable box, its fall zones off;
// once the level starts and the star is on the carpet, every fan chases her.
// The level-frame benchmark plays a level the same way; this shows that
// crowd in the window, with the F3 overlay telling where the frame goes.
#pragma once

#include <string>

#include "app/bodyguard/FoundObjects.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/Level.h"

namespace App {

// A level scene without a navigation mesh of its own gets one over its
// "Ground", built at once, its surface on an object named `holderName` in
// the ground's scene (so it goes with the level); else nothing is done.
// The level-frame benchmarks stand their crowds up on it too.
void EnsureNavMesh(const std::string& holderName);

class CrowdStress : public Engine::Component {
 public:
  // On an object of its own that survives level loads.
  static CrowdStress* Create(int fans);

  int fans = 0;  // how many each level holds once filled

  void Update() override;

  // The fans alive now, also those not shown.
  int FanCount();

 private:
  void Fill(Level& level);

  FoundObjects<Level> levels_;
  FoundObjects<CrowdCharacterController> crowd_;
  Engine::Ref<Level> seen_;    // the level found in the last frame
  Engine::Ref<Level> filled_;  // the level that has had its crowd added
  bool woken_ = false;
};

}  // namespace App
