// Fills an array with one value.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace Korvane::Helper {

// Overwrites every existing element and never resizes, so an empty array stays empty; vectors need
// their own overload because template deduction does not convert them to std::span<T>.
class ArrayHelper {
 public:
  template <class T>
  static void Populate(std::span<T> arr, const T& value) {
    std::fill(arr.begin(), arr.end(), value);
  }
  template <class T>
  static void Populate(std::vector<T>& arr, const T& value) {
    std::fill(arr.begin(), arr.end(), value);
  }
};

}  // namespace Korvane::Helper
