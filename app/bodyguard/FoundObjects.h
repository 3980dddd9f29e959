// What the built-in player, the session and the overlay look up every frame
// (the level, the menus, the fans), found by a scene-wide search once and
// kept: searched each frame, they cost more than the game they watch. A new
// search runs only once an object has been attached since the last one (a
// scene loaded, a fan spawned) or one of those found has been destroyed.
// The types looked up this way are never added to an object already in a
// scene, which an attach stamp would not see.
#pragma once

#include <vector>

#include "engine/core/Find.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace App {

template <class T>
class FoundObjects {
 public:
  // What FindObjectsOfType<T>(includeInactive) returns now, in its order.
  const std::vector<T*>& All(bool includeInactive = false) {
    if (!Current()) Search();
    out_.clear();
    for (const Engine::Ref<T>& r : found_) {
      T* t = r.RawPointer();
      if (includeInactive || t->sceneObject()->activeInHierarchy()) out_.push_back(t);
    }
    return out_;
  }
  // What FindObjectOfType<T>(includeInactive) returns now.
  T* First(bool includeInactive = false) {
    if (!Current()) Search();
    for (const Engine::Ref<T>& r : found_)
      if (includeInactive || r->sceneObject()->activeInHierarchy()) return r.RawPointer();
    return nullptr;
  }

 private:
  bool Current() const {
    if (!searched_ || !(stamp_ == Engine::CurrentAttachStamp())) return false;
    for (const Engine::Ref<T>& r : found_)
      if (!r) return false;
    return true;
  }
  void Search() {
    stamp_ = Engine::CurrentAttachStamp();
    found_.clear();
    for (T* t : Engine::FindObjectsOfType<T>(true)) found_.emplace_back(t);
    searched_ = true;
  }

  bool searched_ = false;
  Engine::AttachStamp stamp_;
  std::vector<Engine::Ref<T>> found_;  // inactive ones too: activation is checked on each look
  std::vector<T*> out_;
};

}  // namespace App
