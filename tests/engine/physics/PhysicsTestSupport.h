// Shared helpers for the physics tests: a component that writes down every
// physics message it hears, and small scene builders.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"

namespace PhysicsTest {

// Keeps messages in arrival order. The collisions vector has one entry per "collision" line, so
// its index counts those lines and not positions in log.
class Recorder : public Engine::Component {
 public:
  std::vector<std::string> log;
  std::vector<Engine::Collision> collisions;
  void OnTriggerEnter(Engine::Collider* c) override {
    log.push_back("enter " + c->sceneObject()->name);
  }
  void OnTriggerStay(Engine::Collider* c) override {
    log.push_back("stay " + c->sceneObject()->name);
  }
  void OnTriggerExit(Engine::Collider* c) override {
    log.push_back("exit " + c->sceneObject()->name);
  }
  void OnCollisionEnter(const Engine::Collision& c) override {
    log.push_back("collision " + c.collider->sceneObject()->name);
    // Stores a copy, so tests can read contacts and velocities after the callback has returned.
    collisions.push_back(c);
  }
  // The log with repeated lines folded into one, for sequence checks.
  std::vector<std::string> Folded() const {
    // Only neighbouring repeats fold: enter, stay, stay, exit becomes enter, stay, exit, while
    // alternating stays from two colliders are kept as they are.
    std::vector<std::string> out;
    for (const auto& l : log)
      if (out.empty() || out.back() != l) out.push_back(l);
    return out;
  }
  int Count(const std::string& line) const {
    int n = 0;
    // The comparison adds 1 for an exact match of the whole line and 0 otherwise.
    for (const auto& l : log) n += l == line;
    return n;
  }
};

// The size is the full edge length around the position: Vec3(2) at z = 10 spans 9 to 11. No
// Rigidbody is added, so the box is static scenery until the caller adds one.
inline Engine::SceneObject* Box(const std::string& name, Engine::Vec3 position, Engine::Vec3 size,
                                bool trigger = false, int layer = 0) {
  auto* o = Engine::SceneObject::Create(name);
  o->layer = layer;
  o->transform()->SetPosition(position);
  auto* b = o->AddComponent<Engine::BoxCollider>();
  b->size = size;
  b->isTrigger = trigger;
  return o;
}

inline Engine::SceneObject* Sphere(const std::string& name, Engine::Vec3 position, float radius,
                                   bool trigger = false, int layer = 0) {
  auto* o = Engine::SceneObject::Create(name);
  o->layer = layer;
  o->transform()->SetPosition(position);
  auto* s = o->AddComponent<Engine::SphereCollider>();
  s->radius = radius;
  s->isTrigger = trigger;
  return o;
}

}  // namespace PhysicsTest
