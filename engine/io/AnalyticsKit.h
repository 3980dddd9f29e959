// The publisher's analytics kit. This build has no network service behind
// it: every report becomes one JSON line in analytics.jsonl of the persistent
// data folder, so a run's reports can be read back.
#pragma once

#include <optional>
#include <string>

namespace Engine {

class AnalyticsKit {
 public:
  static void GameStarted(const std::optional<std::string>& levelText = std::nullopt);
  static void GameFinished(int score);
  static void GameFinished(bool completed, int score);
  static void CustomEvent(const std::string& eventName);

  // The file the lines go to; by default analytics.jsonl in the data folder.
  static std::string FilePath();
  static void SetFilePath(const std::string& path);
  static void Reset();
};

}  // namespace Engine
