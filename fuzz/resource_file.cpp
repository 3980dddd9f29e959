// Feeds arbitrary bytes to the resource loader as a file in a resource
// folder: a data asset of any registered type, or a template. Whatever loads
// is dropped with the cache. Any crash, leak or undefined behaviour is a
// finding.
#include <cstddef>
#include <cstdint>

#include "FuzzScratch.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Engine::Runtime* runtime = [] {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    auto* r = new Engine::Runtime(o);
    Engine::Assets::AddResourceRoot(FuzzScratch::Dir().string());
    return r;
  }();
  Engine::LogCapture quiet;
  FuzzScratch::Write("Fuzz.json", data, size);
  (void)Engine::Resources::Exists("Fuzz");
  (void)Engine::Resources::Load("Fuzz");
  runtime->Frame();
  Engine::Resources::ClearCache();
  Engine::SceneFile::ClearTemplateCache();
  return 0;
}
