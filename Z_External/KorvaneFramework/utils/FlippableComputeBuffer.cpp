/*
 * Creates both buffers with one count, stride and type, and fills them together, so a Flip
 * straight after SetData reads the same contents.
 */
#include "Z_External/KorvaneFramework/utils/FlippableComputeBuffer.h"

namespace Korvane::Utils {

FlippableComputeBuffer::FlippableComputeBuffer(int count, int stride,
                                               Engine::ComputeBufferType type)
    : bufferCount(count), bufferStride(stride) {
  computeBuffers[0] = std::make_unique<Engine::ComputeBuffer>(count, stride, type);
  computeBuffers[1] = std::make_unique<Engine::ComputeBuffer>(count, stride, type);
}

void FlippableComputeBuffer::SetData(const void* data, std::size_t bytes) {
  for (auto& b : computeBuffers)
    if (b) b->SetData(data, bytes);
}

// The objects stay owned, so ReadBuffer and WriteBuffer still return non-null pointers afterwards.
void FlippableComputeBuffer::Release() {
  for (auto& b : computeBuffers)
    if (b) b->Release();
}

}  // namespace Korvane::Utils
