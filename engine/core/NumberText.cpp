/*
 * Wraps strtol and strtof so that a text is either accepted or refused, with out written only on
 * success.
 */
#include "engine/core/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Engine {

bool ParseLong(const std::string& s, long min, long max, long& out) {
  if (s.empty()) return false;
  // Cleared first because strtol sets errno on overflow but never resets it.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

bool ParseFloat(const std::string& s, float& out, float min, float max) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace Engine
