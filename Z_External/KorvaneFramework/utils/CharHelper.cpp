/*
 * Encodes a single code point as UTF-8 by hand, choosing one to four bytes by its size; arrows
 * take the same path through their enum value.
 */
#include "Z_External/KorvaneFramework/utils/CharHelper.h"

#include "Z_External/KorvaneFramework/core/Log.h"

namespace Korvane::Helper {

std::string CharHelper::GetCharFromUtf32(int character) {
  // Surrogates are halves of UTF-16 pairs and have no valid UTF-8 form.
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  if (character < 0 || character > 0x10FFFF || surrogate) {
    Log::LogMsg(Log::eError, "CharHelper",
                "Invalid code point " + std::to_string(character) + ", no character created");
    return {};
  }
  const auto cp = static_cast<unsigned>(character);
  std::string out;
  // Zero passes as valid and gives a text of length one holding a NUL byte.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // The thin left arrow, 8592 or 0x2190, splits into 2, 6 and 0x10 and becomes the bytes E2 86
    // 90.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string CharHelper::GetArrowChar(ArrowCharacter arrow) {
  return GetCharFromUtf32(static_cast<int>(arrow));
}

}  // namespace Korvane::Helper
