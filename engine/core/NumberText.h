// Whole-string number parsing for texts people and files hand us (options,
// recordings): no trailing characters, no overflow, no infinities.
#pragma once

#include <limits>
#include <string>

namespace Engine {

// False unless all of `s` is a base-10 integer within [min, max].
bool ParseLong(const std::string& s, long min, long max, long& out);
// False unless all of `s` is a finite number within [min, max].
bool ParseFloat(const std::string& s, float& out, float min = std::numeric_limits<float>::lowest(),
                float max = std::numeric_limits<float>::max());

}  // namespace Engine
