// A render target cameras can draw into. Its pixels live on the CPU as well
// (read back after each draw), so copies and read-backs also work headless.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace Engine {

class RenderTexture : public Object {
 public:
  RenderTexture(int width, int height, int depthBits = 24);
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24);

  // The target ReadPixels reads from; null is the screen.
  static std::shared_ptr<RenderTexture> active;

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depthBits_; }
  std::vector<Color32>& pixels() { return pixels_; }
  const std::vector<Color32>& pixels() const { return pixels_; }
  void Fill(Color c);
  // Bumped whenever the pixels change (a camera drew, a blit).
  std::uint64_t version() const { return version_; }
  void MarkModified() { ++version_; }

 private:
  int width_, height_, depthBits_;
  std::vector<Color32> pixels_;
  std::uint64_t version_ = 1;
};

}  // namespace Engine
