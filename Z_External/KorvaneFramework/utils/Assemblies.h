// Lists the types that derive from a type, from the engine's component
// registry (every component, data asset and settings struct registers there),
// and names the run-time type of a value.
#pragma once

#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "Z_External/KorvaneFramework/core/TypeNames.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace Korvane::Helper::Reflection {

class Assemblies {
 public:
  // Registered types deriving from T (T itself excluded), in registration order.
  template <class T>
  static std::vector<const Engine::TypeInfo*> RetieveAllSubclassOfType() {
    std::vector<const Engine::TypeInfo*> out;
    const std::type_index base(typeid(T));
    for (const Engine::TypeInfo* info : Engine::TypeRegistry::All())
      if (info && info->type != base && DerivesFrom(*info, base)) out.push_back(info);
    return out;
  }

  // The full name of the run-time type ("Korvane.Utils.Curve"); for a
  // pointer, of the object it points to (of the pointer type when null).
  template <class T>
  static std::string GetVariableName(const T& expr) {
    if constexpr (std::is_pointer_v<T> &&
                  std::is_polymorphic_v<std::remove_cv_t<std::remove_pointer_t<T>>>) {
      if (expr) return Utils::FullTypeName(typeid(*expr));
      return Utils::FullTypeName(typeid(T));
    } else {
      return Utils::FullTypeName(typeid(expr));
    }
  }

 private:
  // Follows the registered bases; a base that is named but not registered
  // itself (Component, say) still counts.
  static bool DerivesFrom(const Engine::TypeInfo& info, std::type_index base) {
    for (const Engine::TypeInfo* t = &info; t; t = t->Base()) {
      if (t->type == base || (t->base && *t->base == base)) return true;
      if (t->isComponent && base == std::type_index(typeid(Engine::Component))) return true;
    }
    return false;
  }
};

}  // namespace Korvane::Helper::Reflection
