// Base of everything the engine tracks by identity: scene objects, components
// and data assets. The handle outlives the object so weak references can tell
// "destroyed" from "never set".
#pragma once

#include <memory>
#include <string>

namespace Engine {

class Object;

struct ObjectHandle {
  Object* object = nullptr;  // null once the object is destroyed
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }
  // False from the moment the object is destroyed (immediately or at the end
  // of the frame), even while its memory is still kept for safe iteration.
  bool IsAlive() const { return handle_->object != nullptr; }

 protected:
  // Severs every weak reference; the memory itself is released later.
  void MarkDestroyed() { handle_->object = nullptr; }

 private:
  std::shared_ptr<ObjectHandle> handle_;
  int instanceId_;
};

// Destroys a scene object or component at the end of this frame, or after
// `delay` seconds of scaled time. Null and already-destroyed objects are ignored.
void Destroy(Object* object, float delay = 0.0f);
// Destroys now: callbacks run before this returns. Safe during iteration.
void DestroyImmediate(Object* object);

}  // namespace Engine
