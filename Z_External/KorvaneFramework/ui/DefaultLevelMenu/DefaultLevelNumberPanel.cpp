/*
 * Shows the level number in a text, putting it in place of each "{0}" in levelNumberFormat.
 * OnPanelAwake makes the text modifier first, since SetLevelNumber does nothing without it.
 */
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelNumberPanel.h"

#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::UI::DefaultLevelMenu {

void DefaultLevelNumberPanel::OnPanelAwake() {
  levelNumberModifier_ = std::make_unique<TextModifier>(levelNumberText.Get());
  if (automaticLevelNumber && Korvane::Game::IGameManager::IsValid())
    SetLevelNumber(Korvane::Game::IGameManager::Instance()->GetLevelNumber());
}

void DefaultLevelNumberPanel::SetLevelNumber(int level) {
  if (!levelNumberModifier_ || !levelNumberModifier_->IsAvailable()) return;
  std::string text = levelNumberFormat;
  const std::string number = std::to_string(level);
  // The search goes on behind the inserted digits. With "Level {0}" and 12, the mark at 6 is
  // replaced, giving "Level 12", and the next search starts at 8. A format without the mark is
  // shown as it is.
  for (std::size_t at = text.find("{0}"); at != std::string::npos;
       at = text.find("{0}", at + number.size()))
    text.replace(at, 3, number);
  levelNumberModifier_->SetText(text);
}

ENGINE_REGISTER_TYPE(DefaultLevelNumberPanel, "DefaultLevelNumberPanel") {
  t.Base<Panel>()
      .Field("levelNumberText", &DefaultLevelNumberPanel::levelNumberText)
      .Field("levelNumberFormat", &DefaultLevelNumberPanel::levelNumberFormat)
      .Field("automaticLevelNumber", &DefaultLevelNumberPanel::automaticLevelNumber);
}

}  // namespace Korvane::UI::DefaultLevelMenu
