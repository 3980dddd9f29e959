// Two GPU buffers of the same size used in turn: one read while the other is
// written, swapped by Flip. CPU-side storage keeps it working headless.
#pragma once

#include <array>
#include <memory>

#include "engine/render/ComputeBuffer.h"

namespace Korvane::Utils {

class FlippableComputeBuffer {
 public:
  FlippableComputeBuffer(int count, int stride,
                         Engine::ComputeBufferType type = Engine::ComputeBufferType::Default);
  ~FlippableComputeBuffer() { Release(); }

  Engine::ComputeBuffer* ReadBuffer() const {
    return computeBuffers[static_cast<std::size_t>(read)].get();
  }
  Engine::ComputeBuffer* WriteBuffer() const {
    return computeBuffers[static_cast<std::size_t>(write)].get();
  }
  int Count() const { return bufferCount; }
  int Stride() const { return bufferStride; }
  void Flip() { std::swap(read, write); }
  void SetData(const void* data, std::size_t bytes);
  void Release();

  std::array<std::unique_ptr<Engine::ComputeBuffer>, 2> computeBuffers;
  int read = 1;
  int write = 0;
  int bufferCount = 0;
  int bufferStride = 0;
};

}  // namespace Korvane::Utils
