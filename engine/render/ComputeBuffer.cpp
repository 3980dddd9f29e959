/*
 * Keeps a fixed-size byte block in memory and mirrors it into a GL buffer if a device is available
 * at construction. SetData writes the memory copy first and uploads from it; Release drops both
 * copies and makes later writes do nothing.
 */
#include "engine/render/ComputeBuffer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/render/GraphicsDevice.h"

namespace Engine {

ComputeBuffer::ComputeBuffer(int count, int stride, ComputeBufferType type)
    : count_(std::max(0, count)), stride_(std::max(0, stride)), type_(type) {
  cpu_.assign(static_cast<std::size_t>(count_) * static_cast<std::size_t>(stride_), 0);
  // An empty block gets no GL buffer, so gl_ stays 0 and later calls skip GL.
  if (GraphicsDevice::available() && !cpu_.empty()) {
    glGenBuffers(1, &gl_);
    glBindBuffer(GL_ARRAY_BUFFER, gl_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cpu_.size()), cpu_.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
}

ComputeBuffer::~ComputeBuffer() { Release(); }

void ComputeBuffer::SetData(const void* data, std::size_t bytes) {
  if (released_ || !data) return;
  const std::size_t n = std::min(bytes, cpu_.size());
  std::memcpy(cpu_.data(), data, n);
  if (gl_ && GraphicsDevice::available()) {
    glBindBuffer(GL_ARRAY_BUFFER, gl_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n), cpu_.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
}

void ComputeBuffer::Release() {
  if (released_) return;
  released_ = true;
  if (gl_ && GraphicsDevice::available()) glDeleteBuffers(1, &gl_);
  gl_ = 0;
  // From here data() is empty, while count() and stride() keep their values.
  cpu_.clear();
}

}  // namespace Engine
