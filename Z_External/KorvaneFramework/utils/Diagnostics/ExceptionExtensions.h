// Stack traces without the frames of functions marked as hidden. Exceptions
// record their trace where they are made (TracedException), since C++ keeps
// none of its own.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace Korvane::Diagnostics {

struct StackFrame {
  std::string function;  // demangled, with parameters when known
  std::string location;  // module and offset
};

std::vector<StackFrame> CaptureStackTrace(int skip = 0);

class TracedException : public std::runtime_error {
 public:
  explicit TracedException(const std::string& what);
  const std::vector<StackFrame>& StackTrace() const { return trace_; }

 private:
  std::vector<StackFrame> trace_;
};

class MethodBaseExtensions {
 public:
  static bool ShouldHideFromStackTrace(const StackFrame& method);
};

class ExceptionExtensions {
 public:
  // Every kept frame as one line "at <function> in <location>\n", concatenated.
  static std::string GetStackTraceWithoutHiddenMethods(const TracedException& e);
  static std::string GetStackTraceWithoutHiddenMethods(const std::vector<StackFrame>& trace);
};

}  // namespace Korvane::Diagnostics
