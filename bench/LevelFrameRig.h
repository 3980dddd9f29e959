// The shipped game from its main scene to its benchmark level in play, as
// the level-frame benchmarks measure it: the level's own fans and more of
// the shipped fan template up to N, all chasing the star (its fall zones off,
// so that all N stay fans, and she never loses), and the bodyguard steered
// through touches on finger 0, as a player would.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "app/bodyguard/CrowdStress.h"
#include "bench/LevelChoice.h"
#include "engine/core/Find.h"
#include "engine/core/FrameStats.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderStats.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/Level.h"
#include "game/level/StarController.h"
#include "game/photo/FallCollider.h"

namespace BenchLevels {

// Where the measured frames' time went, per frame, so growth with N can be
// traced to a service; with `drawn`, the render pass's share and size too.
struct FrameSplit {
  double physicsMs = 0, navigationMs = 0, animationMs = 0, renderBuildMs = 0, glSubmitMs = 0;
  double drawCalls = 0, instances = 0, triangles = 0;

  void Add() {
    const Engine::FrameStats& f = Engine::FrameStats::LastFrame();
    physicsMs += f.physicsMs;
    navigationMs += f.navigationMs;
    animationMs += f.animationMs;
    renderBuildMs += f.renderBuildMs;
    glSubmitMs += f.glSubmitMs;
    const Engine::RenderStats& r = Engine::RenderStats::LastFrame();
    drawCalls += r.drawCalls;
    instances += r.instances;
    triangles += r.triangles;
  }
  void Report(benchmark::State& state, bool drawn) const {
    const auto perFrame = [&](double total) {
      return total / static_cast<double>(state.iterations());
    };
    state.counters["physicsMs"] = perFrame(physicsMs);
    state.counters["navMs"] = perFrame(navigationMs);
    state.counters["animMs"] = perFrame(animationMs);
    if (!drawn) return;
    state.counters["draw_calls"] = perFrame(drawCalls);
    state.counters["instances"] = perFrame(instances);
    state.counters["triangles"] = perFrame(triangles);
    state.counters["renderBuildMs"] = perFrame(renderBuildMs);
    state.counters["glSubmitMs"] = perFrame(glSubmitMs);
  }
};

// Marks the run failed with the rig's message when it could not set up.
template <class Rig>
bool SkippedForFailure(benchmark::State& state, const Rig& rig) {
  if (rig.failure().empty()) return false;
  // The report reads the message after the benchmark has returned.
  static std::string message;
  message = rig.failure();
  state.SkipWithError(message.c_str());
  return true;
}

// What Camera::main() returns (a bench file cannot name it: its build renames `main`).
inline Engine::Camera* LevelCamera() {
  for (Engine::Camera* c : Engine::Camera::ActiveCameras())
    if (c->sceneObject()->tag == "MainCamera") return c;
  return nullptr;
}

struct LevelFrameSetup {
  std::string dataDirPrefix;  // of the fresh data directory, under the temp dir
  // The screen; 0: the runtime's own.
  int width = 0, height = 0;
  // Drawn from the first frame of play on through the level's camera (which
  // it must have); getting there is played undrawn, as fast as it goes.
  bool drawn = false;
  Engine::Vec2 touchCentre{540, 500};  // where finger 0 goes down
};

class LevelFrameRig {
 public:
  LevelFrameRig(int count, const LevelFrameSetup& setup) : touchCentre_(setup.touchCentre) {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / (setup.dataDirPrefix + std::to_string(::getpid()));
    fs::remove_all(dir_);
    Engine::RuntimeOptions o;
    o.dataDir = dir_.string();
    o.openPreferences = true;
    o.freshPreferences = true;
    if (setup.width > 0) o.width = setup.width;
    if (setup.height > 0) o.height = setup.height;
    if (setup.drawn) o.render = false;
    rt_ = std::make_unique<Engine::Runtime>(o);
    level = LevelNumber();
    // Each run of the program plays its first level again, start menu and all.
    Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel::ResetFirstTime();
    Engine::PlayerPrefs::SetInt("CurrentLevel", level);
    failure_ = "the main scene did not load";
    if (!Engine::SceneManager::LoadScene("Main")) return;
    failure_ = "no level appeared";
    if (!FramesUntil(
            *rt_, [] { return Engine::FindObjectOfType<Level>() != nullptr; }, 300))
      return;
    rt_->Frames(2);
    star_ = Engine::FindObjectOfType<StarController>();
    level_ = Engine::FindObjectOfType<Level>();
    failure_ = "the star did not arrive";
    if (!star_ || !FramesUntil(
                      *rt_, [&] { return star_->introFinished; }, 1200))
      return;
    App::EnsureNavMesh("BenchNavMesh");
    // Fans thrown out become ragdolls: the N fans must stay fans while measured.
    for (FallCollider* zone : Engine::FindObjectsOfType<FallCollider>()) zone->SetEnabled(false);
    SpawnFans(count - FansLeft());
    failure_ = "the level did not start";
    // As the start button does, whenever the start menu has come up.
    const auto start = [&] {
      if (level_->currentState == Level::ePlaying) return true;
      using Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel;
      if (auto* menu = Engine::FindObjectOfType<DefaultStartMenuPanel>())
        if (menu->CurrentState() == Korvane::UI::Panel::eOpenned) menu->ForceClosePanel();
      return false;
    };
    if (!FramesUntil(*rt_, start, 600)) {
      failure_ += " (level state " + std::to_string(level_->currentState) + ")";
      return;
    }
    if (setup.drawn) {
      failure_ = "the level has no main camera";
      if (!LevelCamera()) return;
    }
    for (CrowdCharacterController* fan : Engine::FindObjectsOfType<CrowdCharacterController>())
      fan->isActive = true;
    Engine::Input::InjectTouchDown(0, touchCentre_);
    if (setup.drawn) rt_->SetRender(true);
    failure_.clear();
  }

  ~LevelFrameRig() {
    rt_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  LevelFrameRig(const LevelFrameRig&) = delete;
  LevelFrameRig& operator=(const LevelFrameRig&) = delete;

  int level = 0;
  // Empty once the level is in play.
  const std::string& failure() const { return failure_; }

  // One frame of play: the finger circles round where it went down, so the
  // bodyguard keeps turning and walking; the star must not lose meanwhile.
  void Frame() {
    ++frame_;
    const float a = static_cast<float>(frame_) * 0.05f;
    Engine::Input::InjectTouchMove(0,
                                   touchCentre_ + Engine::Vec2(std::cos(a), std::sin(a)) * 120.0f);
    star_->lifePoint = std::max(star_->lifePoint, 1 << 20);
    star_->isAlive = true;
    rt_->Frame();
  }

  int FansLeft() const {
    return static_cast<int>(Engine::FindObjectsOfType<CrowdCharacterController>().size());
  }
  float StarZ() const { return star_->transform()->position().z; }
  bool Playing() const { return level_->currentState == Level::ePlaying; }

 private:
  // The extra fans stand in rows across the largest walkable box, from a
  // little ahead of the starting point to its far end (the part of the level
  // its camera looks at).
  void SpawnFans(int count) {
    if (count <= 0) return;
    std::vector<std::string> errors;
    Engine::SceneObject* fan = Engine::SceneFile::LoadTemplate("templates/Fan.json", errors);
    if (!fan) return;
    Engine::Vec3 lo(-12, 0, 4), hi(12, 0, 48);
    if (const auto box = Engine::NavMeshSource::LargestWalkableBox()) {
      lo = Engine::Vec3(box->min.x + 0.4f, 0, std::max(box->min.z, 0.0f) + 4);
      hi = Engine::Vec3(box->max.x - 0.4f, 0, box->max.z - 1);
    }
    const int columns = std::max(2, static_cast<int>(hi.x - lo.x) + 1);
    const int rows = (count + columns - 1) / columns;
    const float dz = std::min(1.0f, (hi.z - lo.z) / static_cast<float>(std::max(rows, 1)));
    for (int i = 0; i < count; ++i) {
      const float x =
          lo.x + static_cast<float>(i % columns) * (hi.x - lo.x) / static_cast<float>(columns - 1);
      const float z = lo.z + static_cast<float>(i / columns) * dz;
      Engine::Instantiate(fan, Engine::Vec3(x, 0, z), Engine::Quat(1, 0, 0, 0));
    }
  }

  std::filesystem::path dir_;
  std::unique_ptr<Engine::Runtime> rt_;
  StarController* star_ = nullptr;
  Level* level_ = nullptr;
  Engine::Vec2 touchCentre_;
  std::string failure_;
  int frame_ = 0;
};

}  // namespace BenchLevels
