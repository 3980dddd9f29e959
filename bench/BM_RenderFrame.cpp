// Frame cost of the renderer offscreen at 540x960 with N humanoid figures
// built from primitives; draw calls must not grow with N.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderStats.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace Engine;

// One primitive of a figure. The position is relative to the figure's root, and material indexes
// the mats array in BuildCrowd, so it must stay within 0 to 2.
struct Part {
  const char* name;
  PrimitiveType mesh;
  Vec3 position, scale;
  int material;  // 0 skin, 1 shirt, 2 trousers
};

// Twelve parts, roughly a 1.8 m figure.
constexpr Part kParts[] = {
    {"Hips", PrimitiveType::Cube, {0, 0.95f, 0}, {0.36f, 0.2f, 0.22f}, 2},
    {"Torso", PrimitiveType::Capsule, {0, 1.3f, 0}, {0.42f, 0.28f, 0.26f}, 1},
    {"Head", PrimitiveType::Sphere, {0, 1.68f, 0}, {0.24f, 0.26f, 0.24f}, 0},
    {"Neck", PrimitiveType::Cylinder, {0, 1.52f, 0}, {0.09f, 0.05f, 0.09f}, 0},
    {"UpperArmL", PrimitiveType::Capsule, {-0.28f, 1.3f, 0}, {0.1f, 0.16f, 0.1f}, 1},
    {"UpperArmR", PrimitiveType::Capsule, {0.28f, 1.3f, 0}, {0.1f, 0.16f, 0.1f}, 1},
    {"ForearmL", PrimitiveType::Capsule, {-0.3f, 1.02f, 0}, {0.08f, 0.15f, 0.08f}, 0},
    {"ForearmR", PrimitiveType::Capsule, {0.3f, 1.02f, 0}, {0.08f, 0.15f, 0.08f}, 0},
    {"ThighL", PrimitiveType::Capsule, {-0.1f, 0.65f, 0}, {0.13f, 0.22f, 0.13f}, 2},
    {"ThighR", PrimitiveType::Capsule, {0.1f, 0.65f, 0}, {0.13f, 0.22f, 0.13f}, 2},
    {"ShinL", PrimitiveType::Capsule, {-0.1f, 0.25f, 0}, {0.1f, 0.2f, 0.1f}, 2},
    {"ShinR", PrimitiveType::Capsule, {0.1f, 0.25f, 0}, {0.1f, 0.2f, 0.1f}, 2},
};

// Adds a camera, nine lights, a ground plane and n figures. Each figure is a root with the twelve
// kParts as children, so n = 1000 creates 13,000 objects for the figures alone.
void BuildCrowd(int n) {
  auto* cam = SceneObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 14, -12});
  cam->transform()->SetEulerAngles({45, 0, 0});
  auto* c = cam->AddComponent<Camera>();
  c->clearFlags = CameraClearFlags::SolidColor;
  auto* sun = SceneObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->type = LightType::Directional;
  // Two rows of four point lights: i % 4 gives x = -9, -3, 3 or 9 and i / 4 gives z = 0 or 10, so
  // i = 5 stands at (-3, 3, 10).
  for (int i = 0; i < 8; ++i) {
    auto* l = SceneObject::Create("Flash");
    l->transform()->SetPosition(
        {static_cast<float>(i % 4) * 6 - 9, 3, static_cast<float>(i / 4) * 10});
    l->AddComponent<Light>()->type = LightType::Point;
  }
  auto ground = Material::Create("Standard");
  ground->SetColor(Color(0.8f, 0.1f, 0.1f, 1));
  auto* g = SceneObject::Create("Carpet");
  g->transform()->SetLocalScale({3, 1, 3});
  g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Plane);
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(ground);

  // The figures share these three materials, in the order that Part::material expects. Separate
  // materials for each figure would leave the renderer less in common between them and change what
  // the draw-call counter measures.
  std::shared_ptr<Material> mats[3] = {Material::Create("Standard"), Material::Create("Standard"),
                                       Material::Create("Standard")};
  mats[0]->SetColor(Color(0.9f, 0.7f, 0.55f, 1));
  mats[1]->SetColor(Color(0.2f, 0.4f, 0.9f, 1));
  mats[2]->SetColor(Color(0.15f, 0.15f, 0.2f, 1));
  // The smallest square grid that holds n: 500 figures give side = 23, and the last one, i = 499,
  // lands in row 21 at z = 18.9.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  for (int i = 0; i < n; ++i) {
    auto* root = SceneObject::Create("Fan" + std::to_string(i));
    root->transform()->SetPosition({(static_cast<float>(i % side) - side * 0.5f) * 0.9f, 0,
                                    static_cast<float>(i / side) * 0.9f});
    for (const Part& p : kParts) {
      auto* o = SceneObject::Create(p.name);
      o->transform()->SetParent(root->transform(), false);
      o->transform()->SetLocalPosition(p.position);
      o->transform()->SetLocalScale(p.scale * 2.0f);
      o->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(p.mesh);
      o->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[p.material]);
    }
  }
}

// Without an offscreen device the run is reported as an error before a runtime or scene exists.
void BM_RenderFrame(benchmark::State& state) {
  std::string why;
  if (!GraphicsDevice::OpenOffscreen(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  RuntimeOptions o;
  o.render = true;
  o.width = 540;
  o.height = 960;
  Runtime rt(o);
  BuildCrowd(static_cast<int>(state.range(0)));
  // Two frames run untimed, so that first-frame work stays out of the measurement, and Finish
  // closes them off before the clock starts.
  rt.Frames(2);
  GraphicsDevice::Finish();
  // Finish is inside the timed loop, so its cost counts towards each frame.
  for (auto _ : state) {
    rt.Frame();
    GraphicsDevice::Finish();
  }
  // These counters describe the last frame alone; they are not averages over the run.
  const RenderStats& s = RenderStats::LastFrame();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["instances"] = s.instances;
}
// Compare draw_calls across the three sizes: it should stay level while the number of figures
// grows tenfold.
BENCHMARK(BM_RenderFrame)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
