/*
 * Turns compiler type names into dotted names for messages, the short form being cut from the full
 * one.
 */
#include "Z_External/KorvaneFramework/core/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Korvane::Utils {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free; if it fails, the raw type
  // name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
}

std::string ShortTypeName(const std::type_info& type) {
  const std::string full = FullTypeName(type);
  // The last name outside any template argument list.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    if (full[i] == '>') --depth;
    // For "A.B<C.D>" the first dot sets start to 2, the second lies at depth 1 and is skipped,
    // giving "B<C.D>".
    if (full[i] == '.' && depth == 0) start = i + 1;
  }
  return full.substr(start);
}

}  // namespace Korvane::Utils
