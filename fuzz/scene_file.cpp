// Feeds arbitrary bytes to the scene-file reader: parse, build, attach, run
// a frame, unload. Any crash, leak or undefined behaviour is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"

namespace {
enum class FuzzMode { eA, eB };

// Element type of FuzzComponent::entries, so lists of structs, with a reference inside, are read
// as well.
struct FuzzEntry {
  int count = 0;
  std::string label;
  Engine::Ref<Engine::SceneObject> target;
};

// Gives the scene reader a target with many kinds of field: plain values, text, vectors, an enum,
// references to an object and to its own type, and lists of references and structs. A new field is
// reachable from scene text only once it is also registered below.
class FuzzComponent : public Engine::Component {
 public:
  int number = 0;
  float speed = 1;
  bool flag = false;
  std::string text;
  Engine::Vec3 offset{0};
  Engine::Quat turn{1, 0, 0, 0};
  Engine::Color tint;
  FuzzMode mode = FuzzMode::eA;
  Engine::Ref<Engine::SceneObject> other;
  Engine::Ref<FuzzComponent> peer;
  std::vector<Engine::Ref<Engine::Transform>> points;
  std::vector<FuzzEntry> entries;
};

ENGINE_REGISTER_TYPE(FuzzEntry, "FuzzEntry") {
  t.Field("count", &FuzzEntry::count)
      .Field("label", &FuzzEntry::label)
      .Field("target", &FuzzEntry::target);
}
ENGINE_REGISTER_TYPE(FuzzComponent, "FuzzComponent") {
  t.Field("number", &FuzzComponent::number)
      .Field("speed", &FuzzComponent::speed)
      .Field("flag", &FuzzComponent::flag)
      .Field("text", &FuzzComponent::text)
      .Field("offset", &FuzzComponent::offset)
      .Field("turn", &FuzzComponent::turn)
      .Field("tint", &FuzzComponent::tint)
      .Field("mode", &FuzzComponent::mode)
      .Field("other", &FuzzComponent::other)
      .Field("peer", &FuzzComponent::peer)
      .Field("points", &FuzzComponent::points)
      .Field("entries", &FuzzComponent::entries);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input and kept for the whole process, so state that one input leaves in the
  // runtime or the World would carry over to the next.
  static Engine::Runtime* runtime = [] {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    Engine::RegisterEnumNames<FuzzMode>({{"eA", 0}, {"eB", 1}});
    return new Engine::Runtime(o);
  }();
  Engine::LogCapture quiet;
  // Copied with an explicit size, since the input has no terminating zero and may contain zero
  // bytes.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto parsed = Engine::SceneFile::ParseText("fuzz.json", text);
  auto built = Engine::SceneFile::BuildScene(parsed);
  if (built.ok) {
    const Engine::Scene scene = Engine::SceneManager::CreateScene("Fuzz");
    // The built roots are attached to the scene by handle before the frame runs, and that same
    // handle removes them afterwards.
    for (Engine::SceneObject* root : built.roots)
      Engine::World::Get().AttachHierarchy(root, scene.handle);
    runtime->Frame();
    Engine::World::Get().RemoveScene(scene.handle);
    // Runs once more after the removal, so anything the removal leaves for the next frame happens
    // within this input.
    runtime->Frame();
  }
  return 0;
}
