// The default level menus on a keyboard, a game controller and a phone's
// Back key, and their answer to the application's pause. One in the
// persistent scene serves the menus of every level.
//
// - "Cancel" (Escape or Back, the pad's B or Back) closes an open settings
//   menu; on the start menu it quits the game; anywhere else it presses the
//   settings button that shows, which opens the settings menu (and so pauses
//   a level).
// - "Submit" (Enter, Space, the pad's A or Start) presses the main button of
//   the panel that shows: the settings menu's close button, then the lose
//   panel's restart, the win panel's continue, the start menu's start.
// - When the application pauses during a level (the window lost its focus,
//   was minimised, the phone went to another app), the settings menu opens
//   as the pause menu, so the level waits for the player to close it.
// Buttons are pressed as a finger presses them: only when they show and
// take presses.
#pragma once

#include "Z_External/KorvaneFramework/core/SingleBehavior.h"

namespace Korvane::UI::DefaultLevelMenu {

class DefaultMenuControls : public Korvane::Utils::SingleBehavior<DefaultMenuControls> {
 public:
  bool quitFromStartMenu = true;
  bool openSettingsOnApplicationPause = true;

  void Update() override;
  void OnApplicationPause(bool paused) override;

  // What the two buttons do now; false when nothing answered.
  bool Cancel();
  bool Submit();
  // Presses the settings button that shows; false when none does.
  static bool OpenSettings();
  // A level is under way: its in-level panel shows and no end panel does.
  static bool LevelInProgress();
};

}  // namespace Korvane::UI::DefaultLevelMenu
