#include "app/bodyguard/GameSession.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "Z_External/KorvaneFramework/core/LevelNumber.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "app/bodyguard/BodyguardBot.h"
#include "app/bodyguard/CrowdStress.h"
#include "app/bodyguard/DebugOverlay.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/InputRecording.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneManager.h"
#include "game/level/BodyguardGameManager.h"
#include "game/level/Level.h"

namespace App {
namespace {
// Seconds of play a loaded level may wait with nothing there to start it.
constexpr float kUnstartedLimit = 20;
// Seconds the built-in player may take to close the last end panel: it
// opens within a second of the outcome and is tapped as soon as it is open.
constexpr float kCloseLimit = 30;

// A throwaway store's folder: this prefix, the owner's pid, a dash and
// mkdtemp's six characters.
constexpr std::string_view kRunFolderPrefix = "bodyguard-run-";

// The owner's pid if `name` is a run folder's name, else 0.
long RunFolderOwner(const std::string& name) {
  if (name.rfind(kRunFolderPrefix, 0) != 0) return 0;
  const std::string rest = name.substr(kRunFolderPrefix.size());
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos || dash > 9 || rest.size() != dash + 7) return 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto alnum = [&](char c) { return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!std::all_of(rest.begin(), rest.begin() + static_cast<long>(dash), digit) ||
      !std::all_of(rest.begin() + static_cast<long>(dash) + 1, rest.end(), alnum))
    return 0;
  return std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
}

bool StandsOpen(const Korvane::UI::Panel* p) {
  return p && p->CurrentState() == Korvane::UI::Panel::eOpenned &&
         p->sceneObject()->activeInHierarchy();
}
}  // namespace

Korvane::UI::Panel* GameSession::EndPanelAfter(bool won) {
  if (won) return endPanels_.First(true);
  return losePanels_.First(true);
}

GameSession::GameSession(SessionSettings settings) : settings_(std::move(settings)) {}

GameSession::~GameSession() {
  // The bus entries and the bot go before the world they look at.
  bot_.reset();
  outcomes_.reset();
  runtime_.reset();
  if (!throwawayDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(throwawayDir_, ec);
  }
}

int GameSession::RemoveAbandonedRunFolders(const std::string& tempDir) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  fs::directory_iterator it(tempDir, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const long pid = RunFolderOwner(it->path().filename().string());
    if (pid <= 0 || pid == ::getpid()) continue;
    std::error_code statError;
    if (!fs::is_directory(it->symlink_status(statError)) || statError) continue;
    // Only an owner that is gone for sure: a live run is still using its store.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    if (fs::remove_all(it->path(), removeError) != static_cast<std::uintmax_t>(-1)) ++removed;
  }
  return removed;
}

bool GameSession::Begin(std::string& error) {
  if (!settings_.runtime.openPreferences) {
    // A store of its own that goes with the session: the game saves as it
    // always does, and the player's progress is neither read nor changed.
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    RemoveAbandonedRunFolders(temp.string());
    // The owner's pid in the name tells a later run whether the folder is abandoned.
    std::string pattern =
        (temp / (std::string(kRunFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      error = "cannot make a temporary data folder in " +
              std::filesystem::temp_directory_path().string() + ": " + std::strerror(errno);
      return false;
    }
    throwawayDir_ = pattern;
    settings_.runtime.dataDir = throwawayDir_;
    settings_.runtime.openPreferences = true;
  }
  runtime_ = std::make_unique<Engine::Runtime>(settings_.runtime);
  // Every session starts like a fresh process: the start menu shows in its first level.
  Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel::ResetFirstTime();
  if (settings_.level > 0) {
    Engine::PlayerPrefs::SetInt(BodyguardGameManager::levelPrefsKey, settings_.level);
    Engine::PlayerPrefs::Save();
  }
  if (settings_.record) {
    settings_.record->seed = settings_.runtime.seed;
    // The level the game will play: a stored number out of range is
    // repaired on read, and the recording must hold one it can load.
    settings_.record->level = Korvane::Game::LevelNumber::Clamp(
        Engine::PlayerPrefs::GetInt(BodyguardGameManager::levelPrefsKey, 1));
    settings_.record->width = settings_.runtime.width;
    settings_.record->height = settings_.runtime.height;
    settings_.record->frameTime = settings_.runtime.frameTime;
    // A run that counts outcomes is held to the level limit; one that does
    // not (a person at the window) may dwell anywhere, and its replay too.
    settings_.record->levelTimeLimit =
        settings_.levels >= 0 && settings_.levelTimeout > 0 ? settings_.levelTimeout : 0;
  }
  // A replay is held to the limit its run had; without one stated, to the
  // same as a run counting outcomes: a recording with a huge frame count
  // would otherwise never end.
  if (settings_.replay && settings_.replay->levelTimeLimit >= 0)
    settings_.levelTimeout = settings_.replay->levelTimeLimit;
  outcomes_ = std::make_unique<LevelOutcomes>();
  outcomes_->print = settings_.print;
  if (settings_.menus && !settings_.replay) bot_ = std::make_unique<BodyguardBot>(settings_.steer);

  const std::string scene =
      settings_.scene.empty() ? Engine::SceneManager::GetScenePathByBuildIndex(0) : settings_.scene;
  if (scene.empty()) {
    error = "the build list (assets/build.json) names no main scene";
    return false;
  }
  if (!Engine::SceneManager::LoadScene(scene, Engine::LoadSceneMode::Single)) {
    error = "scene '" + scene + "' did not load (see the error above)";
    return false;
  }
  if (settings_.overlay) DebugOverlay::Create();
  if (settings_.crowd > 0) crowd_ = CrowdStress::Create(settings_.crowd);
  return true;
}

int GameSession::CrowdFans() { return crowd_ ? crowd_->FanCount() : -1; }

bool GameSession::LevelsPlayed() const {
  return settings_.levels >= 0 && static_cast<long>(outcomes_->all().size()) >= settings_.levels;
}

bool GameSession::Done() const {
  if (closed_ || !error_.empty() || Engine::Application::quitRequested()) return true;
  if (LevelsPlayed() && (!settings_.closeLastPanel || lastPanelDone_)) return true;
  if (settings_.replay && frame_ >= settings_.replay->frameCount()) return true;
  return settings_.maxFrames >= 0 && frame_ >= settings_.maxFrames;
}

bool GameSession::Step() {
  if (Done()) return false;
  float dt = settings_.runtime.frameTime;
  if (window_ && !window_->Pump(!settings_.replay)) {
    closed_ = true;
    return false;
  }
  if (settings_.replay) {
    settings_.replay->Inject(frame_);
    dt = settings_.replay->FrameTime(frame_);
    if (window_) window_->Pace();
  } else {
    if (bot_) bot_->BeforeFrame();
    if (window_) dt = window_->Pace();
  }
  outcomes_->frame = frame_;
  // Headless runs draw only what is looked at: here the frames until the
  // last end panel stands open, the last of which is kept for the screenshot.
  const bool draw = settings_.drawLastPanel && settings_.closeLastPanel && LevelsPlayed() &&
                    !drewLastPanel_ && !lastPanelDone_;
  const bool rendering = runtime_->options().render;
  if (draw) runtime_->SetRender(true);
  runtime_->Frame(dt);
  if (draw) {
    runtime_->SetRender(rendering);
    drewLastPanel_ = StandsOpen(EndPanelAfter(outcomes_->all().back().won));
  }
  if (window_) window_->Present();
  if (settings_.record) {
    settings_.record->Capture();
    for (; markedOutcomes_ < outcomes_->all().size(); ++markedOutcomes_)
      settings_.record->AddMark(outcomes_->all()[markedOutcomes_].Line());
  }
  ++frame_;
  if (!outcomes_->all().empty() && outcomes_->all().back().frame == frame_ - 1)
    lastOutcomeAt_ = Engine::Time::time;
  if (settings_.closeLastPanel && LevelsPlayed()) {
    FollowLastPanel();
    return !Done();
  }
  // A level scene that loaded while nothing is there to start it (no start
  // menu showing): say so early rather than wait out the timeout.
  if (settings_.levels >= 0 && settings_.levelTimeout > 0 && error_.empty()) {
    const Level* level = levels_.First();
    const bool menu = !startPanels_.All().empty();
    unstartedFor_ = level && level->currentState == Level::eWaiting && !menu
                        ? unstartedFor_ + Engine::Time::unscaledDeltaTime
                        : 0;
    if (unstartedFor_ > kUnstartedLimit) {
      const int n = Korvane::Game::LevelNumber::Clamp(
          Engine::PlayerPrefs::GetInt(BodyguardGameManager::levelPrefsKey, 1));
      error_ = "level " + std::to_string(n) +
               ": its scene loaded but nothing started it (no start menu showing, nobody "
               "dispatched StartLevel); the level scene needs a start menu of its own";
    }
  }
  // A level nobody can end (no level in the scene, a star stuck on her way)
  // would run for ever headless.
  if ((settings_.levels >= 0 || settings_.replay) && settings_.levelTimeout > 0 && error_.empty() &&
      Engine::Time::time - lastOutcomeAt_ > settings_.levelTimeout) {
    const int level = Korvane::Game::LevelNumber::Clamp(
        Engine::PlayerPrefs::GetInt(BodyguardGameManager::levelPrefsKey, 1));
    char buf[320];
    if (settings_.replay)
      std::snprintf(buf, sizeof buf,
                    "level %d: no outcome after %g s of play in the replay (frame %ld of %ld "
                    "recorded; a 'limit' line in the recording sets the limit, 'limit 0' lifts it)",
                    level, static_cast<double>(settings_.levelTimeout), frame_,
                    settings_.replay->frameCount());
    else
      std::snprintf(buf, sizeof buf, "level %d: no outcome after %.0f s of play", level,
                    static_cast<double>(settings_.levelTimeout));
    error_ = buf;
  }
  return !Done();
}

void GameSession::FollowLastPanel() {
  if (lastPanelDone_ || !error_.empty()) return;
  const LevelOutcome& last = outcomes_->all().back();
  // CONTINUE or RESTART has taken effect once the next level or the fresh
  // copy of this one has loaded; the level number is saved by then.
  if (outcomes_->loadsSinceOutcome() > 0) {
    lastPanelDone_ = true;
    return;
  }
  // A scene with no panel to close, or no game manager to move on, ends
  // with its outcome.
  if (!Korvane::Game::IGameManager::IsValid() || !EndPanelAfter(last.won)) {
    lastPanelDone_ = true;
    return;
  }
  // A person takes the time they like; the built-in player taps at once.
  if (!bot_) return;
  closeWaitedFor_ += Engine::Time::unscaledDeltaTime;
  if (closeWaitedFor_ > kCloseLimit) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "level %d: the %s panel did not lead on within %.0f s of the outcome (nothing "
                  "to tap on it, or nothing loaded after it)",
                  last.level, last.won ? "end-level" : "lose", static_cast<double>(kCloseLimit));
    error_ = buf;
  }
}

SessionResult GameSession::Run(Engine::Window* window) {
  SessionResult result;
  window_ = window;
  if (!Begin(result.error)) {
    result.exitCode = 1;
    return result;
  }
  while (Step()) {
  }
  result.outcomes = outcomes_->all();
  result.frames = frame_;
  if (!error_.empty()) {
    result.exitCode = 1;
    result.error = error_;
  } else if (settings_.levels >= 0 && !closed_ && !Engine::Application::quitRequested() &&
             static_cast<long>(result.outcomes.size()) < settings_.levels && !settings_.replay) {
    result.exitCode = 1;
    result.error = "stopped after " + std::to_string(frame_) + " frames with " +
                   std::to_string(result.outcomes.size()) + " of " +
                   std::to_string(settings_.levels) + " level outcomes";
  } else {
    result.exitCode = Engine::Application::exitCode();
  }
  return result;
}

}  // namespace App
