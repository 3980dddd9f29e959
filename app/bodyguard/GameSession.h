// One run of the game as the executable plays it: the runtime, the main
// scene, the level outcomes, and whoever gives the input: the built-in
// player, a recording played back, a person at the window, or nobody.
// The executable, the level validation and the tests all run the game
// through it, so they see the same flow.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "app/bodyguard/FoundObjects.h"
#include "app/bodyguard/LevelOutcomes.h"
#include "engine/runtime/Runtime.h"
#include "game/level/Level.h"

namespace Engine {
class Window;
class InputRecording;
}  // namespace Engine

namespace App {

class CrowdStress;

struct SessionSettings {
  // openPreferences off: the session runs on a fresh store in a temporary
  // folder of its own, removed with the session (or by a later one, if this
  // process is killed first).
  Engine::RuntimeOptions runtime;
  std::string scene;   // empty: the build list's first scene
  int level = 0;       // stored level number to start from; 0 keeps the stored one
  bool menus = false;  // the built-in player taps the menus
  bool steer = false;  // ... and steers the bodyguard
  long levels = -1;    // stop after this many outcomes (-1: no limit)
  // After the last of `levels` outcomes, go on until its end panel has been
  // closed (CONTINUE or RESTART, by the built-in player or a person) and the
  // game has loaded what comes next: the store is left as a person's play
  // leaves it, and the next run starts where that person would.
  bool closeLastPanel = false;
  // With closeLastPanel: draw the frame in which that end panel stands open,
  // the one a headless screenshot shows.
  bool drawLastPanel = false;
  long maxFrames = -1;
  // A level that runs this long in game seconds without an outcome is an
  // error (0: no limit); counted when `levels` is set and in replays, where
  // the recording's own limit, if it states one, replaces this.
  float levelTimeout = 300;
  bool print = false;    // one line per outcome on stdout
  bool overlay = false;  // the F3 debug overlay (window only)
  int crowd = 0;         // fans each level is filled up to (CrowdStress); 0: its own
  Engine::InputRecording* record = nullptr;
  const Engine::InputRecording* replay = nullptr;
};

struct SessionResult {
  int exitCode = 0;
  std::string error;  // what went wrong when exitCode is not 0
  std::vector<LevelOutcome> outcomes;
  long frames = 0;
};

class GameSession {
 public:
  explicit GameSession(SessionSettings settings);
  ~GameSession();

  // Builds the runtime and loads the scene; false (with `error`) when the scene does not load.
  bool Begin(std::string& error);
  // Runs one frame with the session's input; false once the session is over.
  bool Step();
  // Begin, then frames until the session is over.
  SessionResult Run(Engine::Window* window = nullptr);

  // Removes the throwaway stores in `tempDir` whose owner process is gone
  // (killed mid-run); returns how many. Folders of live runs and anything
  // else there stay. Begin calls it before making its own.
  static int RemoveAbandonedRunFolders(const std::string& tempDir);

  Engine::Runtime* runtime() { return runtime_.get(); }
  const LevelOutcomes* outcomes() const { return outcomes_.get(); }
  long frame() const { return frame_; }
  // Why the session stopped early (a level without an outcome), or empty.
  const std::string& error() const { return error_; }
  // True once the frame with the last end panel open has been drawn (drawLastPanel).
  bool drewLastPanel() const { return drewLastPanel_; }
  // The fans alive now when the session fills levels up (crowd), else -1.
  int CrowdFans();

 private:
  bool Done() const;
  bool LevelsPlayed() const;
  // After the last outcome: whether its end panel has closed and what it led to has loaded.
  void FollowLastPanel();
  // The panel a person closes after an outcome: the end-level panel after a
  // win, the lose panel after a loss; null when the level has none.
  Korvane::UI::Panel* EndPanelAfter(bool won);

  SessionSettings settings_;
  std::unique_ptr<Engine::Runtime> runtime_;
  std::unique_ptr<LevelOutcomes> outcomes_;
  std::unique_ptr<class BodyguardBot> bot_;
  Engine::Window* window_ = nullptr;
  long frame_ = 0;
  std::size_t markedOutcomes_ = 0;
  float lastOutcomeAt_ = 0;
  float unstartedFor_ = 0;
  float closeWaitedFor_ = 0;  // unscaled seconds spent waiting for the last end panel to close
  bool closed_ = false;
  bool lastPanelDone_ = false;  // closeLastPanel: nothing more to wait for
  bool drewLastPanel_ = false;
  std::string error_;
  std::string throwawayDir_;
  Engine::Ref<CrowdStress> crowd_;
  FoundObjects<Level> levels_;
  FoundObjects<Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel> startPanels_;
  FoundObjects<Korvane::UI::DefaultLevelMenu::DefaultEndLevelPanel> endPanels_;
  FoundObjects<Korvane::UI::DefaultLevelMenu::DefaultLoseLevelPanel> losePanels_;
};

}  // namespace App
