// A group of fans placed together: every child of the formation is a slot
// that gets a fan copied from one of the formation's templates, chosen at
// random. The members wake up together: once one is active, all are.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

class CrowdCharacterController;

class Formation : public Engine::Component {
 public:
  float width = 0;         // size of the formation's rectangle along x
  float height = 0;        // along z
  Engine::Vec3 offset{0};  // of the rectangle's centre from the formation's position
  // First the fan templates to choose from; once populated, the members' controllers.
  std::vector<Engine::Ref<CrowdCharacterController>> crowdCharacters;
  Engine::Vec3 center{0};                                 // position + offset
  std::vector<Engine::Ref<Engine::SceneObject>> members;  // in slot order

  // (Re)creates the members, one per slot.
  void PopulateFormation();
  // Whether the rectangle placed at position + offset lies strictly inside
  // the spawn zone given by the spawner's four corners.
  bool DoesFormationFit(Engine::Vec3 position, const std::array<Engine::Vec3, 4>& bounds) const;

  void Awake() override;
  void Update() override;
};
