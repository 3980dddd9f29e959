// Forwards analytics reports to the publisher's analytics kit.
#pragma once

#include "Z_External/KorvaneFramework/managers/AnalyticsHandler.h"

namespace Korvane::Manager::Analytics {

// Keeps no state of its own: each report turns into a single static call on the kit, the level
// number is dropped, and Initialize does nothing.
class BrimletAnalyticsHandler : public AnalyticsHandler {
 public:
  void OnGameStarted() override;
  void OnGameEnded(int score) override;
  void OnLevelStart(int levelNumber) override;
  void OnLevelEnd(int levelNumber, bool isFinished) override;
  void CustomEvent(const std::string& eventName) override;
  void Initialize() override {}
};

}  // namespace Korvane::Manager::Analytics
