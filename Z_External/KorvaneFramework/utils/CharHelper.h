// Text holding one code point, and the arrow characters the UI draws.
#pragma once

#include <string>

namespace Korvane::Helper {

class CharHelper {
 public:
  enum class ArrowCharacter {
    eArrowThinLeft = 8592,
    eArrowThinUp = 8593,
    eArrowThinRight = 8594,
    eArrowThinDown = 8595,
    eArrowThickLeft = 8678,
    eArrowThickUp = 8679,
    eArrowThickRight = 8680,
    eArrowThickDown = 8681,
  };

  // UTF-8 text of the code point. A value that is no code point (negative,
  // a surrogate, above U+10FFFF) is reported and gives an empty text.
  static std::string GetCharFromUtf32(int character);
  static std::string GetArrowChar(ArrowCharacter arrow);
};

}  // namespace Korvane::Helper
