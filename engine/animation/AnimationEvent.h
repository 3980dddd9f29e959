// A named marker on a clip's timeline, listed with the clip for the code
// that asks which markers a clip carries.
#pragma once

#include <string>

namespace Engine {

struct AnimationEvent {
  float time = 0;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

}  // namespace Engine
