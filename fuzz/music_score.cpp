// Feeds arbitrary bytes to the music score reader and renders a few blocks of
// whatever it accepts, at the start, the middle and across the loop's end.
// Any crash, hang, leak or undefined behaviour is a finding; a rendered
// sample beyond ±1 too.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/SynthScore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto score = Engine::SynthScore::Parse(
      "fuzz", std::string(reinterpret_cast<const char*>(data), size), error);
  if (!score) return 0;
  constexpr int kRate = 22050, kFrames = 512;
  std::vector<float> out(kFrames * 2);
  const auto length = static_cast<std::int64_t>(score->length() * kRate);
  for (std::int64_t at : {std::int64_t{0}, length / 2, std::max<std::int64_t>(0, length - 100)}) {
    score->Render(at, out.data(), kFrames, kRate);
    for (float v : out)
      if (!(std::fabs(v) <= 1.0f)) std::abort();
  }
  return 0;
}
