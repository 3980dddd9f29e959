// Blob shadows: each character casts its own small disc under its hips;
// props cast one oval; nothing casts one without ground right under it, and
// hierarchies that hold characters or span the set cast none.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadows.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace Engine;

// Places characters and boxes on a floor and checks which of them BlobShadows::Collect gives a
// disc, where it lies and how large it is. The constructor lays the floor, Character and Box add
// casters, and Shadows runs the collection over all renderers with a visibility test that accepts
// everything unless a test passes its own. No frame has to be drawn: the result follows from the
// transforms as they stand at the call. The floor is a renderer in the same list, so the expected
// counts also show that it casts nothing itself.
class BlobShadowsTest : public ::testing::Test {
 protected:
  BlobShadowsTest() {
    // A 20 x 20 floor around the origin at height 0.
    auto* floor = SceneObject::Create("Floor");
    // The plane primitive is 10 x 10, so a scale of 2 puts the edges at 10 units either side of
    // the origin; positions such as x = 30 or 40 are off the floor.
    floor->transform()->SetLocalScale({2, 1, 2});
    floor->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Plane);
    floor->AddComponent<MeshRenderer>();
  }

  // A 1.8-high figure: hips 1 above its feet, a foot bone at its feet.
  static SceneObject* Character(const std::string& name, Vec3 feet, Transform* parent = nullptr) {
    auto* root = SceneObject::Create(name);
    if (parent) root->transform()->SetParent(parent, false);
    // Set in world space after parenting, so feet means the same place with or without a parent.
    root->transform()->SetPosition(feet);
    auto* hips = SceneObject::Create("Hips");
    hips->transform()->SetParent(root->transform(), false);
    hips->transform()->SetLocalPosition({0, 1, 0});
    auto* foot = SceneObject::Create("Foot");
    foot->transform()->SetParent(hips->transform(), false);
    // Relative to the hips, so the foot ends up 0.05 above the character's feet position.
    foot->transform()->SetLocalPosition({0.1f, -0.95f, 0});
    auto* body = SceneObject::Create("Body");
    body->transform()->SetParent(root->transform(), false);
    // Scaled to 0.9, the capsule is 1.8 high.
    body->transform()->SetLocalScale({0.5f, 0.9f, 0.3f});  // the capsule is 2 high
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = Mesh::Primitive(PrimitiveType::Capsule);
    skin->rootBone = hips->transform();
    skin->bones = {hips->transform(), foot->transform()};
    return root;
  }
  static SceneObject* Box(const std::string& name, Vec3 centre, Vec3 size,
                          Transform* parent = nullptr) {
    auto* o = SceneObject::Create(name);
    if (parent) o->transform()->SetParent(parent, false);
    o->transform()->SetPosition(centre);
    o->transform()->SetLocalScale(size);
    o->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
    o->AddComponent<MeshRenderer>();
    return o;
  }
  static std::vector<BlobShadow> Shadows(const std::function<bool(const Renderer&)>& visible =
                                             [](const Renderer&) { return true; }) {
    return BlobShadows::Collect(Renderer::All(), visible);
  }
  Runtime rt_;
};

TEST_F(BlobShadowsTest, ACharacterCastsOneSmallDiscUnderItsHips) {
  SceneObject* fan = Character("Fan", {2, 0, 3});
  // Arms stretched wide must not widen the disc: a prop on the hips is his.
  Box("Arm", {2, 1.4f, 3}, {4, 0.2f, 0.2f}, fan->transform()->Find("Hips"));
  // Moves the hips away from the root at (2, 0, 3), so the checks below can tell a disc that
  // follows the hips from one that follows the root. The arm is a child and moves along.
  fan->transform()->Find("Hips")->SetPosition({2.3f, 1, 3.2f});  // leaning
  const std::vector<BlobShadow> s = Shadows();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_NEAR(s[0].center.x, 2.3f, 1e-4f);
  EXPECT_NEAR(s[0].center.z, 3.2f, 1e-4f);
  EXPECT_NEAR(s[0].center.y, 0, 0.05f);
  EXPECT_GT(s[0].radius.x, 0.2f);
  // The arm alone is 4 units wide; if it counted, the radius would go far past this limit.
  EXPECT_LT(s[0].radius.x, 0.65f) << "a character's shadow is about its own size";
  // A character's disc is round, whichever way the body or its props extend.
  EXPECT_EQ(s[0].radius.x, s[0].radius.y);
  EXPECT_GT(s[0].strength, 0.8f);
}

TEST_F(BlobShadowsTest, NothingCastsWithoutGroundRightUnderIt) {
  struct Case {
    const char* what;
    Vec3 feet;
    std::size_t shadows;
  };
  for (const Case& c :
       {Case{"standing on the floor", {0, 0, 0}, 1}, Case{"thrown a little", {0, 0.5f, 0}, 1},
        Case{"high in the air", {0, 3, 0}, 0}, Case{"off the floor", {40, 0, 0}, 0},
        Case{"sunk below the floor", {0, -2, 0}, 0}}) {
    SceneObject* o = Character("Fan", c.feet);
    EXPECT_EQ(Shadows().size(), c.shadows) << c.what;
    // Removed at once, so the next case counts only its own caster.
    DestroyImmediate(o);
  }
  struct BoxCase {
    const char* what;
    Vec3 centre, size;
    std::size_t shadows;
  };
  // The crate's underside is at 0.5 - 0.5 = 0, touching the floor, while the lamp's is at 5.75.
  // The barrier also touches the floor, but at 18 units it runs nearly the whole length of the set
  // and so casts none.
  for (const BoxCase& c : {BoxCase{"a crate on the floor", {1, 0.5f, 1}, {1, 1, 1}, 1},
                           BoxCase{"a lamp high above it", {1, 6, 1}, {0.5f, 0.5f, 0.5f}, 0},
                           BoxCase{"a crate off the floor", {30, 0.5f, 1}, {1, 1, 1}, 0},
                           BoxCase{"a barrier along the set", {3, 0.5f, 0}, {0.3f, 1, 18}, 0}}) {
    SceneObject* o = Box("Prop", c.centre, c.size);
    EXPECT_EQ(Shadows().size(), c.shadows) << c.what;
    DestroyImmediate(o);
  }
}

TEST_F(BlobShadowsTest, AFormationCastsOneDiscPerMemberAndNoneOfItsOwn) {
  auto* formation = SceneObject::Create("Formation");
  formation->transform()->SetPosition({0, 0, 5});
  for (int i = 0; i < 3; ++i)
    Character("Fan" + std::to_string(i), {static_cast<float>(i) * 1.5f - 1.5f, 0, 5},
              formation->transform());
  // A sign the formation carries, outside every skeleton.
  Box("Banner", {0, 2.2f, 5}, {3, 0.6f, 0.1f}, formation->transform());
  const std::vector<BlobShadow> s = Shadows();
  // Three and not four or five: neither the banner nor the formation that holds the characters may
  // add a shadow.
  ASSERT_EQ(s.size(), 3u);
  std::vector<float> xs;
  for (const BlobShadow& b : s) {
    EXPECT_LT(b.radius.x, 0.65f);
    xs.push_back(b.center.x);
  }
  // The order of the collected shadows is not promised, so the positions are sorted before they
  // are compared with -1.5, 0 and 1.5.
  std::sort(xs.begin(), xs.end());
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(xs[i], static_cast<float>(i) * 1.5f - 1.5f, 1e-4f) << "a disc not under a member";
}

TEST_F(BlobShadowsTest, ACasterOutOfViewCastsNone) {
  Character("Seen", {-2, 0, 0});
  Character("Unseen", {2, 0, 0});
  // The floor sits at x = 0 and fails this test too, yet the seen character still gets its disc:
  // visibility limits who casts, not what counts as ground.
  const std::vector<BlobShadow> s =
      Shadows([](const Renderer& r) { return r.transform()->position().x < 0; });
  ASSERT_EQ(s.size(), 1u);
  EXPECT_LT(s[0].center.x, 0);
}

}  // namespace
