/*
 * Exposes the logger's five settings to the engine's type registration, each under the same name
 * as its C++ member.
 */
#include "Z_External/KorvaneFramework/core/DebugLogData.h"

#include "engine/scene/TypeRegistration.h"

namespace Korvane {

ENGINE_REGISTER_TYPE(DebugLogData, "DebugLogData") {
  t.Field("enabled", &DebugLogData::enabled)
      .Field("outputFile", &DebugLogData::outputFile)
      .Field("useFilters", &DebugLogData::useFilters)
      .Field("filters", &DebugLogData::filters)
      .Field("logTextPath", &DebugLogData::logTextPath);
}

}  // namespace Korvane
