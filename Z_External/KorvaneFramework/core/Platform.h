// Picks a value by the platform the build targets (Android here).
#pragma once

namespace Korvane {

class Platform {
 public:
  Platform() = delete;

  template <class T>
  static T SelectPlatformValue(T androidValue, T /*iosValue*/, T /*defaultValue*/) {
    return androidValue;
  }
};

}  // namespace Korvane
