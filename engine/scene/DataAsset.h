// A named block of settings stored as a file and loaded by path, such as the
// logger's settings. Types derive from it and register their settings.
#pragma once

#include <string>

#include "engine/core/Object.h"

namespace Engine {

class DataAsset : public Object {
 public:
  std::string name;
};

}  // namespace Engine
