// Feeds arbitrary bytes to the template reader as a template file: loaded
// through the template cache, placed in a scene with overrides, copied, run
// for a frame and unloaded. Templates may name the real ones in assets/.
// Any crash, leak, undefined behaviour or endless recursion is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Engine::Runtime* runtime = [] {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    return new Engine::Runtime(o);
  }();
  Engine::LogCapture quiet;
  const std::string path = FuzzScratch::Write("Fuzz.json", data, size);
  Engine::SceneFile::ClearTemplateCache();

  std::vector<std::string> errors;
  if (Engine::SceneObject* asset = Engine::SceneFile::LoadTemplate(path, errors)) {
    std::vector<std::string> copyErrors;
    if (Engine::SceneObject* copy = Engine::SceneFile::CopyHierarchy(asset, copyErrors))
      Engine::DestroyImmediate(copy);
  }
  // The same file as a scene's object, with overrides of the kinds scenes use.
  const std::string scene = R"({"objects": [{"template": ")" + path + R"(", "name": "Placed",
      "overrides": {"": {"active": true}, ":Transform": {"position": [1, 2, 3]},
                    "Hips:Animator": {"speed": 2}, "Child": {"tag": "Player"}}},
      {"name": "Plain", "children": [{"template": ")" +
                            path + R"("}]}]})";
  const auto parsed = Engine::SceneFile::ParseText("fuzz-scene.json", scene);
  auto built = Engine::SceneFile::BuildScene(parsed);
  if (built.ok) {
    const Engine::Scene s = Engine::SceneManager::CreateScene("Fuzz");
    for (Engine::SceneObject* root : built.roots)
      Engine::World::Get().AttachHierarchy(root, s.handle);
    runtime->Frame();
    Engine::World::Get().RemoveScene(s.handle);
    runtime->Frame();
  }
  Engine::SceneFile::ClearTemplateCache();
  return 0;
}
