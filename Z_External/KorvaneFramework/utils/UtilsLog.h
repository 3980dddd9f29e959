// The one place the runtime utilities hand their reports to the log, so the
// utilities read the same "<tag>message" lines as the rest of the framework.
#pragma once

#include <string>

#include "engine/core/Log.h"

namespace Korvane::Utils::detail {

enum class ReportType { eError = 0, eWarning = 1, eMsg = 2 };

inline void Report(ReportType type, const std::string& tag, const std::string& msg,
                   const Engine::SceneObject* context = nullptr) {
  const std::string text = "<" + tag + ">" + msg;
  switch (type) {
    case ReportType::eError: Engine::Debug::LogError(text, context); break;
    case ReportType::eWarning: Engine::Debug::LogWarning(text, context); break;
    case ReportType::eMsg: Engine::Debug::Log(text, context); break;
  }
}

}  // namespace Korvane::Utils::detail
