/*
 * Lets key presses play out a level by moving a small state machine that also follows global
 * events. StartLevel leads to ePlaying, where the win and lose keys raise LevelWin or LevelLose;
 * GoToNextLevel and LevelRestart lead to eFinal, where the reset key reopens the start menu and
 * returns to eWaiting. Update reads just the keys of the current state, so a key pressed in
 * another state does nothing. The callbacks registered in Awake are taken back in OnDestroy with
 * the same pairs of event and method.
 */
#include "Z_External/KorvaneFramework/sample/SampleCanvas.h"

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelNumberPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "engine/core/Find.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Sample {
namespace {
using Korvane::Game::GlobalEventCallback;
using Korvane::Game::GlobalGameEvents;
namespace Events = Korvane::Game::GlobalEvent;
namespace Menu = Korvane::UI::DefaultLevelMenu;
}  // namespace

void SampleCanvas::Awake() {
  GlobalGameEvents::RegisterEvent(
      Events::Game::StartLevel, GlobalEventCallback::Bind(this, &SampleCanvas::Event_OnStartLevel));
  GlobalGameEvents::RegisterEvent(Events::Game::GoToNextLevel,
                                  GlobalEventCallback::Bind(this, &SampleCanvas::Event_Final));
  GlobalGameEvents::RegisterEvent(Events::Game::LevelRestart,
                                  GlobalEventCallback::Bind(this, &SampleCanvas::Event_Final));
  registered_ = true;
}

void SampleCanvas::OnDestroy() {
  // Without a completed Awake there is nothing to take back, and clearing the flag below makes a
  // second call return here.
  if (!registered_) return;
  GlobalGameEvents::UnregisterEvent(
      Events::Game::StartLevel, GlobalEventCallback::Bind(this, &SampleCanvas::Event_OnStartLevel));
  GlobalGameEvents::UnregisterEvent(Events::Game::GoToNextLevel,
                                    GlobalEventCallback::Bind(this, &SampleCanvas::Event_Final));
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelRestart,
                                    GlobalEventCallback::Bind(this, &SampleCanvas::Event_Final));
  registered_ = false;
}

void SampleCanvas::Event_OnStartLevel() {
  currentState = ePlaying;
  // The panel is looked up on first need and kept; the search is repeated while the reference is
  // empty.
  if (!levelPanel_) levelPanel_ = Engine::FindObjectOfType<Menu::DefaultLevelPanel>(true);
  if (levelPanel_) levelPanel_->SetLevelNumber(currentLevelNumber);
  if (updateSlider && isActiveAndEnabled()) StartRoutine(SliderRoutine());
}

// Adds to t the share of updateDuration that the frame took: with a duration of 2 and frames of
// 0.5 seconds, t goes 0.25, 0.5, 0.75, 1 and the loop ends. The step comes before the slider call,
// so the last value sent is 1 or more.
Engine::Routine SampleCanvas::SliderRoutine() {
  float t = 0;
  while (t < 1) {
    t += Engine::Time::deltaTime / updateDuration;
    if (levelPanel_) levelPanel_->UpdateSlider(t);
    co_yield nullptr;
  }
}

void SampleCanvas::Event_Final() { currentState = eFinal; }

void SampleCanvas::Update() {
  using Engine::Input;
  switch (currentState) {
    case ePlaying:
      if (Input::GetKeyDown(winKey)) {
        // The state changes before the dispatch, so a listener that reads currentState sees eWin.
        // With triggerFinishLevelOnWin set, LevelFinished follows in the same frame; otherwise it
        // waits for a second press of the win key.
        currentState = eWin;
        GlobalGameEvents::DispatchEvent(Events::Game::LevelWin, this);
        if (triggerFinishLevelOnWin) {
          currentState = eFinished;
          GlobalGameEvents::DispatchEvent(Events::Game::LevelFinished, this);
        }
      } else if (Input::GetKeyDown(loseKey)) {
        currentState = eLose;
        GlobalGameEvents::DispatchEvent(Events::Game::LevelLose, this);
      }
      break;
    case eWin:
      if (Input::GetKeyDown(winKey)) {
        currentState = eFinished;
        GlobalGameEvents::DispatchEvent(Events::Game::LevelFinished, this);
      }
      break;
    case eFinal:
      if (Input::GetKeyDown(resetKey)) {
        if (levelPanel_) levelPanel_->ForceClosePanel();
        if (auto* start = Engine::FindObjectOfType<Menu::DefaultStartMenuPanel>(true))
          start->Open();
        if (!levelNumberPanel_)
          levelNumberPanel_ = Engine::FindObjectOfType<Menu::DefaultLevelNumberPanel>(true);
        if (levelNumberPanel_) levelNumberPanel_->SetLevelNumber(currentLevelNumber);
        currentState = eWaiting;
      }
      break;
    // eWaiting, eLose and eFinished read no keys: a global event has to move the canvas on, such
    // as LevelRestart after a loss.
    default: break;
  }
}

ENGINE_REGISTER_TYPE(SampleCanvas, "SampleCanvas") {
  // Keys by name, numbered in the order KeyCode counts them.
  // clang-format off
  static const char* const kKeyNames[] = {
      "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
      "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3",
      "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9", "Space", "Return", "Escape",
      "Backspace", "Tab", "Delete", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
      "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "F1",
      "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Plus", "Minus",
      "Equals", "Comma", "Period", "Slash", "KeypadEnter", "GamepadA", "GamepadB", "GamepadX",
      "GamepadY", "GamepadBack", "GamepadStart", "GamepadLeftShoulder", "GamepadRightShoulder",
      "GamepadDpadUp", "GamepadDpadDown", "GamepadDpadLeft", "GamepadDpadRight"};
  // clang-format on
  static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Engine::KeyCode::Count));
  std::vector<std::pair<std::string, int>> keys;
  // A name's index becomes its value: None is 0, A is 1, Z is 26, Alpha0 is 27. The assert above
  // compares counts alone, so a new key must be put at its KeyCode position by hand.
  for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
    keys.emplace_back(kKeyNames[i], static_cast<int>(i));
  Engine::RegisterEnumNames<Engine::KeyCode>(std::move(keys));
  t.Field("winKey", &SampleCanvas::winKey)
      .Field("loseKey", &SampleCanvas::loseKey)
      .Field("resetKey", &SampleCanvas::resetKey)
      .Field("triggerFinishLevelOnWin", &SampleCanvas::triggerFinishLevelOnWin)
      .Field("currentLevelNumber", &SampleCanvas::currentLevelNumber)
      .Field("updateSlider", &SampleCanvas::updateSlider)
      .Field("updateDuration", &SampleCanvas::updateDuration);
}

}  // namespace Korvane::Sample
