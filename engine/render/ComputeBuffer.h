// A block of structured data for the GPU: kept on the CPU always, and in a GL
// buffer object when a GL context exists (so it also works headless).
#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

enum class ComputeBufferType {
  Default = 0,
  Raw = 1,
  Append = 2,
  Counter = 4,
  Constant = 8,
  Structured = 16
};

class ComputeBuffer {
 public:
  ComputeBuffer(int count, int stride, ComputeBufferType type = ComputeBufferType::Default);
  ~ComputeBuffer();
  ComputeBuffer(const ComputeBuffer&) = delete;
  ComputeBuffer& operator=(const ComputeBuffer&) = delete;

  int count() const { return count_; }
  int stride() const { return stride_; }
  ComputeBufferType type() const { return type_; }
  bool IsValid() const { return !released_; }
  // Copies min(size, bytes) bytes in; the rest keeps its contents.
  void SetData(const void* data, std::size_t bytes);
  const std::vector<std::uint8_t>& data() const { return cpu_; }
  void Release();
  unsigned glBuffer() const { return gl_; }

 private:
  int count_, stride_;
  ComputeBufferType type_;
  std::vector<std::uint8_t> cpu_;
  unsigned gl_ = 0;
  bool released_ = false;
};

}  // namespace Engine
