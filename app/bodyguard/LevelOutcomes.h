// Listens to the game-flow events and keeps one entry per level outcome:
// which level, won or lost, how many game seconds after its start, the
// star's life left, and the frame it happened in; and whether the game has
// moved on since the last outcome (its end panel closed, the next level or
// the same one again loaded).
#pragma once

#include <string>
#include <vector>

namespace App {

struct LevelOutcome {
  int level = 0;
  bool won = false;
  float seconds = 0;  // game time from StartLevel to the outcome
  int life = 0, maxLife = 0;
  long frame = 0;  // frames since the session started

  // "level N: won after T s, life L/M" or "level N: lost after T s".
  std::string Line() const;
};

class LevelOutcomes {
 public:
  LevelOutcomes();
  ~LevelOutcomes();
  LevelOutcomes(const LevelOutcomes&) = delete;
  LevelOutcomes& operator=(const LevelOutcomes&) = delete;

  const std::vector<LevelOutcome>& all() const { return outcomes_; }
  // Level scenes loaded (LevelLoaded) since the last outcome; 0 before any outcome.
  int loadsSinceOutcome() const { return loadsSinceOutcome_; }
  // Set by the session: the frame counter and whether lines go to stdout.
  long frame = 0;
  bool print = false;

 private:
  void OnStartLevel();
  void OnLevelWin();
  void OnLevelLose();
  void OnLevelLoaded();
  void Add(bool won);

  std::vector<LevelOutcome> outcomes_;
  float startedAt_ = 0;
  bool running_ = false;  // between StartLevel and its outcome
  int loadsSinceOutcome_ = 0;
};

}  // namespace App
