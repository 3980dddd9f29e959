/*
 * Captures call stacks as readable frames and prints them without the functions marked as hidden.
 * TracedException takes its stack while it is constructed, Parse splits each raw symbol into
 * function and location, and the formatter checks each frame against the mark registry. Hiding
 * happens only when text is built, so the stored trace stays complete and a later mark still
 * affects exceptions already made.
 */
#include "Z_External/KorvaneFramework/utils/Diagnostics/ExceptionExtensions.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>

#include "Z_External/KorvaneFramework/utils/Diagnostics/HideFromStackTraceAttribute.h"

namespace Korvane::Diagnostics {
namespace {
std::mutex gMarkMutex;
// Built on first use, so static markers in other source files can register before this file's own
// statics are set up. Callers hold gMarkMutex while they use the reference.
std::set<std::string>& Marked() {
  static std::set<std::string> marked;
  return marked;
}

// "module(mangled+0x12) [0x...]" -> demangled function and the rest.
StackFrame Parse(const char* symbol) {
  StackFrame f;
  std::string s = symbol;
  // A symbol like "app(+0x12)" has nothing between bracket and plus, so it keeps its whole text as
  // location and an empty function.
  const auto open = s.find('('), plus = s.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) {
    f.location = s;
    return f;
  }
  const std::string mangled = s.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
  f.function = status == 0 && demangled ? demangled.get() : mangled;
  f.location = s.substr(0, open) + s.substr(plus);
  return f;
}
}  // namespace

void HideFromStackTraceAttribute::Mark(const std::string& name) {
  std::lock_guard lock(gMarkMutex);
  Marked().insert(name);
}

void HideFromStackTraceAttribute::Unmark(const std::string& name) {
  std::lock_guard lock(gMarkMutex);
  Marked().erase(name);
}

bool HideFromStackTraceAttribute::IsMarked(const std::string& frame) {
  // The frame reads "ns::Class::Method(args) const"; the mark is the part
  // before the parameters.
  const std::string name = frame.substr(0, frame.find('('));
  std::lock_guard lock(gMarkMutex);
  return Marked().count(name) != 0;
}

std::vector<StackFrame> CaptureStackTrace(int skip) {
  void* addresses[64];
  const int n = backtrace(addresses, 64);
  // backtrace_symbols puts the array and its strings in one allocation, so a single free releases
  // everything.
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(addresses, n), &std::free);
  std::vector<StackFrame> frames;
  // Frame 0 is this function, hence the extra 1; TracedException passes 1 to drop its constructor
  // as well.
  for (int i = skip + 1; i < n && symbols; ++i) frames.push_back(Parse(symbols.get()[i]));
  return frames;
}

TracedException::TracedException(const std::string& what)
    : std::runtime_error(what), trace_(CaptureStackTrace(1)) {}

bool MethodBaseExtensions::ShouldHideFromStackTrace(const StackFrame& method) {
  return !method.function.empty() && HideFromStackTraceAttribute::IsMarked(method.function);
}

std::string ExceptionExtensions::GetStackTraceWithoutHiddenMethods(const TracedException& e) {
  return GetStackTraceWithoutHiddenMethods(e.StackTrace());
}

std::string ExceptionExtensions::GetStackTraceWithoutHiddenMethods(
    const std::vector<StackFrame>& trace) {
  std::string out;
  for (const StackFrame& f : trace) {
    if (MethodBaseExtensions::ShouldHideFromStackTrace(f)) continue;
    out +=
        "at " + (f.function.empty() ? std::string("?") : f.function) + " in " + f.location + "\n";
  }
  return out;
}

}  // namespace Korvane::Diagnostics
