// Loading and unloading a generated scene of N root objects, and one of a
// single object carrying N components: the cost of a load must grow with the
// size of the file, not with its square. The scene text is written to a
// temporary file once; each iteration times a synchronous additive load
// (read, parse, build, attach, Awake) and the unload that follows it
// (OnDisable, OnDestroy, freeing), so both halves of a scene's life count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Serialize.h"

namespace scene_load {

namespace fs = std::filesystem;

// A plain component with a setting and a reference, like most of a level's.
class LoadMarker : public Engine::Component {
 public:
  int value = 0;
  Engine::Ref<Engine::SceneObject> peer;
  void Awake() override { ++value; }
};

ENGINE_REGISTER_TYPE(LoadMarker, "LoadMarker") {
  t.Field("value", &LoadMarker::value).Field("peer", &LoadMarker::peer);
}

// N roots, each with a position and a component pointing at the root before it.
std::string ManyRoots(int n) {
  std::string text = "{ \"objects\": [\n";
  for (int i = 0; i < n; ++i) {
    const std::string name = "Object" + std::to_string(i);
    const std::string peer = "Object" + std::to_string(i > 0 ? i - 1 : 0);
    text += "{ \"name\": \"" + name + "\", \"transform\": { \"position\": [" +
            std::to_string(i % 100) + ", 0, " + std::to_string(i / 100) +
            "] }, \"components\": [ { \"type\": \"LoadMarker\", " +
            "\"value\": " + std::to_string(i) + ", \"peer\": { \"ref\": \"" + peer + "\" } } ] }" +
            (i + 1 < n ? ",\n" : "\n");
  }
  return text + "] }\n";
}

// One object carrying N components.
std::string CrowdedObject(int n) {
  std::string text = "{ \"name\": \"Crowded\", \"components\": [\n";
  for (int i = 0; i < n; ++i)
    text += "{ \"type\": \"LoadMarker\", \"value\": " + std::to_string(i) + " }" +
            (i + 1 < n ? ",\n" : "\n");
  return text + "] }";
}

fs::path BenchDir() {
  return fs::temp_directory_path() / ("bodyguard-bench-scene-" + std::to_string(::getpid()));
}

fs::path WriteFile(const std::string& name, const std::string& text) {
  fs::create_directories(BenchDir());
  const fs::path file = BenchDir() / name;
  std::ofstream(file) << text;
  return file;
}

void LoadAndUnload(benchmark::State& state, const std::string& text, const std::string& label) {
  Engine::Debug::SetQuiet(true);
  const fs::path dir = BenchDir();
  const fs::path file = WriteFile(label + ".json", text);
  static std::string message;  // read by the report after this function returns
  {
    Engine::RuntimeOptions o;
    o.dataDir = (dir / "data").string();
    Engine::Runtime rt(o);
    Engine::SceneManager::CreateScene("Base");
    std::size_t objects = 0;
    for (auto _ : state) {
      const std::size_t before = Engine::World::Get().Objects().size();
      if (!Engine::SceneManager::LoadScene(file.string(), Engine::LoadSceneMode::Additive)) {
        message = file.string() + " did not load";
        state.SkipWithError(message.c_str());
        break;
      }
      objects = Engine::World::Get().Objects().size() - before;
      const auto op = Engine::SceneManager::UnloadSceneAsync(file.string());
      if (!op || !rt.RunUntil([&] { return op->isDone(); }, 10)) {
        message = file.string() + " did not unload";
        state.SkipWithError(message.c_str());
        break;
      }
    }
    state.counters["objects"] = static_cast<double>(objects);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void BM_SceneLoad(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  LoadAndUnload(state, ManyRoots(n), "roots" + std::to_string(n));
}

void BM_SceneLoadComponents(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  LoadAndUnload(state, "{ \"objects\": [ " + CrowdedObject(n) + " ] }\n",
                "components" + std::to_string(n));
}

// The same object as a template instance: the template is built once (in the
// first iteration) and copied by every load.
void BM_SceneLoadTemplate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path templ = WriteFile("template" + std::to_string(n) + ".json", CrowdedObject(n));
  LoadAndUnload(
      state,
      "{ \"objects\": [ { \"name\": \"Instance\", \"template\": \"" + templ.string() + "\" } ] }\n",
      "instance" + std::to_string(n));
}

const bool registered = [] {
  benchmark::RegisterBenchmark("BM_SceneLoad", BM_SceneLoad)
      ->Arg(10000)
      ->Arg(100000)
      ->Arg(300000)
      ->Iterations(3)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  for (auto* b : {benchmark::RegisterBenchmark("BM_SceneLoadComponents", BM_SceneLoadComponents),
                  benchmark::RegisterBenchmark("BM_SceneLoadTemplate", BM_SceneLoadTemplate)})
    b->Arg(10000)->Arg(100000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace scene_load

BENCHMARK_MAIN();
