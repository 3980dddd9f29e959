// Feeds arbitrary bytes to Texture2D::LoadImage, the way every PNG or JPEG
// the game reads is decoded. The decoder's library runs under the
// sanitizers too: any crash, overrun, undefined behaviour or runaway
// allocation is a finding, and a picture that loads must hold the pixels its
// size says.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    Engine::Debug::SetSink([](const Engine::LogEntry&) { return false; });
    return true;
  }();
  (void)quiet;
  Engine::Texture2D texture(2, 2);
  if (texture.LoadImage(std::vector<std::uint8_t>(data, data + size))) {
    if (texture.RawPixels().size() !=
        static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()))
      __builtin_trap();
  }
  return 0;
}
