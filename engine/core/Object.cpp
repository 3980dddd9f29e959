/*
 * Gives each object an id from an atomic counter and a shared handle pointing back to it, and
 * forwards destruction to the World when one exists.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/World.h"

namespace Engine {
namespace {
std::atomic<int> gNextInstanceId{1};
}

Object::Object() : handle_(std::make_shared<ObjectHandle>()), instanceId_(gNextInstanceId++) {
  handle_->object = this;
}

Object::~Object() { handle_->object = nullptr; }

void Destroy(Object* object, float delay) {
  if (object && World::Exists()) World::Get().Destroy(object, delay);
}

void DestroyImmediate(Object* object) {
  if (object && World::Exists()) World::Get().DestroyImmediate(object);
}

}  // namespace Engine
