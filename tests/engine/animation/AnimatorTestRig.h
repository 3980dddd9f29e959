// A small rig for animator tests: a root with an animator and an "Arm" and
// a "Leg" child, driven by a fixture controller.
#pragma once

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace AnimTest {

// BODYGUARD_TEST_FIXTURES has to be defined by the build as a string holding the directory above
// fixtures.
inline std::string Fixture(const std::string& name) {
  return std::string(BODYGUARD_TEST_FIXTURES) + "/fixtures/" + name;
}

// Holds plain pointers and destroys nothing itself. The tests construct the Runtime first and the
// rig after it.
struct Rig {
  Engine::SceneObject* root = nullptr;
  Engine::Transform* arm = nullptr;
  Engine::Transform* leg = nullptr;
  Engine::Animator* animator = nullptr;

  explicit Rig(const std::string& controllerFile = "Test.controller.json") {
    root = Engine::SceneObject::Create("Rig");
    auto* a = Engine::SceneObject::Create("Arm");
    a->transform()->SetParent(root->transform(), false);
    auto* l = Engine::SceneObject::Create("Leg");
    l->transform()->SetParent(root->transform(), false);
    arm = a->transform();
    leg = l->transform();
    animator = root->AddComponent<Engine::Animator>();
    // Only the path is stored here. Tests call Play or read the controller before any frame, so it
    // has to be usable by then.
    animator->controller = Fixture(controllerFile);
  }

  std::string State() {
    const auto info = animator->GetCurrentAnimatorStateInfo(0);
    // The names are tried one by one, so a state missing from this list comes back as "?". Tests
    // with other states call IsName directly.
    for (const char* s : {"Idle", "Walk", "Jump", "Hold", "Run", "Climb", "Wave", "Grow"})
      if (info.IsName(s)) return s;
    return "?";
  }
  float ArmYaw() const { return Engine::Mathf::ToEuler(arm->localRotation()).y; }
};

}  // namespace AnimTest
