#include "app/bodyguard/LevelValidator.h"

#include <cstdio>

#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "app/bodyguard/GameSession.h"
#include "engine/core/Find.h"
#include "game/CrowdBehaviourClimb.h"
#include "game/CrowdBehaviourWaiter.h"
#include "game/CrowdBehaviourZigZag.h"
#include "game/CrowdCharacterController.h"
#include "game/Level.h"

namespace App {
namespace {
constexpr int kSeeds = 3;
// Frames after the start at which the fans are counted: spawners fill
// their formations in the first frames of the level.
constexpr int kCountAfter = 5;

SessionSettings Headless(const std::string& assetsDir, std::uint32_t seed) {
  SessionSettings s;
  s.runtime.headless = true;
  s.runtime.render = false;
  s.runtime.seed = seed;
  s.runtime.assetsDir = assetsDir;
  s.runtime.openPreferences = false;  // in memory: the player's progress stays as it is
  return s;
}

FanMix CountFans() {
  FanMix mix;
  for (CrowdCharacterController* fan : Engine::FindObjectsOfType<CrowdCharacterController>()) {
    if (fan->GetComponent<CrowdBehaviourClimb>())
      ++mix.climbers;
    else if (fan->GetComponent<CrowdBehaviourZigZag>())
      ++mix.zigzags;
    else if (fan->GetComponent<CrowdBehaviourWaiter>())
      ++mix.waiters;
    else
      ++mix.chasers;
  }
  return mix;
}

std::string Cell(const LevelRun& r) {
  if (!r.finished) return "no outcome";
  char buf[64];
  if (r.outcome.won)
    std::snprintf(buf, sizeof buf, "won %5.1f s %d/%d", static_cast<double>(r.outcome.seconds),
                  r.outcome.life, r.outcome.maxLife);
  else
    std::snprintf(buf, sizeof buf, "lost %5.1f s", static_cast<double>(r.outcome.seconds));
  return buf;
}
}  // namespace

std::string FanMix::Text() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%d: %d chase %d wait %d zigzag %d climb", total(), chasers,
                waiters, zigzags, climbers);
  return buf;
}

LevelRun LevelValidator::PlayLevel(int level, std::uint32_t seed, bool steer,
                                   const std::string& assetsDir) {
  SessionSettings s = Headless(assetsDir, seed);
  s.level = level;
  s.menus = true;
  s.steer = steer;
  s.levels = 1;
  GameSession session(s);
  LevelRun run;
  if (!session.Begin(run.error)) return run;
  long countAt = -1;
  while (session.Step()) {
    if (countAt < 0) {
      const Level* l = Engine::FindObjectOfType<Level>();
      if (l && l->currentState == Level::ePlaying) countAt = session.frame() + kCountAfter;
    } else if (session.frame() == countAt) {
      run.mix = CountFans();
    }
  }
  const auto& outcomes = session.outcomes()->all();
  run.finished = !outcomes.empty();
  if (run.finished) run.outcome = outcomes.front();
  if (!run.finished && run.error.empty()) run.error = "no outcome";
  return run;
}

int LevelValidator::LevelCount(const std::string& assetsDir, std::string& error) {
  GameSession session(Headless(assetsDir, 1));
  if (!session.Begin(error)) return 0;
  if (!Korvane::Game::IGameManager::IsValid()) {
    error = "the main scene has no game manager";
    return 0;
  }
  const auto* manager = Korvane::Game::IGameManager::Instance();
  switch (manager->sceneConfiguration) {
    case Korvane::Game::IGameManager::eLevelList: {
      const int n = manager->levelSceneList.Length();
      if (n == 0) error = "the game manager's level list is empty";
      return n;
    }
    case Korvane::Game::IGameManager::eSingleLevelLoop: return 1;
    default: error = "the game manager loads no level scenes"; return 0;
  }
}

int LevelValidator::Main(const Engine::CommandLine& cl, const char* program) {
  std::string error;
  const int levels = LevelCount(cl.assetsDir, error);
  if (levels == 0) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
  }
  std::printf("%-6s %-36s", "level", "fans");
  for (int k = 0; k < kSeeds; ++k)
    std::printf(" | seed %-5u player       no input    ", cl.seed + static_cast<unsigned>(k));
  std::printf("\n");
  int bad = 0;
  std::string problems;
  for (int level = 1; level <= levels; ++level) {
    std::string row;
    FanMix mix;
    for (int k = 0; k < kSeeds; ++k) {
      const std::uint32_t seed = cl.seed + static_cast<std::uint32_t>(k);
      const LevelRun player = PlayLevel(level, seed, true, cl.assetsDir);
      const LevelRun alone = PlayLevel(level, seed, false, cl.assetsDir);
      if (player.mix.total() > mix.total()) mix = player.mix;
      char cell[96];
      std::snprintf(cell, sizeof cell, " | %-19s %-16s", Cell(player).c_str(), Cell(alone).c_str());
      row += cell;
      auto note = [&](const std::string& what) {
        ++bad;
        problems += "level " + std::to_string(level) + ", seed " + std::to_string(seed) + ": " +
                    what + "\n";
      };
      if (!player.finished || !player.outcome.won)
        note(player.finished ? "lost by the built-in player"
                             : "no outcome with the built-in player");
      if (!alone.finished)
        note("no outcome with no input");
      else if (alone.outcome.won)
        note("won with no input");
    }
    std::printf("%-6d %-36s%s\n", level, mix.Text().c_str(), row.c_str());
    std::fflush(stdout);
  }
  if (bad) {
    std::printf("\n%d problem(s):\n%s", bad, problems.c_str());
    return 1;
  }
  std::printf("\nall %d levels: won by the built-in player, lost with no input\n", levels);
  return 0;
}

}  // namespace App
