// The level scenes of a game manager in list mode, and how an index past
// either end is brought back into the list.
#pragma once

#include <string>
#include <vector>

namespace Korvane::Game {

class LevelList {
 public:
  enum EIndexLimit { eClamp = 0, eMod = 1, eNone = 2 };

  EIndexLimit indexLimitManagement = eMod;
  std::vector<std::string> levelSceneList;

  int Length() const { return static_cast<int>(levelSceneList.size()); }
  int GetIndex(int index) const;
  // The name at GetIndex(index); empty, with an error, when there is none.
  std::string GetSceneName(int index) const;
};

}  // namespace Korvane::Game
