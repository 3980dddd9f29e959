// Draw-call batching and materials: identical objects share one instanced
// call, per-renderer material instances split from the shared material.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/AssetCache.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace Engine;

// Builds small scenes, runs a frame and compares what was drawn with what batching should give;
// further down, the same file checks how materials resolve, copy and load their properties. The
// fixture's tests share one path: objects go into the scene, rt_.Frame() draws them, and
// RenderStats::LastFrame() reports that frame, so a change shows only after another Frame(). Where
// totals are not enough, RenderSystem::BuildPass gives the batches themselves. The plain material
// tests run without a Runtime, and those that set shader globals clear them before and after,
// because globals outlive a test.
class BatchingTest : public ::testing::Test {
 protected:
  // rt_ is built before this body runs, so the runtime exists when the first object is created.
  // With no rotation the camera looks along +z, and x = 10 centres it on cubes placed at x 0 to 19
  // in the plane z = 0.
  BatchingTest() : rt_(Options()) {
    auto* cam = SceneObject::Create("Cam");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({10, 0, -80});
    cam->AddComponent<Camera>();
    // The tests count calls and instances exactly, so only the objects they place should add to
    // the numbers.
    RenderSettings::blobShadows = false;
  }
  // RenderSettings is static and outlives the fixture; without the reset, later tests in the same
  // process would inherit the blobShadows value set above.
  ~BatchingTest() override { RenderSettings::Reset(); }
  static RuntimeOptions Options() {
    RuntimeOptions o;
    o.render = true;  // batching and statistics run without a GL context too
    return o;
  }
  // Every cube takes the same primitive mesh, so two cubes differ for batching only by material,
  // unless a test changes the mesh or the instance colour afterwards.
  MeshRenderer* Cube(const std::shared_ptr<Material>& m, float x) {
    auto* o = SceneObject::Create("Cube");
    o->transform()->SetPosition({x, 0, 0});
    o->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(m);
    return r;
  }
  Runtime rt_;
};

TEST_F(BatchingTest, DrawCallsStayFlatWithTheNumberOfIdenticalCubes) {
  auto mat = Material::Create("Standard");
  for (int i = 0; i < 10; ++i) Cube(mat, static_cast<float>(i));
  rt_.Frame();
  // Held by value, so the second frame cannot overwrite the numbers of the first.
  const RenderStats ten = RenderStats::LastFrame();
  // The remainder keeps x between 0 and 19, inside the view: cube 199 lands at x = 19. Cubes
  // placed ever further out would be culled and the instance count would fall short of 200.
  // Overlapping cubes still count one by one.
  for (int i = 10; i < 200; ++i) Cube(mat, static_cast<float>(i % 20));
  rt_.Frame();
  const RenderStats many = RenderStats::LastFrame();
  EXPECT_EQ(ten.drawCalls, 1);
  EXPECT_EQ(many.drawCalls, ten.drawCalls);
  EXPECT_EQ(many.instances, 200);
  // A cube has six faces of two triangles, so 200 cubes give 2400.
  EXPECT_EQ(many.triangles, 200 * 12);
}

TEST_F(BatchingTest, EachMaterialOrMeshIsItsOwnCall) {
  auto red = Material::Create("Standard"), blue = Material::Create("Standard");
  for (int i = 0; i < 5; ++i) Cube(red, 0);
  for (int i = 0; i < 5; ++i) Cube(blue, 1);
  auto* sphere = Cube(red, 2);
  // Keeps the red material and changes only the mesh, so the extra call comes from the mesh alone.
  sphere->GetComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Sphere);
  // The two ways to hide a cube are tried apart: here only the renderer is off, on the next line
  // its whole object is inactive.
  Cube(red, 3)->SetEnabled(false);
  Cube(red, 4)->sceneObject()->SetActive(false);
  rt_.Frame();
  // Five red cubes, five blue cubes and one red sphere make three calls and 11 instances; the two
  // hidden cubes add to neither number.
  EXPECT_EQ(RenderStats::LastFrame().drawCalls, 3);
  EXPECT_EQ(RenderStats::LastFrame().instances, 11);
}

TEST_F(BatchingTest, ObjectsOutsideTheViewAreNotDrawn) {
  auto mat = Material::Create("Standard");
  Cube(mat, 0);
  Cube(mat, 500);                                         // far to the side
  Cube(mat, 0)->transform()->SetPosition({10, 0, -200});  // behind the camera
  rt_.Frame();
  // Only the cube at x = 0 is left. The second is 490 units to the side at a depth of 80, and the
  // third sits 120 units behind the camera, which stands at z = -80.
  EXPECT_EQ(RenderStats::LastFrame().instances, 1);
}

TEST_F(BatchingTest, MaterialInstanceIsPerRendererAndSharedStaysShared) {
  auto shared = Material::Create("Standard");
  shared->SetColor(Color::White());
  MeshRenderer* a = Cube(shared, 0);
  MeshRenderer* b = Cube(shared, 1);

  // The first call copies the shared material and puts the copy in the renderer's slot, which is
  // why sharedMaterial() returns the copy from then on.
  auto inst = a->material();
  EXPECT_NE(inst, shared);
  EXPECT_EQ(a->material(), inst) << "the instance is made once";
  EXPECT_EQ(a->sharedMaterial(), inst);
  inst->SetColor("_ColorTint", Color::Red());
  EXPECT_EQ(b->sharedMaterial(), shared);
  // The tint was set on the copy only, so the shared material still answers with the shader's
  // default, white with zero alpha.
  EXPECT_EQ(shared->GetColor("_ColorTint"), Color(1, 1, 1, 0));
  EXPECT_EQ(b->sharedMaterial()->GetColor("_Color"), Color::White());

  rt_.Frame();
  EXPECT_EQ(RenderStats::LastFrame().drawCalls, 2)
      << "the instance no longer batches with the shared material";

  // Assigning a material makes it the renderer's own: no second copy.
  auto mine = Material::Create("Unlit/Color");
  b->SetMaterial(mine);
  EXPECT_EQ(b->material(), mine);
}

// A crowd in many colours over one material: the colours ride in the
// instances, so the whole crowd is one call, and only the renderers that
// keep the material's own colour draw apart from it.
TEST_F(BatchingTest, InstanceColoursShareTheMaterialsCall) {
  auto shirt = Material::Create("Standard");
  shirt->SetColor(Color::Red());
  std::vector<MeshRenderer*> fans;
  for (int i = 0; i < 40; ++i) {
    fans.push_back(Cube(shirt, static_cast<float>(i % 20)));
    // Red runs from 0 to 39/40, so no two fans have the same colour and a mix-up between instances
    // would be noticed below.
    fans.back()->SetInstanceColor(Color(static_cast<float>(i) / 40, 0.5f, 1, 1));
  }
  MeshRenderer* plain = Cube(shirt, 3);
  rt_.Frame();
  // One call holds the 40 coloured fans and the other holds the plain cube, which makes 41
  // instances.
  EXPECT_EQ(RenderStats::LastFrame().drawCalls, 2);
  EXPECT_EQ(RenderStats::LastFrame().instances, 41);
  EXPECT_EQ(shirt->GetColor("_Color"), Color::Red()) << "the shared material is left alone";

  RenderSystem system;
  // The statistics hold only totals, so the pass is built directly to look at the colour stored in
  // each instance.
  const CameraPass pass = system.BuildPass(*SceneObject::Find("Cam")->GetComponent<Camera>());
  ASSERT_EQ(pass.batches.size(), 2u);
  // The order of the two batches is not part of the contract, so they are told apart by their
  // instanceColor flag.
  const DrawBatch& own = pass.batches[0].instanceColor ? pass.batches[0] : pass.batches[1];
  const DrawBatch& shared = pass.batches[0].instanceColor ? pass.batches[1] : pass.batches[0];
  ASSERT_EQ(own.instances.size(), 40u);
  // Instances are expected in the order the renderers were created, so index i is fan i in both
  // lists.
  for (std::size_t i = 0; i < own.instances.size(); ++i)
    EXPECT_EQ(own.instances[i].color, *fans[i]->InstanceColor()) << "fan " << i;
  ASSERT_EQ(shared.instances.size(), 1u);
  EXPECT_EQ(shared.instances[0].color, Color::White()) << "drawn in the material's colour";

  // Asking for the renderer's own material hands it what showed.
  auto copy = fans[7]->material();
  EXPECT_NE(copy, shirt);
  // Fan 7 was given red 7/40 = 0.175. That colour moves into the copied material, and the
  // renderer's instance colour is dropped, so the look stays the same.
  EXPECT_EQ(copy->GetColor("_Color"), Color(7.0f / 40, 0.5f, 1, 1));
  EXPECT_EQ(fans[7]->InstanceColor(), nullptr);
  // Setting and then clearing must leave no trace: plain has to be back on the shared material's
  // colour before the next count.
  plain->SetInstanceColor(Color::Green());
  plain->ClearInstanceColor();
  EXPECT_EQ(plain->InstanceColor(), nullptr);
  rt_.Frame();
  // The calls are the 39 fans that still carry instance colours, fan 7 with its own material, and
  // the plain cube.
  EXPECT_EQ(RenderStats::LastFrame().drawCalls, 3) << "the copy is a material of its own";
}

// Two bones, a box on each; blend shape 0 moves only the upper box.
std::shared_ptr<Mesh> TwoBoxRig() {
  auto m = std::make_shared<Mesh>();
  const auto& cube = *Mesh::Primitive(PrimitiveType::Cube);
  for (int bone = 0; bone < 2; ++bone) {
    // The number of vertices already stored. Adding it to the cube's indices makes the second box
    // point at its own vertices instead of those of the first.
    const int base = static_cast<int>(m->vertices.size());
    for (std::size_t v = 0; v < cube.vertices.size(); ++v) {
      m->vertices.push_back(cube.vertices[v] + Vec3(0, static_cast<float>(bone), 0));
      m->normals.push_back(cube.normals[v]);
      // One bone per vertex and no weights, so each box moves as a rigid piece.
      m->boneIndex.push_back(bone);
    }
    for (int t : cube.triangles) m->triangles.push_back(base + t);
  }
  // Needs one delta for every vertex of the mesh, so it is sized after both boxes are in and
  // starts at zero.
  BlendShape grow{"Grow", std::vector<Vec3>(m->vertices.size(), Vec3(0)), {}};
  // Starts at the first vertex of the upper box; the deltas of the lower box stay zero, so the
  // shape leaves that piece alone.
  for (std::size_t v = cube.vertices.size(); v < m->vertices.size(); ++v)
    grow.deltaVertices[v] = Vec3(0, 0.5f, 0);
  m->blendShapes.push_back(grow);
  m->RecalculateBounds();
  return m;
}

TEST_F(BatchingTest, RigidlySkinnedCharactersShareOneCallPerBone) {
  auto mesh = TwoBoxRig();
  auto mat = Material::Create("Standard");
  std::vector<SkinnedMeshRenderer*> skins;
  auto make = [&](float x) {
    auto* root = SceneObject::Create("Character");
    root->transform()->SetPosition({x, 0, 0});
    auto* upper = SceneObject::Create("Upper");
    upper->transform()->SetParent(root->transform(), false);
    upper->transform()->SetLocalPosition({0, 1, 0});
    auto* smr = root->AddComponent<SkinnedMeshRenderer>();
    smr->sharedMesh = mesh;
    // The order must match boneIndex in the mesh: 0 is the lower box on the root, 1 the upper box.
    smr->bones = {root->transform(), upper->transform()};
    smr->SetSharedMaterial(mat);
    skins.push_back(smr);
  };
  for (int i = 0; i < 5; ++i) make(static_cast<float>(i));
  rt_.Frame();
  EXPECT_EQ(RenderStats::LastFrame().drawCalls, 2);
  for (int i = 5; i < 60; ++i) make(static_cast<float>(i % 20));
  rt_.Frame();
  EXPECT_EQ(RenderStats::LastFrame().drawCalls, 2);
  // 60 characters with two pieces each give 120 instances. The calls stay at two because equal
  // pieces of different characters share one.
  EXPECT_EQ(RenderStats::LastFrame().instances, 120);
  // A blend shape that is in use poses that character's moved piece on its own.
  skins[0]->SetBlendShapeWeight(0, 100);
  rt_.Frame();
  // The lower boxes stay together, the other 59 upper boxes stay together, and the raised upper
  // box of the first character needs a call of its own.
  EXPECT_EQ(RenderStats::LastFrame().drawCalls, 3);
  // A weight of zero must bring the piece back into the common call, not leave it apart because a
  // shape was once used.
  skins[0]->SetBlendShapeWeight(0, 0);
  rt_.Frame();
  EXPECT_EQ(RenderStats::LastFrame().drawCalls, 2);
}

// A lookup tries the material's own value, then the global one, then the shader's default. Each
// step is checked by adding a value that hides the one behind it.
TEST(MaterialProperties, ValuesGlobalsDefaultsAndShaders) {
  Shader::ClearGlobals();
  auto m = Material::Create("Standard");
  EXPECT_TRUE(m->HasProperty("_Color"));
  EXPECT_TRUE(m->HasProperty("_ColorTint"));
  EXPECT_TRUE(m->HasProperty("_ColorApparition"));
  EXPECT_TRUE(m->HasProperty("_MainTex"));
  EXPECT_FALSE(m->HasProperty("_Nope"));
  EXPECT_EQ(m->GetFloat("_ColorApparition"), 1.0f);
  m->SetFloat("_ColorApparition", 0.25f);
  EXPECT_EQ(m->GetFloat("_ColorApparition"), 0.25f);

  Shader::SetGlobalColor("ShirtColor", Color::Green());
  EXPECT_EQ(m->GetColor("ShirtColor"), Color::Green());
  m->SetColor("ShirtColor", Color::Blue());
  EXPECT_EQ(m->GetColor("ShirtColor"), Color::Blue()) << "the material's own value wins";
  Shader::ClearGlobals();

  for (const char* name : {"Standard", "Diffuse", "Transparent/Diffuse", "Unlit/Color",
                           "Unlit/Texture", "Sprites/Default", "Hidden/Internal-Colored"})
    EXPECT_NE(Shader::Find(name), nullptr) << name;
  EXPECT_EQ(Shader::Find("Custom/Missing"), nullptr);
  EXPECT_TRUE(Material::Create("Transparent/Diffuse")->transparent());
  // Must exist before the material is created, since it has to catch the error logged during that
  // call. An unknown shader still yields a usable material, on Standard.
  LogCapture cap;
  EXPECT_EQ(Material::Create("Custom/Missing")->shader()->name, "Standard");
  EXPECT_TRUE(cap.Contains(LogType::Error, "unknown shader"));
}

// The renderer reads properties by id; an id names the same property as its
// name, through the material's own value, the global one and the default.
TEST(MaterialProperties, IdsAndNamesReachTheSameValues) {
  Shader::ClearGlobals();
  const int tint = Shader::PropertyToID("_ColorTint");
  EXPECT_EQ(tint, Shader::ColorTintID());
  EXPECT_EQ(Shader::PropertyToID("_ColorTint"), tint) << "interned once";
  EXPECT_EQ(Shader::PropertyName(tint), "_ColorTint");
  // Ids that were never handed out, negative or far too large, give an empty name instead of
  // reading outside the table.
  EXPECT_EQ(Shader::PropertyName(-1), "");
  EXPECT_EQ(Shader::PropertyName(1 << 30), "");
  const int glow = Shader::PropertyToID("_GlowIdTest");
  EXPECT_NE(glow, tint);

  auto m = Material::Create("Standard");
  EXPECT_EQ(m->GetColor(tint), Color(1, 1, 1, 0)) << "shader default";
  EXPECT_TRUE(m->HasProperty(Shader::MainTexID()));
  // Having an id is not enough: the material has the property only once its shader declares it or
  // a value is set on it.
  EXPECT_FALSE(m->HasProperty(glow));
  Shader::SetGlobalColor("_GlowIdTest", Color::Green());
  EXPECT_EQ(m->GetColor(glow), Color::Green()) << "global by name, read by id";
  m->SetColor(glow, Color::Blue());
  EXPECT_EQ(m->GetColor("_GlowIdTest"), Color::Blue()) << "set by id, read by name";
  EXPECT_TRUE(m->HasProperty("_GlowIdTest"));
  m->SetColor("_GlowIdTest", Color::Red());
  // Blue was set by id and Red by name. Both went to the same entry, so the second replaced the
  // first instead of adding another.
  EXPECT_EQ(m->colors().size(), 1u) << "one entry per property";
  m->SetFloat(Shader::ColorApparitionID(), 0.5f);
  EXPECT_EQ(m->GetFloat("_ColorApparition"), 0.5f);
  auto dot = Texture2D::Create(1, 1);
  m->SetTexture("_MainTex", dot);
  EXPECT_EQ(m->TextureAt(Shader::MainTexID()), dot.get());
  EXPECT_EQ(m->TextureAt(glow), nullptr);
  const auto copy = Material::Copy(*m);
  EXPECT_EQ(copy->GetColor(glow), Color::Red());
  EXPECT_EQ(copy->mainTexture(), dot);
  Shader::ClearGlobals();
  // With the globals cleared, a new material has no own value, no global and no shader default for
  // this id, so the lookup ends at Color::Clear().
  EXPECT_EQ(Material::Create("Standard")->GetColor(glow), Color::Clear());
}

}  // namespace

namespace {
using namespace Engine;

// One refused description: name becomes the test's name, json is the input, and reason is a piece
// of text the error must contain.
struct BadMaterial {
  const char* name;
  const char* json;
  const char* reason;
};

class MaterialFile : public ::testing::TestWithParam<BadMaterial> {};

TEST_P(MaterialFile, BadDescriptionsAreRefusedWithAReason) {
  std::string error;
  EXPECT_EQ(Material::FromJson(GetParam().json, "m.json", error), nullptr);
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The last argument names each case after its name field, so those may hold only letters, digits
// and underscores. The short "color" list is reported as '_Color', the property that key sets.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialFile,
    ::testing::Values(BadMaterial{"NotJson", "[1, 2", "not a JSON object"},
                      BadMaterial{"UnknownShader", R"({"shader": "Custom/Nope"})",
                                  "unknown shader 'Custom/Nope'"},
                      BadMaterial{"ShortColour", R"({"color": [1, 0]})", "'_Color' expects"},
                      BadMaterial{"FloatNotNumber", R"({"floats": {"_ColorApparition": "x"}})",
                                  "'_ColorApparition'"},
                      BadMaterial{"MissingTexture", R"({"mainTexture": "textures/none.png"})",
                                  "did not load"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaterialFile, EqualInlineDescriptionsShareOneMaterialSoTheyBatch) {
  std::string error;
  auto a = AssetCache::InlineMaterial(R"({"shader": "Standard", "color": [1, 0, 0, 1]})", error);
  auto b = AssetCache::InlineMaterial(R"({"shader": "Standard", "color": [1, 0, 0, 1]})", error);
  auto c = AssetCache::InlineMaterial(R"({"shader": "Standard", "color": [0, 1, 0, 1]})", error);
  ASSERT_NE(a, nullptr) << error;
  // Compares pointers, not contents: batching needs the same material object, and equal text must
  // lead to it.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a->color(), Color::Red());
  auto carpet = Material::Load("materials/Carpet.json");
  ASSERT_NE(carpet, nullptr);
  // A second load of the same path must hand back the first object, for the same reason as with
  // the inline descriptions.
  EXPECT_EQ(Material::Load("materials/Carpet.json"), carpet);
  EXPECT_GT(carpet->color().r, 0.5f);
}

}  // namespace
