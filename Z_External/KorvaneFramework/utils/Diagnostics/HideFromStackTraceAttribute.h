// Marks functions to leave out of the framework's stack traces (wrappers and
// helpers a reader does not need to see). C++ has no attributes to read at
// run time, so marked functions are named in a registry:
//   KORVANE_HIDE_FROM_STACK_TRACE(Korvane::Utils::Queue::Dequeue);
#pragma once

#include <string>

namespace Korvane::Diagnostics {

class HideFromStackTraceAttribute {
 public:
  // `qualifiedName` as it appears demangled, without parameters.
  static void Mark(const std::string& qualifiedName);
  static void Unmark(const std::string& qualifiedName);
  static bool IsMarked(const std::string& demangledFrame);
};

struct HideFromStackTraceMarker {
  explicit HideFromStackTraceMarker(const char* name) { HideFromStackTraceAttribute::Mark(name); }
};

}  // namespace Korvane::Diagnostics

#define KORVANE_HIDE_CONCAT2(a, b) a##b
#define KORVANE_HIDE_CONCAT(a, b) KORVANE_HIDE_CONCAT2(a, b)
#define KORVANE_HIDE_FROM_STACK_TRACE(name)                                          \
  static const ::Korvane::Diagnostics::HideFromStackTraceMarker KORVANE_HIDE_CONCAT( \
      korvaneHiddenFrame_, __LINE__) {                                               \
#name                                                                            \
  }
