// The logger's settings asset ("Debug/DebugLogData" among the resources):
// whether reports are printed, filtered by tag, and copied to a file.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/DataAsset.h"

namespace Korvane {

class DebugLogData : public Engine::DataAsset {
 public:
  bool enabled = false;
  bool outputFile = false;
  bool useFilters = false;
  std::vector<std::string> filters;
  // Name of the copy inside the persistent data folder.
  std::string logTextPath = "KorvaneLog.txt";
};

}  // namespace Korvane
