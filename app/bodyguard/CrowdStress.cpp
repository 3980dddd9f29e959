#include "app/bodyguard/CrowdStress.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/level/StarController.h"
#include "game/photo/FallCollider.h"

namespace App {
namespace {
constexpr const char* kFanTemplate = "templates/Fan.json";
// How far from a place in the rows the walkable ground may be (m).
constexpr float kOnMesh = 0.3f;
constexpr int kMaxRowsPerFan = 4;
}  // namespace

void EnsureNavMesh(const std::string& holderName) {
  if (Engine::FindObjectOfType<Engine::NavMeshSurface>()) return;
  Engine::SceneObject* ground = Engine::SceneObject::Find("Ground");
  if (!ground) return;
  auto* box = ground->GetComponent<Engine::BoxCollider>();
  auto* source = ground->AddComponent<Engine::NavMeshSource>();
  if (box) {
    source->center = box->center;
    source->size = Engine::Vec3(box->size.x, 0.2f, box->size.z);
  }
  auto* holder = Engine::SceneObject::Create(holderName);
  Engine::SceneManager::MoveGameObjectToScene(holder, ground->scene());
  auto* surface = holder->AddComponent<Engine::NavMeshSurface>();
  surface->buildOnStart = false;
  surface->agentRadius = 0.35f;
  surface->BuildNavMesh();
}

CrowdStress* CrowdStress::Create(int fans) {
  auto* o = Engine::SceneObject::Create("CrowdStress");
  Engine::SceneManager::DontDestroyOnLoad(o);
  auto* stress = o->AddComponent<CrowdStress>();
  stress->fans = fans;
  return stress;
}

int CrowdStress::FanCount() { return static_cast<int>(crowd_.All(true).size()); }

void CrowdStress::Update() {
  Level* level = levels_.First();
  if (!level) return;
  if (seen_.Get() != level) {
    // Its scene may have come in after this frame's starts: the level's own
    // fans and its navigation mesh are there once it has had a frame.
    seen_ = level;
    return;
  }
  if (filled_.Get() != level) {
    filled_ = level;
    woken_ = false;
    Fill(*level);
  }
  // Once she is on the carpet: woken before, they would head for where she
  // walks in, off the walkable ground.
  const StarController* star = level->starController.Get();
  if (woken_ || level->currentState != Level::ePlaying || !star || !star->introFinished) return;
  for (CrowdCharacterController* fan : crowd_.All(true)) fan->isActive = true;
  woken_ = true;
}

void CrowdStress::Fill(Level& level) {
  const int count = fans - FanCount();
  if (count <= 0) return;
  std::vector<std::string> errors;
  Engine::SceneObject* fan = Engine::SceneFile::LoadTemplate(kFanTemplate, errors);
  if (!fan) {
    for (const std::string& e : errors) Engine::Debug::LogError(e);
    Engine::Debug::LogError(std::string("--crowd: the fan template '") + kFanTemplate +
                            "' did not load; the level keeps its own fans");
    return;
  }
  // Else the fans added would stand still.
  EnsureNavMesh("CrowdStressNavMesh");
  // Fans thrown out become ragdolls, and rows standing in a fall zone would
  // fall at once: as in the benchmark, the crowd stays a crowd.
  for (FallCollider* zone : Engine::FindObjectsOfType<FallCollider>()) zone->SetEnabled(false);
  // Rows across the largest walkable box, from a little ahead of the
  // starting point to its far end.
  Engine::Vec3 lo(-12, 0, 4), hi(12, 0, 48);
  if (const auto box = Engine::NavMeshSource::LargestWalkableBox()) {
    lo = Engine::Vec3(box->min.x + 0.4f, 0, std::max(box->min.z, 0.0f) + 4);
    hi = Engine::Vec3(box->max.x - 0.4f, 0, box->max.z - 1);
  }
  const int columns = std::max(2, static_cast<int>(hi.x - lo.x) + 1);
  // A box may reach past the walkable ground (a carved hole, the edge of
  // the carpet): places off the mesh are left out, and the rows close up
  // until there is room for all.
  std::vector<Engine::Vec3> places;
  for (int rows = (count + columns - 1) / columns; rows <= count * kMaxRowsPerFan;) {
    places.clear();
    const float dz = std::min(1.0f, (hi.z - lo.z) / static_cast<float>(std::max(rows, 1)));
    for (int i = 0; i < rows * columns && static_cast<int>(places.size()) < count; ++i) {
      const float x = lo.x + static_cast<float>(i % columns) * (hi.x - lo.x) / (columns - 1);
      const float z = lo.z + static_cast<float>(i / columns) * dz;
      Engine::NavMeshHit hit;
      if (Engine::NavMesh::SamplePosition(Engine::Vec3(x, 0, z), hit, kOnMesh,
                                          Engine::NavMesh::AllAreas))
        places.push_back(hit.position);
    }
    if (static_cast<int>(places.size()) >= count || places.empty()) break;
    rows = rows * count / static_cast<int>(places.size()) + 1;
  }
  // In the level's scene: they go when it is unloaded.
  const Engine::Scene scene = level.sceneObject()->scene();
  int placed = 0;
  for (const Engine::Vec3& at : places) {
    Engine::SceneObject* copy = Engine::Instantiate(fan, at, Engine::Quat(1, 0, 0, 0));
    if (!copy) continue;
    Engine::SceneManager::MoveGameObjectToScene(copy, scene);
    ++placed;
  }
  if (placed < count)
    Engine::Debug::LogWarning("--crowd: room on the walkable ground for " + std::to_string(placed) +
                              " of the " + std::to_string(count) + " fans to add");
}

}  // namespace App
