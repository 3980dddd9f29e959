/*
 * Opens the settings panel from its button and, with hideWhenSettingsMenuOpen set, trades places
 * with it. The trade hangs on the settings panel's own callbacks rather than on the click, so it
 * also happens when something else opens or closes the menu.
 */
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsButtonPanel.h"

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"

namespace Korvane::UI::DefaultLevelMenu {

void DefaultSettingsButtonPanel::OnPanelStart() {
  if (settingsButton) {
    Korvane::Helper::UIHelper::RegisterButtonEvent(settingsButton.Get(), OnSettingsPressed);
    Engine::Ref<DefaultSettingsButtonPanel> self(this);
    settingsButton->onClick.AddListener([self] {
      // Tested on each click, as the button may outlast this panel.
      if (!self) return;
      self->SettingsPressed();
      if (self->settingsPanel) self->settingsPanel->Open();
    });
  }
  if (settingsPanel && hideWhenSettingsMenuOpen) {
    // This panel is forced shut as the menu starts to open and is opened again on the menu's close
    // callback.
    settingsPanel->OnPanelStartOpen.Add(Korvane::Callback<>::Bind(this, &Panel::ForceClosePanel));
    settingsPanel->OnPanelClose.Add(Korvane::Callback<>::Bind(this, &Panel::Open));
    linked_ = true;
  }
}

void DefaultSettingsButtonPanel::OnDestroy() {
  // The settings panel outlives a destroyed button only across scene edits;
  // a callback left behind would call a freed panel.
  if (!linked_ || !settingsPanel) return;
  // The callbacks are built anew from the same object and methods as in OnPanelStart; change one
  // place and the other must follow.
  settingsPanel->OnPanelStartOpen.Remove(Korvane::Callback<>::Bind(this, &Panel::ForceClosePanel));
  settingsPanel->OnPanelClose.Remove(Korvane::Callback<>::Bind(this, &Panel::Open));
}

ENGINE_REGISTER_TYPE(DefaultSettingsButtonPanel, "DefaultSettingsButtonPanel") {
  t.Base<Panel>()
      .Field("settingsButton", &DefaultSettingsButtonPanel::settingsButton)
      .Field("settingsPanel", &DefaultSettingsButtonPanel::settingsPanel)
      .Field("hideWhenSettingsMenuOpen", &DefaultSettingsButtonPanel::hideWhenSettingsMenuOpen);
}

}  // namespace Korvane::UI::DefaultLevelMenu
