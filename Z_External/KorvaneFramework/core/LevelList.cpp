/*
 * Maps a level index to a scene name in two steps: GetIndex applies the limit rule, then
 * GetSceneName checks the result against the list.
 */
#include "Z_External/KorvaneFramework/core/LevelList.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Game {

ENGINE_REGISTER_TYPE(LevelList, "LevelList") {
  Engine::RegisterEnumNames<LevelList::EIndexLimit>({{"eClamp", 0}, {"eMod", 1}, {"eNone", 2}});
  t.Field("indexLimitManagement", &LevelList::indexLimitManagement)
      .Field("levelSceneList", &LevelList::levelSceneList);
}

// With three scenes, index 4 becomes 2 under eClamp and 1 under eMod; -1 becomes 0 under eClamp
// but stays -1 under eMod.
int LevelList::GetIndex(int index) const {
  switch (indexLimitManagement) {
    // std::clamp needs its lower bound no greater than the upper, which an empty list (0 and -1)
    // would break.
    case eClamp: return Length() == 0 ? index : std::clamp(index, 0, Length() - 1);
    // The remainder keeps the sign of the index; an empty list has no remainder.
    case eMod: return Length() == 0 ? index : index % Length();
    case eNone: break;
  }
  return index;
}

std::string LevelList::GetSceneName(int index) const {
  const int i = GetIndex(index);
  if (i < 0 || i >= Length()) {
    Log::LogMsg(Log::eError, "LevelList",
                "No level scene for index " + std::to_string(index) + " (" +
                    std::to_string(Length()) + " scenes in the list)");
    return {};
  }
  return levelSceneList[static_cast<std::size_t>(i)];
}

}  // namespace Korvane::Game
