// Readable names of C++ types for messages: the full name with its
// namespaces joined by "." (Korvane.Game.IGameManager) and the short name.
#pragma once

#include <string>
#include <typeinfo>

namespace Korvane::Utils {

std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string FullTypeName() {
  return FullTypeName(typeid(T));
}
template <class T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}

}  // namespace Korvane::Utils
