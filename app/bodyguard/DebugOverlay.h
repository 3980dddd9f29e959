// The window's debug overlay, shown and hidden with F3: the framework's
// frame-rate graph and counter, and a panel with the last frame's draw
// calls, active fans and physics and navigation time.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace App {

class DebugOverlay : public Engine::Component {
 public:
  // On an object of its own that survives level loads.
  static DebugOverlay* Create();

  bool shown = false;

  void Start() override;
  void Update() override;
  void OnGUI() override;
  // The panel's lines, one per figure.
  std::string Text() const;

 private:
  void Show(bool show);
  int activeFans_ = 0;
  int fans_ = 0;
};

}  // namespace App
