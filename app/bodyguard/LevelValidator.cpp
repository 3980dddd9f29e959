/*
 * Plays a range of levels, on several seeds, with the built-in player and with the fixed inputs,
 * and judges the results. Main counts the levels in its own process and makes one job per level,
 * seed and strategy; RunAll forks a child for each, which plays through GameSession and sends its
 * result back as text over a pipe. Table and Problems then work only from the collected plays. A
 * strategy is an index into FixedInput::All(), or -1 for the built-in player, so parent and child
 * rely on that list having the same order.
 */
#include "app/bodyguard/LevelValidator.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <thread>

#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "app/bodyguard/BodyguardBot.h"
#include "app/bodyguard/GameSession.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/crowd/CrowdBehaviourClimb.h"
#include "game/crowd/CrowdBehaviourWaiter.h"
#include "game/crowd/CrowdBehaviourZigZag.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/Level.h"

namespace App {
namespace {
constexpr int kDefaultSeeds = 3;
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

// Each fan is counted once, under the first behaviour that matches: one with both climb and zigzag
// is a climber. A fan with none of the three is a chaser.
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

}  // namespace

std::string FanMix::Text() const { return RangeText({*this}); }

// Each figure's range is taken on its own over all mixes: chaser counts of 10 and 12 read "10-12
// chase", two counts of 10 read "10 chase". The low ends may come from different seeds, so they
// need not add up to the low end of the total.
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

namespace {
// Plays one level to its first outcome in this process. With a fixed input the session's own menus
// and steering stay off and `steer` is not read; otherwise the session makes its own bot.
LevelRun Play(int level, std::uint32_t seed, bool steer, const std::optional<FixedInput>& fixed,
              const std::string& assetsDir) {
  SessionSettings s = Headless(assetsDir, seed);
  s.level = level;
  s.levels = 1;
  // A fixed input's bot is driven here, ahead of each frame as the session
  // drives its own, so that the session needs no notion of strategies.
  std::optional<BodyguardBot> bot;
  if (fixed)
    bot.emplace(*fixed);
  else {
    s.menus = true;
    s.steer = steer;
  }
  GameSession session(s);
  LevelRun run;
  if (!session.Begin(run.error)) return run;
  // -1 until the level is first seen playing, then the frame number to count at: seen at frame 40,
  // the fans are counted at 45. A play that ends sooner leaves the mix at zero, and Table leaves
  // such a mix out of the fans column.
  long countAt = -1;
  for (;;) {
    if (bot) bot->BeforeFrame();
    if (!session.Step()) break;
    if (countAt < 0) {
      const Level* l = Engine::FindObjectOfType<Level>();
      if (l && l->currentState == Level::ePlaying) countAt = session.frame() + kCountAfter;
    } else if (session.frame() == countAt) {
      run.mix = CountFans();
    }
  }
  // The play ends with the level's first outcome: the session stops at once.
  const auto& outcomes = session.outcomes()->all();
  run.finished = !outcomes.empty();
  if (run.finished) run.outcome = outcomes.front();
  // The session may also end with neither an outcome nor an error, for instance when the game asks
  // to quit; the run still needs a reason for Problems to print.
  if (!run.finished && run.error.empty())
    run.error = session.error().empty() ? "no outcome" : session.error();
  return run;
}
}  // namespace

LevelRun LevelValidator::PlayLevel(int level, std::uint32_t seed, bool steer,
                                   const std::string& assetsDir) {
  return Play(level, seed, steer, std::nullopt, assetsDir);
}

LevelRun LevelValidator::PlayLevel(int level, std::uint32_t seed, const FixedInput& input,
                                   const std::string& assetsDir) {
  return Play(level, seed, false, input, assetsDir);
}

// Begin loads the main scene, which brings the game manager with it; no frame is run. On failure
// the result is 0 with `error` set, which Main takes as the end of the validation.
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
    // One scene played over and over counts as a single level to validate.
    case Korvane::Game::IGameManager::eSingleLevelLoop: return 1;
    default: error = "the game manager loads no level scenes"; return 0;
  }
}

namespace {
// One play per child process, several at a time: the engine is one world
// per process, and the plays do not depend on each other.
struct Job {
  // Level, seed and strategy are set before the launch; the run inside is filled in by Collect, or
  // by RunAll when the fork fails.
  LevelPlay play;
  pid_t pid = -1;
  int pipe = -1;
  std::string reply;
};

// One line of eleven numbers, then the error text. %a writes the seconds in hexadecimal, so they
// come back exactly: 27.5 travels as 0x1.b8p+4. The error goes last because it may hold spaces.
std::string Encode(const LevelRun& r) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%d %d %a %d %d %d %d %d %d %d %ld ", r.finished ? 1 : 0,
                r.outcome.won ? 1 : 0, static_cast<double>(r.outcome.seconds), r.outcome.life,
                r.outcome.maxLife, r.outcome.level, r.mix.chasers, r.mix.waiters, r.mix.zigzags,
                r.mix.climbers, r.outcome.frame);
  return buf + r.error;
}

// Reads the fields in the order Encode writes them, so the two must change together. On false `r`
// may be half filled; Collect replaces it.
bool Decode(const std::string& text, LevelRun& r) {
  int finished = 0, won = 0, n = 0;
  double seconds = 0;
  // %n stores how many characters were read and does not add to the return value, so 11 means
  // every number was there and `n` is where the error text begins.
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

LevelRun PlayJob(const LevelPlay& p, const std::string& assetsDir) {
  if (p.strategy < 0) return LevelValidator::PlayLevel(p.level, p.seed, true, assetsDir);
  return LevelValidator::PlayLevel(
      p.level, p.seed, FixedInput::All()[static_cast<std::size_t>(p.strategy)], assetsDir);
}

// Starts the job in a child process and returns at once with the pipe's read end in the job. False
// means no child was started, and the caller has to play the job itself.
bool Launch(Job& job, const std::string& assetsDir) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  // Text still in the buffers would be copied into the child and could come out twice.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  // The child never returns into RunAll: it plays, writes its reply and leaves through _exit,
  // which skips the exit handlers and static destructors it shares with the parent.
  if (pid == 0) {
    ::close(fds[0]);
    const std::string reply = Encode(PlayJob(job.play, assetsDir));
    std::size_t done = 0;
    // write may take only part of the reply, so go on from where it stopped.
    while (done < reply.size()) {
      const ssize_t w = ::write(fds[1], reply.data() + done, reply.size() - done);
      if (w <= 0) break;
      done += static_cast<std::size_t>(w);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent's write end is closed by now, before any further fork, so only this child holds one
  // and the read in Collect ends when the child does.
  job.pid = pid;
  job.pipe = fds[0];
  return true;
}

// Blocks until the child is done. The pipe is drained before the wait: a child whose reply did not
// fit the pipe would otherwise block in write while the parent waited for it to exit.
void Collect(Job& job) {
  char buf[512];
  for (ssize_t n; (n = ::read(job.pipe, buf, sizeof buf)) > 0;)
    job.reply.append(buf, static_cast<std::size_t>(n));
  ::close(job.pipe);
  int status = 0;
  ::waitpid(job.pid, &status, 0);
  // A child that died before replying leaves an empty or cut-off text, which does not decode; its
  // exit status then tells a crash from a quiet end.
  if (!Decode(job.reply, job.play.run)) {
    job.play.run = LevelRun{};
    job.play.run.error = WIFSIGNALED(status)
                             ? "the play crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                             : "the play ended without a result";
  }
}

// The processors this process may run on: a run confined with taskset (or a
// container's CPU set) should not start a play per processor of the machine.
unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // If the call fails or yields no processor, the standard library's count is used; that may be 0
  // when unknown, hence the floor of 1.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// A cap on the plays at a time, for a machine shared with others:
// $BODYGUARD_VALIDATE_JOBS, a whole number from 1; anything else is no cap.
unsigned ParallelPlays() {
  unsigned n = UsableProcessors();
  if (const char* cap = std::getenv("BODYGUARD_VALIDATE_JOBS")) {
    char* end = nullptr;
    const long v = std::strtol(cap, &end, 10);
    // The whole text has to be a number, so "4x" and an empty value are ignored. The cap only
    // lowers the count: on 8 processors, "4" gives 4 and "16" gives 8.
    if (end != cap && *end == 0 && v >= 1) n = std::min(n, static_cast<unsigned>(v));
  }
  return n;
}

// Runs every job, `parallel` at a time; a job that cannot be forked runs here.
void RunAll(std::vector<Job>& jobs, const std::string& assetsDir, unsigned parallel) {
  // `next` is the first job not yet started and `collected` counts those with a result. `running`
  // holds job indices in starting order, and the oldest is waited for first even if a later one is
  // already done; that one's reply waits in its pipe.
  std::size_t next = 0, collected = 0;
  std::vector<std::size_t> running;
  while (collected < jobs.size()) {
    while (next < jobs.size() && running.size() < parallel) {
      Job& job = jobs[next];
      if (Launch(job, assetsDir))
        running.push_back(next);
      else {
        // This play holds up the loop until it ends. It counts as collected at once, since there
        // is no child to wait for.
        job.play.run = PlayJob(job.play, assetsDir);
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

namespace {
std::string Strategy(int strategy) {
  return strategy < 0 ? "the built-in player"
                      : "fixed input \"" +
                            FixedInput::All()[static_cast<std::size_t>(strategy)].Name() + "\"";
}

std::string Fixed(double v, const char* format) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}
}  // namespace

// The verdict on the plays, one line per failure. A play without an outcome is a problem under any
// strategy; beyond that the built-in player has to win and a fixed input has to lose.
std::vector<std::string> LevelValidator::Problems(const std::vector<LevelPlay>& plays) {
  std::vector<std::string> problems;
  for (const LevelPlay& p : plays) {
    auto note = [&](const std::string& what) {
      problems.push_back("level " + std::to_string(p.level) + ", seed " + std::to_string(p.seed) +
                         ": " + what);
    };
    if (!p.run.finished) {
      note("no outcome with " + Strategy(p.strategy) + " (" + p.run.error + ")");
      continue;
    }
    if (p.strategy < 0) {
      if (!p.run.outcome.won) note("lost by the built-in player");
      continue;
    }
    if (!p.run.outcome.won) continue;
    // Nobody at the stick must lose every level, the tutorials too; a
    // steady stick may win a tutorial.
    const bool noTouch =
        FixedInput::All()[static_cast<std::size_t>(p.strategy)].kind == FixedInput::eNone;
    // The tutorial allowance covers the sweeps as well as the held directions: such a win is
    // accepted up to level kTutorialLevels and noted from the next level on.
    if (noTouch || p.level > kTutorialLevels) note("won with " + Strategy(p.strategy));
  }
  return problems;
}

// Gathers all rows before printing any, because the width of the fans column depends on the
// longest text in it.
std::string LevelValidator::Table(const std::vector<LevelPlay>& plays, int first, int last,
                                  int seeds) {
  const std::vector<FixedInput> inputs = FixedInput::All();
  // Wide enough for the longest input name, such as "sweep 2s".
  constexpr int kFixedWidth = 8;
  struct Row {
    int level;
    std::string fans, player;
    std::vector<std::string> cells;
  };
  std::vector<Row> rows;
  for (int level = first; level <= last; ++level) {
    std::vector<FanMix> mixes;  // one per seed whose play got as far as counting
    // A least life of -1 means no seed won yet, so a win with 0 life left is still told apart from
    // no win.
    int playerWins = 0, playerPlays = 0, leastLife = -1, maxLife = 0;
    // These three run parallel to `inputs`, with one slot per fixed input, summed over the seeds.
    std::vector<int> wins(inputs.size(), 0), finished(inputs.size(), 0);
    std::vector<float> longest(inputs.size(), 0);
    for (const LevelPlay& p : plays) {
      if (p.level != level) continue;
      if (p.strategy < 0) {
        ++playerPlays;
        if (p.run.mix.total() > 0) mixes.push_back(p.run.mix);
        if (p.run.finished && p.run.outcome.won) {
          ++playerWins;
          leastLife = leastLife < 0 ? p.run.outcome.life : std::min(leastLife, p.run.outcome.life);
          maxLife = p.run.outcome.maxLife;
        }
        continue;
      }
      const auto k = static_cast<std::size_t>(p.strategy);
      // An unfinished play counts neither as a win nor as a loss; if no seed finished, the cell
      // shows "-".
      if (k >= inputs.size() || !p.run.finished) continue;
      ++finished[k];
      if (p.run.outcome.won)
        ++wins[k];
      else
        longest[k] = std::max(longest[k], p.run.outcome.seconds);
    }
    Row row{level,
            FanMix::RangeText(mixes),
            std::to_string(playerWins) + "/" + std::to_string(playerPlays) + " won",
            {}};
    if (leastLife >= 0)
      row.player += " " + std::to_string(leastLife) + "/" + std::to_string(maxLife);
    // One win is enough to take the cell: a win on one of 3 seeds shows "WON 1/3", out of the
    // seeds asked for. With losses only, after 38.2 and 41.5 s, it shows "41.5".
    for (std::size_t k = 0; k < inputs.size(); ++k)
      row.cells.push_back(wins[k] > 0
                              ? "WON " + std::to_string(wins[k]) + "/" + std::to_string(seeds)
                          : finished[k] > 0 ? Fixed(longest[k], "%.1f")
                                            : "-");
    rows.push_back(std::move(row));
  }
  const std::string fansTitle = "fans (as the seeds drew them)";
  std::size_t fansWidth = fansTitle.size();
  for (const Row& r : rows) fansWidth = std::max(fansWidth, r.fans.size());
  const int fw = static_cast<int>(fansWidth);
  std::string out;
  char buf[256];
  std::snprintf(buf, sizeof buf, "%-5s %-*s %-14s", "level", fw, fansTitle.c_str(), "player");
  out += buf;
  for (const FixedInput& in : inputs) {
    std::snprintf(buf, sizeof buf, " %*s", kFixedWidth, in.Name().c_str());
    out += buf;
  }
  out += "\n";
  for (const Row& r : rows) {
    // The same widths as in the title line, so the columns line up; `*` takes the fans column's
    // width from `fw`.
    std::snprintf(buf, sizeof buf, "%-5d %-*s %-14s", r.level, fw, r.fans.c_str(),
                  r.player.c_str());
    out += buf;
    for (const std::string& cell : r.cells) {
      std::snprintf(buf, sizeof buf, " %*s", kFixedWidth, cell.c_str());
      out += buf;
    }
    out += "\n";
  }
  return out;
}

namespace {
// $BODYGUARD_VALIDATE_INPUTS ("player,N,sweep 2s") plays only the inputs
// named, the built-in player being "player"; unset, every one.
bool Wanted(int strategy) {
  const char* only = std::getenv("BODYGUARD_VALIDATE_INPUTS");
  if (!only || !*only) return true;
  const std::string name =
      strategy < 0 ? "player" : FixedInput::All()[static_cast<std::size_t>(strategy)].Name();
  // Commas around both the list and the name make only whole names match: "N" is not found in
  // "NE,NW". Spaces count, so "player, N" does not select N.
  const std::string list = std::string(",") + only + ",";
  return list.find("," + name + ",") != std::string::npos;
}
}  // namespace

int LevelValidator::Main(const CommandLine& cl, const char* program) {
  // The table is the output; the game's own chatter stays out of it.
  Engine::Debug::SetQuiet(true);
  // Every play starts the same game, with the same warnings (no haptics on a
  // desktop): each is shown once. The plays are forked after the first
  // session, so they know what it has shown already.
  static std::set<std::string> shownWarnings;
  // insert reports true only for a message not yet in the set, so a repeated warning gives false.
  // The set is static so that the lambda can use it without a capture and it outlives this call.
  Engine::Debug::SetSink([](const Engine::LogEntry& e) {
    return e.type != Engine::LogType::Warning || shownWarnings.insert(e.message).second;
  });
  std::string error;
  const int levels = LevelCount(cl.assetsDir, error);
  if (levels == 0) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
  }
  const int seeds = cl.seeds.value_or(kDefaultSeeds);
  // $BODYGUARD_VALIDATE_LEVELS ("7" or "3-9") narrows the sweep while a
  // level is being tuned; the verdict then covers those levels only.
  int first = 1, last = levels;
  if (const char* only = std::getenv("BODYGUARD_VALIDATE_LEVELS")) {
    int a = 0, b = 0;
    // `n` is 1 for "7" and 2 for "3-9".
    const int n = std::sscanf(only, "%d-%d", &a, &b);
    if (n >= 1 && a >= 1 && a <= levels) {
      first = a;
      // With 7 levels "3-9" becomes 3 to 7, and "5-2" becomes level 5 alone. A first number
      // outside the levels leaves the full sweep in place.
      last = n == 2 && b >= a ? std::min(b, levels) : a;
    }
  }
  const int strategies = static_cast<int>(FixedInput::All().size());
  std::vector<Job> jobs;
  // With 3 seeds and the 11 fixed inputs this makes 36 plays per level: 12 strategies on each
  // seed.
  for (int level = first; level <= last; ++level)
    for (int k = 0; k < seeds; ++k)
      for (int strategy = -1; strategy < strategies; ++strategy) {
        if (!Wanted(strategy)) continue;
        Job job;
        job.play.level = level;
        // Seeds run on from the given one: 7 with 3 seeds plays 7, 8 and 9.
        job.play.seed = cl.seed + static_cast<std::uint32_t>(k);
        job.play.strategy = strategy;
        jobs.push_back(job);
      }
  const unsigned parallel = ParallelPlays();
  RunAll(jobs, cl.assetsDir, parallel);

  std::vector<LevelPlay> plays;
  // The plays are taken in job order, whichever child finished first, so the problems are listed
  // by level, then seed, then strategy.
  for (const Job& job : jobs) plays.push_back(job.play);
  const std::string lastSeed =
      std::to_string(static_cast<unsigned long>(cl.seed) + static_cast<unsigned long>(seeds) - 1);
  std::printf("levels %d-%d, seeds %u-%s, %u plays at a time\n", first, last, cl.seed,
              lastSeed.c_str(), parallel);
  std::printf(
      "player: seeds won, least life left over the won seeds; fixed inputs after the start\n"
      "tap: none (no touch), the stick held N (along the carpet) ... NW, swept left and right\n"
      "every 2 s / 4 s: the longest time a losing play lasted (game seconds), or WON k/n\n\n");
  std::printf("%s", Table(plays, first, last, seeds).c_str());
  std::fflush(stdout);
  const std::vector<std::string> problems = Problems(plays);
  // The exit status carries the verdict too: 1 if there is any problem, 0 if there is none.
  if (!problems.empty()) {
    std::printf("\n%zu problem(s):\n", problems.size());
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    return 1;
  }
  std::printf(
      "\nlevels %d-%d: won by the built-in player on every seed; no fixed input wins from "
      "level %d on\n",
      first, last, kTutorialLevels + 1);
  return 0;
}

}  // namespace App
