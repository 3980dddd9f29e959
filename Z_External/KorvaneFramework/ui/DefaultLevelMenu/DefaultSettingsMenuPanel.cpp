/*
 * Sends the music, sounds and haptics switches out as global events and holds the game paused
 * while the menu is open. The hold is taken through OnPanelStartOpen and let go on close, disable
 * or destroy, whichever comes first. Music and sounds are only dispatched, while the haptics
 * switch is also set back to what HapticsManager reports.
 */
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsMenuPanel.h"

#include "Z_External/KorvaneFramework/core/GlobalEvent/Settings.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/input/HapticsManager.h"
#include "Z_External/KorvaneFramework/ui/MenuPause.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::UI::DefaultLevelMenu {
using Korvane::Game::GlobalGameEvents;
using Korvane::Mobile::HapticsManager;
namespace Events = Korvane::Game::GlobalEvent;

void DefaultSettingsMenuPanel::OnPanelAwake() {
  // Tied to the start of opening, so the game already stands still during the opening transition.
  OnPanelStartOpen.Add(Korvane::Callback<>::Bind(this, &DefaultSettingsMenuPanel::PauseGame));
}

void DefaultSettingsMenuPanel::PauseGame() {
  if (pauseGameWhileOpen) MenuPause::Hold(this);
}

// One opening can lead here several times, through OnClose, OnDisable and OnDestroy, and also with
// no hold taken when pauseGameWhileOpen is off. Release has to accept both.
void DefaultSettingsMenuPanel::ResumeGame() { MenuPause::Release(this); }

void DefaultSettingsMenuPanel::OnClose() { ResumeGame(); }

// A menu hidden or removed some other way (its scene unloaded while it was
// open) lets go too: nothing else would.
void DefaultSettingsMenuPanel::OnDisable() { ResumeGame(); }
void DefaultSettingsMenuPanel::OnDestroy() { ResumeGame(); }

void DefaultSettingsMenuPanel::OnPanelStart() {
  Engine::Ref<DefaultSettingsMenuPanel> self(this);
  if (musicToggle)
    musicToggle->OnSwitch.Add(Korvane::Callback<bool>::FromFunction([self](bool on) {
      GlobalGameEvents::DispatchEvent(
          on ? Events::Settings::SwitchOnMusic : Events::Settings::SwitchOffMusic, self.Get());
    }));
  if (soundsToggle)
    soundsToggle->OnSwitch.Add(Korvane::Callback<bool>::FromFunction([self](bool on) {
      GlobalGameEvents::DispatchEvent(
          on ? Events::Settings::SwitchOnSounds : Events::Settings::SwitchOffSounds, self.Get());
    }));
  // Everything below concerns haptics only, so the music and sounds switches must be wired above
  // this return.
  if (!hapticsToggle) return;
  if (HapticsManager::IsValid()) {
    HapticsManager* m = HapticsManager::Instance();
    // No handler counts as no haptics. The switch is then hidden, unless
    // disableButtonsOnMissingFeatures is off, in which case it stays and shows the manager's
    // state.
    const bool available = m->handler() && m->handler()->IsHapticsAvailable();
    if (available || !disableButtonsOnMissingFeatures)
      ShowHapticsState();
    else
      hapticsToggle->sceneObject()->SetActive(false);
  }
  // Added after the first ShowHapticsState, so this listener cannot take that initial setting for
  // a switch by the player.
  hapticsToggle->OnSwitch.Add(Korvane::Callback<bool>::FromFunction([self](bool on) {
    if (self) self->HapticsSwitched(on);
  }));
}

void DefaultSettingsMenuPanel::ShowHapticsState() {
  // A hidden switch is left alone, as is one with no manager to ask.
  if (!hapticsToggle || !hapticsToggle->isActiveAndEnabled() || !HapticsManager::IsValid()) return;
  const bool enabled = HapticsManager::Instance()->HapticsEnabled();
  hapticsToggle->isOn = enabled;
  hapticsToggle->SetState(enabled);
}

void DefaultSettingsMenuPanel::HapticsSwitched(bool isOn) {
  // Dispatched first, then read back: if the player switches haptics on but the manager still
  // reports them off, the switch returns to off.
  GlobalGameEvents::DispatchEvent(
      isOn ? Events::Settings::SwitchOnHaptics : Events::Settings::SwitchOffHaptics, this);
  ShowHapticsState();
}

ENGINE_REGISTER_TYPE(DefaultSettingsMenuPanel, "DefaultSettingsMenuPanel") {
  t.Base<Panel>()
      .Field("soundsToggle", &DefaultSettingsMenuPanel::soundsToggle)
      .Field("musicToggle", &DefaultSettingsMenuPanel::musicToggle)
      .Field("hapticsToggle", &DefaultSettingsMenuPanel::hapticsToggle)
      .Field("disableButtonsOnMissingFeatures",
             &DefaultSettingsMenuPanel::disableButtonsOnMissingFeatures)
      .Field("pauseGameWhileOpen", &DefaultSettingsMenuPanel::pauseGameWhileOpen);
}

}  // namespace Korvane::UI::DefaultLevelMenu
