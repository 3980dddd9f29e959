// A scrolling graph of recent frame rates against the target, with the
// current rate as a label; drawn with GL lines and the immediate-mode GUI.
#pragma once

#include <memory>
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

  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  friend struct FramerateProfilerFields;
  void GenerateCache(int n);
  Engine::Vec2 Graph(float x, float y) const;

  int cacheSize_ = 300;
  int currentIndex_ = 0;
  std::vector<float> framerateCache_;
  float deltaTime_ = 0;
  std::shared_ptr<Engine::Material> material_;
};

}  // namespace Korvane::Diagnostics
