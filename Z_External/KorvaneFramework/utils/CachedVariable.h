// A lazily resolved reference: the first read calls the retrieval function
// and keeps its result; later reads return it without asking again. Whether a
// value is cached is a plain reference test: an engine object destroyed after
// caching is still what is returned (its Ref reads as destroyed), while a
// result of none is not kept, so the next read retries.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Korvane::Utils {

namespace detail {
template <class V>
struct CacheTest {
  static bool IsSet(const V& v) { return static_cast<bool>(v); }
};
template <class U>
struct CacheTest<Engine::Ref<U>> {
  static bool IsSet(const Engine::Ref<U>& v) { return v.WasSet(); }
};
}  // namespace detail

template <class T>
class CachedVariable {
  static_assert(!(std::is_pointer_v<T> &&
                  std::is_base_of_v<Engine::Object, std::remove_cv_t<std::remove_pointer_t<T>>>),
                "cache engine objects as CachedVariable<Type>, which holds them through Ref<Type>");

 public:
  // Engine objects are held weakly, anything else (pointers, shared_ptr,
  // optional, Ref) as it is.
  using Value = std::conditional_t<std::is_base_of_v<Engine::Object, T>, Engine::Ref<T>, T>;

  CachedVariable() = default;
  explicit CachedVariable(std::function<Value()> retrieveFunction)
      : retrieve(std::move(retrieveFunction)) {}

  const Value& Var() { return Get(); }
  const Value& Get() {
    if (!detail::CacheTest<Value>::IsSet(var) && retrieve) var = retrieve();
    return var;
  }

 private:
  std::function<Value()> retrieve;
  Value var{};
};

}  // namespace Korvane::Utils
