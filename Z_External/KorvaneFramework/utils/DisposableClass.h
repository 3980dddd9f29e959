// The scope implementation that Disposable<T> opens on construction and closes
// once on disposal (profiling scopes and the like).
#pragma once

#include <any>

namespace Korvane {

class DisposableClass {
 public:
  virtual ~DisposableClass() = default;
  virtual void Setup(const std::any& param) = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
};

}  // namespace Korvane
