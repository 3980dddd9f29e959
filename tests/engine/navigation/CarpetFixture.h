// A 12 x 120 carpet along +z (top at y = 0, from z = 0 to 120) with a
// navigation surface, built in code, plus helpers to make agents and walls.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/runtime/Runtime.h"

// Gives each test a fresh engine runtime and lets it put together a small walkable world in code.
// SetUp makes the runtime before a test body creates its first object, and TearDown drops it
// afterwards. The Add helpers hand back raw pointers to components for the test to adjust, and the
// ground has to exist before a surface is built over it. Inside and Flat then measure results in
// the ground plane.
class CarpetFixture : public ::testing::Test {
 protected:
  void SetUp() override { rt = std::make_unique<Engine::Runtime>(); }
  void TearDown() override { rt.reset(); }

  Engine::NavMeshSource* AddCarpet(Engine::Vec3 position = {0, 0, 60},
                                   Engine::Vec3 size = {12, 0.2f, 120}, int area = 0) {
    auto* o = Engine::SceneObject::Create("Carpet");
    o->transform()->SetPosition(position);
    auto* s = o->AddComponent<Engine::NavMeshSource>();
    // Half the height down puts the top face at the object's own y: with size.y = 0.2 the box
    // spans y = -0.2 to 0.
    s->center = Engine::Vec3(0, -size.y / 2, 0);
    s->size = size;
    s->area = area;
    return s;
  }
  Engine::NavMeshSurface* AddSurface(bool buildOnStart = true) {
    auto* o = Engine::SceneObject::Create("NavSurface");
    auto* s = o->AddComponent<Engine::NavMeshSurface>();
    s->buildOnStart = buildOnStart;
    return s;
  }
  // Carpet plus surface, built.
  void BuildCarpet() {
    AddCarpet();
    // Builds on the spot, so no frame has to run first. A failed ASSERT here leaves only this
    // helper; the calling test goes on.
    ASSERT_TRUE(AddSurface(false)->BuildNavMesh());
  }
  Engine::NavMeshAgent* AddAgent(const char* name, Engine::Vec3 position) {
    auto* o = Engine::SceneObject::Create(name);
    o->transform()->SetPosition(position);
    return o->AddComponent<Engine::NavMeshAgent>();
  }
  Engine::NavMeshObstacle* AddWall(Engine::Vec3 position, Engine::Vec3 size, float yawDegrees = 0) {
    auto* o = Engine::SceneObject::Create("Wall");
    o->transform()->SetPosition(position);
    o->transform()->SetEulerAngles(Engine::Vec3(0, yawDegrees, 0));
    auto* w = o->AddComponent<Engine::NavMeshObstacle>();
    w->size = size;
    return w;
  }
  // Inside the obstacle's box (not widened), in its own frame.
  static bool Inside(const Engine::NavMeshObstacle* w, Engine::Vec3 p) {
    // Height is ignored, and a point exactly on a side face counts as outside.
    const Engine::Vec3 local = w->transform()->InverseTransformPoint(p) - w->center;
    const Engine::Vec3 half = w->size * 0.5f;
    return std::abs(local.x) < half.x && std::abs(local.z) < half.z;
  }
  static float Flat(Engine::Vec3 a, Engine::Vec3 b) {
    return glm::length(Engine::Vec2(a.x - b.x, a.z - b.z));
  }

  std::unique_ptr<Engine::Runtime> rt;
};
