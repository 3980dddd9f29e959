#include "app/bodyguard/LevelValidator.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <thread>

#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "app/bodyguard/GameSession.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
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
  s.runtime.openPreferences = false;  // a store of its own: the player's progress stays as it is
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

std::string FanMix::Text() const { return RangeText({*this}); }

std::string FanMix::RangeText(const std::vector<FanMix>& mixes) {
  if (mixes.empty()) return "0";
  auto span = [&](auto count) {
    int lo = count(mixes.front()), hi = lo;
    for (const FanMix& m : mixes) {
      lo = std::min(lo, count(m));
      hi = std::max(hi, count(m));
    }
    return lo == hi ? std::to_string(lo) : std::to_string(lo) + "-" + std::to_string(hi);
  };
  auto field = [&](int FanMix::*count, const char* what) {
    return span([count](const FanMix& m) { return m.*count; }) + " " + what;
  };
  return span([](const FanMix& m) { return m.total(); }) + ": " + field(&FanMix::chasers, "chase") +
         " " + field(&FanMix::waiters, "wait") + " " + field(&FanMix::zigzags, "zigzag") + " " +
         field(&FanMix::climbers, "climb");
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

namespace {
// One play per child process, several at a time: the engine is one world
// per process, and the plays do not depend on each other.
struct Job {
  int level = 0;
  std::uint32_t seed = 1;
  bool steer = false;
  LevelRun run;
  pid_t pid = -1;
  int pipe = -1;
  std::string reply;
};

std::string Encode(const LevelRun& r) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%d %d %a %d %d %d %d %d %d %d %ld ", r.finished ? 1 : 0,
                r.outcome.won ? 1 : 0, static_cast<double>(r.outcome.seconds), r.outcome.life,
                r.outcome.maxLife, r.outcome.level, r.mix.chasers, r.mix.waiters, r.mix.zigzags,
                r.mix.climbers, r.outcome.frame);
  return buf + r.error;
}

bool Decode(const std::string& text, LevelRun& r) {
  int finished = 0, won = 0, n = 0;
  double seconds = 0;
  if (std::sscanf(text.c_str(), "%d %d %la %d %d %d %d %d %d %d %ld %n", &finished, &won, &seconds,
                  &r.outcome.life, &r.outcome.maxLife, &r.outcome.level, &r.mix.chasers,
                  &r.mix.waiters, &r.mix.zigzags, &r.mix.climbers, &r.outcome.frame, &n) < 11)
    return false;
  r.finished = finished != 0;
  r.outcome.won = won != 0;
  r.outcome.seconds = static_cast<float>(seconds);
  r.error = text.substr(static_cast<std::size_t>(n));
  return true;
}

bool Launch(Job& job, const std::string& assetsDir) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    const std::string reply =
        Encode(LevelValidator::PlayLevel(job.level, job.seed, job.steer, assetsDir));
    std::size_t done = 0;
    while (done < reply.size()) {
      const ssize_t w = ::write(fds[1], reply.data() + done, reply.size() - done);
      if (w <= 0) break;
      done += static_cast<std::size_t>(w);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  job.pid = pid;
  job.pipe = fds[0];
  return true;
}

void Collect(Job& job) {
  char buf[512];
  for (ssize_t n; (n = ::read(job.pipe, buf, sizeof buf)) > 0;)
    job.reply.append(buf, static_cast<std::size_t>(n));
  ::close(job.pipe);
  int status = 0;
  ::waitpid(job.pid, &status, 0);
  if (!Decode(job.reply, job.run)) {
    job.run = LevelRun{};
    job.run.error = WIFSIGNALED(status)
                        ? "the play crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                        : "the play ended without a result";
  }
}

// The processors this process may run on: a run confined with taskset (or a
// container's CPU set) should not start a play per processor of the machine.
unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// Runs every job, `parallel` at a time; a job that cannot be forked runs here.
void RunAll(std::vector<Job>& jobs, const std::string& assetsDir, unsigned parallel) {
  std::size_t next = 0, collected = 0;
  std::vector<std::size_t> running;
  while (collected < jobs.size()) {
    while (next < jobs.size() && running.size() < parallel) {
      Job& job = jobs[next];
      if (Launch(job, assetsDir))
        running.push_back(next);
      else {
        job.run = LevelValidator::PlayLevel(job.level, job.seed, job.steer, assetsDir);
        ++collected;
      }
      ++next;
    }
    if (running.empty()) continue;
    Collect(jobs[running.front()]);
    running.erase(running.begin());
    ++collected;
  }
}
}  // namespace

int LevelValidator::Main(const Engine::CommandLine& cl, const char* program) {
  // The table is the output; the game's own chatter stays out of it.
  Engine::Debug::SetQuiet(true);
  // Every play starts the same game, with the same warnings (no haptics on a
  // desktop): each is shown once. The plays are forked after the first
  // session, so they know what it has shown already.
  static std::set<std::string> shownWarnings;
  Engine::Debug::SetSink([](const Engine::LogEntry& e) {
    return e.type != Engine::LogType::Warning || shownWarnings.insert(e.message).second;
  });
  std::string error;
  const int levels = LevelCount(cl.assetsDir, error);
  if (levels == 0) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
  }
  std::vector<Job> jobs;
  for (int level = 1; level <= levels; ++level)
    for (int k = 0; k < kSeeds; ++k)
      for (bool steer : {true, false}) {
        Job job;
        job.level = level;
        job.seed = cl.seed + static_cast<std::uint32_t>(k);
        job.steer = steer;
        jobs.push_back(job);
      }
  RunAll(jobs, cl.assetsDir, UsableProcessors());

  std::printf("%-6s %-44s", "level", "fans (as the seeds drew them)");
  for (int k = 0; k < kSeeds; ++k)
    std::printf(" | %-19s %-16s",
                ("seed " + std::to_string(cl.seed + static_cast<unsigned>(k)) + ": player").c_str(),
                "no input");
  std::printf("\n");
  int bad = 0;
  std::string problems;
  std::size_t j = 0;
  for (int level = 1; level <= levels; ++level) {
    std::string row;
    std::vector<FanMix> mixes;  // one per seed whose play got as far as counting
    for (int k = 0; k < kSeeds; ++k, j += 2) {
      const LevelRun& player = jobs[j].run;
      const LevelRun& alone = jobs[j + 1].run;
      const std::uint32_t seed = jobs[j].seed;
      if (player.mix.total() > 0) mixes.push_back(player.mix);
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
                             : "no outcome with the built-in player (" + player.error + ")");
      if (!alone.finished)
        note("no outcome with no input (" + alone.error + ")");
      else if (alone.outcome.won)
        note("won with no input");
    }
    std::printf("%-6d %-44s%s\n", level, FanMix::RangeText(mixes).c_str(), row.c_str());
  }
  std::fflush(stdout);
  if (bad) {
    std::printf("\n%d problem(s):\n%s", bad, problems.c_str());
    return 1;
  }
  std::printf("\nall %d levels: won by the built-in player, lost with no input\n", levels);
  return 0;
}

}  // namespace App
