// Profiling scopes for code that wants to mark its sections. They measure
// nothing in this build; release builds hand out no scope at all.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "Z_External/KorvaneFramework/utils/DisposableClass.h"

namespace Korvane::Diagnostics {

class Profiler {
 public:
  class ProfileScope : public Korvane::DisposableClass {
   public:
    std::string name;
    // Keeps the text form of the parameter as the scope's name.
    void Setup(const std::any& param) override {
      if (const auto* s = std::any_cast<std::string>(&param))
        name = *s;
      else if (const auto* c = std::any_cast<const char*>(&param))
        name = *c;
    }
    void Open() override {}
    void Close() override {}
  };

  // Null in release builds; callers must accept none.
  static std::unique_ptr<ProfileScope> Scope(const std::string& name) {
#ifdef NDEBUG
    (void)name;
    return nullptr;
#else
    auto scope = std::make_unique<ProfileScope>();
    scope->Setup(name);
    return scope;
#endif
  }
};

}  // namespace Korvane::Diagnostics
