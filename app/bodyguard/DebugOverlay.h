// The window's debug overlay, shown and hidden with F3: one dark panel in
// the top-left corner with a single column of figures: the frame rate, the
// framework's frame-rate graph, the last frame's draw calls, the active fans
// and the time physics, navigation and animation took.
#pragma once

#include <string>

#include "app/bodyguard/FoundObjects.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class CrowdCharacterController;

namespace App {

class DebugOverlay : public Engine::Component {
 public:
  // On an object of its own that survives level loads.
  static DebugOverlay* Create();

  bool shown = false;
  // Shown from the first frame (--overlay) rather than after F3.
  static inline bool shownAtStart = false;

  void Start() override;
  void Update() override;
  void OnGUI() override;
  void OnDestroy() override;
  // The panel's text lines, one per figure, the frame rate first.
  std::string Text() const;

  // Where the panel and its graph go on a screen of this size (GUI pixels:
  // origin top left); the graph lies inside the panel, below the first line.
  struct Layout {
    Engine::Rect panel;
    Engine::Rect graph;
    float fontSize = 0;
    float lineHeight = 0;
  };
  static Layout LayoutFor(float screenWidth, float screenHeight);

 private:
  void Show(bool show);
  FoundObjects<CrowdCharacterController> fanLookup_;
  int activeFans_ = 0;
  int fans_ = 0;
};

}  // namespace App
