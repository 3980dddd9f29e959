// Shows the level number ("Level {0}").
#pragma once

#include <memory>
#include <string>

#include "Z_External/KorvaneFramework/ui/Panel.h"
#include "Z_External/KorvaneFramework/ui/TextModifier.h"

namespace Korvane::UI::DefaultLevelMenu {

// Panel that shows a level number in a text object, with a format whose {0} marks the number's
// place; it owns the TextModifier, which goes when the panel does.
class DefaultLevelNumberPanel : public Panel {
 public:
  Engine::Ref<Engine::SceneObject> levelNumberText;
  std::string levelNumberFormat = "Level {0}";
  bool automaticLevelNumber = true;

  void SetLevelNumber(int level);

 protected:
  void OnPanelAwake() override;

 private:
  std::unique_ptr<TextModifier> levelNumberModifier_;
};

}  // namespace Korvane::UI::DefaultLevelMenu
