// Receives the analytics manager's reports and passes them to a service.
// The base does nothing; handlers override what their service needs.
#pragma once

#include <string>

namespace Korvane::Manager::Analytics {

class AnalyticsHandler {
 public:
  virtual ~AnalyticsHandler() = default;
  virtual void OnGameStarted() {}
  virtual void OnGameEnded(int /*score*/) {}
  virtual void OnLevelStart(int /*levelNumber*/) {}
  virtual void OnLevelEnd(int /*levelNumber*/, bool /*isFinished*/) {}
  virtual void CustomEvent(const std::string& /*eventName*/) {}
  virtual void Initialize() {}
};

}  // namespace Korvane::Manager::Analytics
