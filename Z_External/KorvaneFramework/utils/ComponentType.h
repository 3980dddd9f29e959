// A component type chosen at run time, where a call takes a type as a value
// (a priority list of types to remove, a type to enable): matches the type and
// everything derived from it, and knows the type's name for messages.
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

#include "Z_External/KorvaneFramework/core/TypeNames.h"
#include "engine/core/Component.h"

namespace Korvane::Helper {

class ComponentType {
 public:
  template <class T>
  static ComponentType Of() {
    static_assert(std::is_base_of_v<Engine::Component, T>);
    ComponentType t;
    t.matches_ = [](const Engine::Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    t.info_ = &typeid(T);
    return t;
  }

  bool Matches(const Engine::Component* component) const {
    return component && matches_(component);
  }
  const std::type_info& Info() const { return *info_; }
  // The class name alone ("BoxCollider").
  std::string Name() const { return Utils::ShortTypeName(*info_); }

 private:
  ComponentType() = default;
  bool (*matches_)(const Engine::Component*) = nullptr;
  const std::type_info* info_ = nullptr;
};

}  // namespace Korvane::Helper
