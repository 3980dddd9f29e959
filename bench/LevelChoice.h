// Which shipped level the level benchmarks play and load (the one named by
// BODYGUARD_BENCH_LEVEL, else the one whose scene file is the largest), and
// how they wait for the game to get there.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "app/bodyguard/BodyguardProduct.h"
#include "engine/runtime/Runtime.h"

namespace BenchLevels {

// "LevelNN" in the build list; NN is the level number. Benchmarks register
// their arguments while statics are initialised, before main() tells the
// engine which program it runs, so the source assets are read directly: going
// through Assets then would fix its roots before they are known.
inline int LevelNumber() {
  if (const char* env = std::getenv("BODYGUARD_BENCH_LEVEL"); env && *env) return std::atoi(env);
  const std::string assets = App::BodyguardProduct().sourceAssetsDir;
  std::ifstream in(assets + "/build.json");
  if (!in) return 1;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int best = 1;
  std::uintmax_t bestSize = 0;
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_object()) return 1;
  for (const auto& scene : list.value("scenes", nlohmann::json::array())) {
    const std::string name = scene.value("name", "");
    if (name.size() != 7 || name.rfind("Level", 0) != 0) continue;
    std::error_code ec;
    const auto size = std::filesystem::file_size(assets + "/" + scene.value("path", ""), ec);
    if (!ec && size > bestSize) {
      bestSize = size;
      best = std::atoi(name.c_str() + 5);
    }
  }
  return best;
}

inline std::string SceneName(int level) {
  return std::string("Level") + (level < 10 ? "0" : "") + std::to_string(level);
}

// Frames until `pred` holds, at most `maxFrames`; whether it came to hold.
template <class Pred>
bool FramesUntil(Engine::Runtime& rt, Pred pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    rt.Frame();
  }
  return pred();
}

}  // namespace BenchLevels
