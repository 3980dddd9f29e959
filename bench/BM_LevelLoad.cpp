// Loading the largest shipped level the way the game does: with the main
// scene running, the framework's scene manager loads the level scene
// additively and asynchronously (parsed off the main thread, objects made on
// it); timed until the load has completed, its objects are awake and one
// frame has run their Start (the navigation mesh is built there). Wall time:
// the parse runs on a worker thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Z_External/KorvaneFramework/core/SceneManager.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "bench/LevelChoice.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/level/Level.h"

namespace level_load {

namespace fs = std::filesystem;

using BenchLevels::FramesUntil;

void BM_LevelLoad(benchmark::State& state) {
  Engine::Debug::SetQuiet(true);
  const int level = static_cast<int>(state.range(0));
  const std::string sceneName = BenchLevels::SceneName(level);
  const fs::path dir =
      fs::temp_directory_path() / ("bodyguard-bench-load-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  static std::string message;  // read by the report after this function returns
  {
    Engine::RuntimeOptions o;
    o.dataDir = dir.string();
    o.openPreferences = true;
    o.freshPreferences = true;
    Engine::Runtime rt(o);
    Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel::ResetFirstTime();
    Engine::PlayerPrefs::SetInt("CurrentLevel", level);
    // The game as it starts: the main scene, which loads the level itself.
    Korvane::SceneManager* scenes = nullptr;
    const bool started = Engine::SceneManager::LoadScene("Main") &&
                         FramesUntil(
                             rt,
                             [&] {
                               scenes = Korvane::SceneManager::IsValid()
                                            ? Korvane::SceneManager::Instance()
                                            : nullptr;
                               return scenes && !scenes->IsLoadingScene() &&
                                      Engine::FindObjectOfType<Level>() != nullptr;
                             },
                             600);
    if (!started) {
      message = "the main scene did not bring up " + sceneName;
      state.SkipWithError(message.c_str());
    } else {
      std::size_t objects = 0;
      for (auto _ : state) {
        state.PauseTiming();
        if (scenes->IsSceneLoaded(sceneName)) scenes->UnloadSceneAsync(sceneName);
        FramesUntil(
            rt, [&] { return !scenes->IsUnloadingScene() && !scenes->IsSceneLoaded(sceneName); },
            600);
        const std::size_t before = Engine::World::Get().Objects().size();
        state.ResumeTiming();

        scenes->LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive, false);
        const std::shared_ptr<Engine::AsyncOperation> op = scenes->CurrentLoadingOperation();
        if (!op ||
            !FramesUntil(
                rt, [&] { return op->isDone(); }, 600) ||
            op->failed()) {
          message = sceneName + " did not load" + (op ? ": " + op->error() : std::string());
          state.SkipWithError(message.c_str());
          break;
        }
        rt.Frame();  // Start of the new objects
        objects = Engine::World::Get().Objects().size() - before;
      }
      state.counters["objects"] = static_cast<double>(objects);
      state.counters["level"] = level;
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

const bool registered = [] {
  benchmark::RegisterBenchmark("BM_LevelLoad", BM_LevelLoad)
      ->Arg(BenchLevels::LevelNumber())
      ->Iterations(20)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace level_load

BENCHMARK_MAIN();
