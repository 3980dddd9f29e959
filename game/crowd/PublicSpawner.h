// Lays out spectators along both sides of the carpet: a staggered grid of
// rows along the carpet and columns growing outwards from it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

class PublicCharacterController;

class PublicSpawner : public Engine::Component {
 public:
  Engine::Vec3 leftSidePos{0};                             // first position on the left side
  Engine::Vec3 rightSidePos{0};                            // first position on the right side
  int spawningRows = 0;                                    // rows actually spawned
  int columnNumber = 0;                                    // spectators per side in one row
  int rowNumber = 0;                                       // rows in the layout
  float rowSpacing = 0;                                    // along z
  float columnSpacing = 0;                                 // along x
  float rowOffset = 0;                                     // z shift of every odd column
  Engine::Ref<PublicCharacterController> publicCharacter;  // the spectator template
  // The layout, row by row: left then right position for each column. Not
  // stored with the scene; computed at start-up.
  std::vector<std::vector<Engine::Vec3>> rows;

  void ComputeLayout();

  void Start() override;
};
