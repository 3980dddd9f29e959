#include "Z_External/KorvaneFramework/managers/BrimletAnalyticsHandler.h"

#include "engine/io/AnalyticsKit.h"

namespace Korvane::Manager::Analytics {

void BrimletAnalyticsHandler::OnGameStarted() { Engine::AnalyticsKit::GameStarted(); }
void BrimletAnalyticsHandler::OnGameEnded(int score) { Engine::AnalyticsKit::GameFinished(score); }
// The kit is given a fixed level text; the number itself is not passed.
void BrimletAnalyticsHandler::OnLevelStart(int) {
  Engine::AnalyticsKit::GameStarted("UserLevelNumber");
}
void BrimletAnalyticsHandler::OnLevelEnd(int, bool isFinished) {
  Engine::AnalyticsKit::GameFinished(isFinished, 0);
}
void BrimletAnalyticsHandler::CustomEvent(const std::string& eventName) {
  Engine::AnalyticsKit::CustomEvent(eventName);
}

}  // namespace Korvane::Manager::Analytics
