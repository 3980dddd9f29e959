// A scrolling graph of recent frame rates against the target, with the
// current rate as a label; drawn with GL lines and the immediate-mode GUI.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Z_External/KorvaneFramework/utils/Diagnostics/FrameRateColor.h"
#include "engine/core/Component.h"

namespace Engine {
class Material;
}

namespace Korvane::Diagnostics {

class FramerateProfiler : public Engine::Component {
 public:
  float targetFPS = 60;
  Engine::Vec2 margin{0.02f, 0.02f};
  float size = 0.5f;
  DisplayColors displayColors = DefaultDisplayColors();

  int CacheSize() const { return cacheSize_; }
  void SetCacheSize(int n) { GenerateCache(n); }
  const std::vector<float>& framerateCache() const { return framerateCache_; }
  int currentIndex() const { return currentIndex_; }
  float deltaTime() const { return deltaTime_; }
  // Off when a host panel lays the graph out itself (DrawGraph) and shows the
  // rate in its own text: the component then only keeps the figures.
  bool drawOwnGUI = true;

  // The red trace in a pixel rectangle (origin bottom left), one segment per
  // pair of neighbouring samples, oldest on the left, the target rate at the
  // top edge. Rates above the target (the first frames read about 600 fps)
  // are held at the top edge and empty slots are left out, so no segment
  // leaves the rectangle.
  std::vector<std::pair<Engine::Vec2, Engine::Vec2>> GraphSegments(Engine::Rect box) const;
  // The white frame, the two guides and the trace; callable from OnGUI only.
  void DrawGraph(Engine::Rect box) const;

  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  friend struct FramerateProfilerFields;
  void GenerateCache(int n);
  // Normalised screen position of a graph point in the component's own layout.
  Engine::Vec2 Graph(float x, float y) const;

  int cacheSize_ = 300;
  int currentIndex_ = 0;
  std::vector<float> framerateCache_;
  float deltaTime_ = 0;
  std::shared_ptr<Engine::Material> material_;
};

}  // namespace Korvane::Diagnostics
