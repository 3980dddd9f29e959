// Counts collected items into a text label; wire OnCollected to the
// collectibles' events.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class CollectibleCounter : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> counterText;
  std::string prefix;
  std::string postfix;
  int count = 0;

  void Reset();
  void OnCollected();
  int GetValue() const { return count; }

  void Awake() override;

 private:
  void Show();
};
