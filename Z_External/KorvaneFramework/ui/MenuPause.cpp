/*
 * Keeps one program-wide list of holders and stops game time while the list is not empty.
 */
#include "Z_External/KorvaneFramework/ui/MenuPause.h"

#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace Korvane::UI {
namespace {
struct State {
  std::vector<int> holders;  // instance ids: nothing to dangle
  float scaleBefore = 1;
};
State& S() {
  static State state;
  return state;
}
}  // namespace

void MenuPause::Hold(const Engine::Object* holder) {
  State& s = S();
  if (!holder || IsHeldBy(holder)) return;
  if (s.holders.empty()) {
    // Saved by the first holder only, since a second would save the 0 set below. At scale 0.5, A
    // and then B hold: A's release leaves 0, B's brings back 0.5.
    s.scaleBefore = Engine::Time::timeScale;
    Engine::Time::timeScale = 0;
  }
  s.holders.push_back(holder->GetInstanceID());
}

void MenuPause::Release(const Engine::Object* holder) {
  State& s = S();
  if (!holder) return;
  auto it = std::find(s.holders.begin(), s.holders.end(), holder->GetInstanceID());
  // A holder not in the list must stop here; with the list empty, the last line would write an old
  // saved scale over the current one.
  if (it == s.holders.end()) return;
  s.holders.erase(it);
  if (s.holders.empty()) Engine::Time::timeScale = s.scaleBefore;
}

bool MenuPause::IsHeld() { return !S().holders.empty(); }

bool MenuPause::IsHeldBy(const Engine::Object* holder) {
  const auto& h = S().holders;
  return holder && std::find(h.begin(), h.end(), holder->GetInstanceID()) != h.end();
}

}  // namespace Korvane::UI
