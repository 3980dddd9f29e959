// A scope guard over a DisposableClass: constructing it sets up and opens the
// scope, disposing it closes the scope exactly once. Leaving the C++ scope
// disposes it, the way a using block would.
#pragma once

#include <any>
#include <concepts>
#include <type_traits>
#include <utility>

#include "Z_External/KorvaneFramework/utils/DisposableClass.h"

namespace Korvane {

template <class T>
requires std::derived_from<T, DisposableClass> && std::default_initializable<T>
class Disposable {
 public:
  explicit Disposable(const std::any& param) {
    imp.Setup(param);
    imp.Open();
    disposed = false;
  }
  ~Disposable() { Dispose(); }
  Disposable(const Disposable&) = delete;
  Disposable& operator=(const Disposable&) = delete;

  void Dispose() {
    if (disposed) return;
    disposed = true;
    imp.Close();
  }
  bool IsDisposed() const { return disposed; }
  T& Implementation() { return imp; }

 private:
  T imp{};
  bool disposed = true;
};

}  // namespace Korvane
