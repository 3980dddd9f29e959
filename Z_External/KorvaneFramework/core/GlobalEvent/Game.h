// The game-flow events of the bus.
#pragma once

#include "Z_External/KorvaneFramework/core/GlobalEvent/GlobalEventStruct.h"

namespace Korvane::Game::GlobalEvent {

// Defines the steps of the game flow as shared constants for the event bus, which tells them apart
// by number and name together. IGameManager subscribes to StartGame, StartLevel, LevelRestart,
// GoToNextLevel and LevelLoaded. It also raises LevelLoaded itself, and StartGame and StartLevel
// when its switches ask for them.
struct Game {
  static inline const GlobalEventStruct StartGame{256, "StartGame"};
  static inline const GlobalEventStruct StartLevel{257, "StartLevel"};
  static inline const GlobalEventStruct LevelLoaded{300, "LevelLoaded"};
  static inline const GlobalEventStruct LevelLose{301, "LevelLose"};
  static inline const GlobalEventStruct LevelWin{302, "LevelWin"};
  static inline const GlobalEventStruct LevelFinished{303, "LevelFinished"};
  static inline const GlobalEventStruct LevelSkipped{304, "LevelSkipped"};
  static inline const GlobalEventStruct LevelRestart{305, "LevelRestart"};
  static inline const GlobalEventStruct GoToNextLevel{1000, "GoToNextLevel"};
  static inline const GlobalEventStruct GoBackToMainMenu{1001, "GoBackToMainMenu"};
};

}  // namespace Korvane::Game::GlobalEvent
