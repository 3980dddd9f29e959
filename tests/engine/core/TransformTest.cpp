// Transform hierarchy maths and re-parenting.
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"

namespace {

// Compares each component separately. Failures are reported at these lines and not at the
// caller's, so the printed values have to identify the check.
void ExpectNear(Engine::Vec3 a, Engine::Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  // Returns a plain pointer that the tests never delete. It relies on the fixture's runtime, which
  // is constructed before any test body runs.
  Engine::Transform* Make(const char* name) {
    return Engine::SceneObject::Create(name)->transform();
  }
  Engine::Runtime rt;
};

// Components keep their object's Transform from the moment they join it, so
// every way of making an object must hand it over.
TEST_F(TransformTest, EveryComponentSeesItsObjectsTransform) {
  struct Probe : Engine::Component {};
  Engine::SceneObject* made = Engine::SceneObject::Create("made");
  Engine::Component* probe = made->AddComponent<Probe>();
  Engine::SceneObject* clone = Engine::Instantiate(made);
  for (Engine::SceneObject* o : {made, clone}) {
    SCOPED_TRACE(o->name);
    ASSERT_NE(o->transform(), nullptr);
    for (Engine::Component* c : o->GetAllComponents()) EXPECT_EQ(c->transform(), o->transform());
  }
  EXPECT_NE(clone->transform(), probe->transform());
}

TEST_F(TransformTest, ChildWorldPoseComposesParent) {
  auto* p = Make("p");
  auto* c = Make("c");
  p->SetPosition({1, 0, 0});
  p->SetEulerAngles({0, 90, 0});
  p->SetLocalScale({2, 2, 2});
  // Passing false keeps the local values, so the parent's pose then applies to the child in full.
  c->SetParent(p, false);
  c->SetLocalPosition({0, 0, 1});
  ExpectNear(c->position(), {3, 0, 0});  // +z of a 90° yaw is +x, scaled by 2
  ExpectNear(c->forward(), {1, 0, 0});
  ExpectNear(c->lossyScale(), {2, 2, 2});
  // The inverse undoes move, turn and scale: {3,0,0} less {1,0,0} is {2,0,0}, turned back {0,0,2},
  // halved {0,0,1}. TransformDirection below leaves scale out, so its result keeps length 1.
  ExpectNear(p->InverseTransformPoint(c->position()), {0, 0, 1});
  ExpectNear(p->TransformDirection({0, 0, 1}), {1, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsOrResetsWorldPose) {
  auto* p = Make("p");
  p->SetPosition({5, 0, 0});
  p->SetEulerAngles({0, 45, 0});
  // With true the world position survives and the local one is recomputed; with false the local
  // numbers stay and the world position shifts with the parent.
  for (bool stays : {true, false}) {
    auto* c = Make("c");
    c->SetPosition({1, 2, 3});
    c->SetParent(p, stays);
    if (stays)
      ExpectNear(c->position(), {1, 2, 3});
    else
      ExpectNear(c->localPosition(), {1, 2, 3});
    c->SetParent(nullptr, true);
    EXPECT_EQ(c->parent(), nullptr);
  }
}

TEST_F(TransformTest, VersionChangesWhenAParentMoves) {
  auto* p = Make("p");
  auto* c = Make("c");
  c->SetParent(p);
  const auto before = c->version();
  // Only the parent is touched, yet the child's version must grow, so that comparing versions is
  // enough to notice an inherited move.
  p->Translate({0, 1, 0});
  EXPECT_GT(c->version(), before);
  ExpectNear(c->position(), {0, 1, 0});
}

// Moves stop marking at a transform that is already stale; a grandchild must
// still see every move of the root, whether or not anything was read between.
TEST_F(TransformTest, DeepPosesAndVersionsFollowEveryMove) {
  auto* root = Make("root");
  auto* mid = Make("mid");
  auto* leaf = Make("leaf");
  mid->SetParent(root);
  leaf->SetParent(mid);
  leaf->SetLocalPosition({0, 0, 1});
  // Reading the leaf brings the chain up to date, so the first move below starts from fresh
  // transforms and the second meets stale ones.
  ExpectNear(leaf->position(), {0, 0, 1});

  auto seen = leaf->version();
  root->Translate({1, 0, 0});
  root->Translate({1, 0, 0});  // nothing read in between
  EXPECT_GT(leaf->version(), seen);
  seen = leaf->version();
  ExpectNear(mid->position(), {2, 0, 0});  // only the middle is brought up to date
  // The middle is now fresh while the leaf is still stale, so this move must get past that mix and
  // still raise the leaf's version.
  root->Translate({0, 1, 0});
  EXPECT_GT(leaf->version(), seen);
  ExpectNear(leaf->position(), {2, 1, 1});

  // Re-parented under a transform that has not moved for a while.
  auto* other = Make("other");
  other->SetPosition({-5, 0, 0});
  ExpectNear(other->position(), {-5, 0, 0});
  seen = leaf->version();
  // The middle keeps its local position of zero and lands on the new parent at {-5,0,0}; the leaf
  // adds its local z of 1.
  mid->SetParent(other, false);
  EXPECT_GT(leaf->version(), seen);
  ExpectNear(leaf->position(), {-5, 0, 1});
  seen = leaf->version();
  leaf->position();
  EXPECT_EQ(leaf->version(), seen);  // reading is not a change
}

// A followed transform must be listed after every change to its world pose,
// including a move of an ancestor whose own matrix was stale already (where
// the dirty walk stops early), and never for a read or an unfollowed one.
struct ChangeListCase {
  const char* name;
  // Changes something in root > mid > leaf (leaf followed, mid read up to
  // date only when `readFirst`) and says whether the leaf's pose changed.
  bool (*change)(Engine::Transform* root, Engine::Transform* mid, Engine::Transform* leaf,
                 Engine::Transform* other);
  bool readFirst;
};

class ChangeListCases : public TransformTest,
                        public ::testing::WithParamInterface<ChangeListCase> {};

TEST_P(ChangeListCases, FollowedTransformIsListedOncePerChange) {
  auto* root = Make("root");
  auto* mid = Make("mid");
  auto* leaf = Make("leaf");
  auto* other = Make("other");
  mid->SetParent(root);
  leaf->SetParent(mid);
  Engine::TransformChangeList list;
  int tag = 0;
  const auto taken = [&] {
    std::vector<void*> tags;
    list.Take([&](void* t) { tags.push_back(t); });
    return tags;
  };
  ASSERT_TRUE(list.Follow(leaf, &tag));
  EXPECT_EQ(taken(), std::vector<void*>{&tag});  // listed when first followed
  if (GetParam().readFirst) mid->position();
  // A change before the one under test leaves the ancestors stale.
  root->Translate({1, 0, 0});
  EXPECT_EQ(taken(), std::vector<void*>{&tag});
  const bool moves = GetParam().change(root, mid, leaf, other);
  EXPECT_EQ(taken(), moves ? std::vector<void*>{&tag} : std::vector<void*>{});
  EXPECT_TRUE(taken().empty());
  list.Unfollow(leaf);
}

INSTANTIATE_TEST_SUITE_P(Table, ChangeListCases,
                         ::testing::Values(ChangeListCase{"OwnMove",
                                                          [](auto*, auto*, auto* leaf, auto*) {
                                                            leaf->SetLocalPosition({0, 0, 2});
                                                            leaf->SetLocalRotation(Engine::Quat(
                                                                0, 0, 1, 0));  // listed once
                                                            return true;
                                                          },
                                                          false},
                                           ChangeListCase{"RootMovedTwice",
                                                          [](auto* root, auto*, auto*, auto*) {
                                                            root->Translate({1, 0, 0});
                                                            root->Translate({1, 0, 0});
                                                            return true;
                                                          },
                                                          false},
                                           ChangeListCase{"RootMovedAfterTheMiddleWasRead",
                                                          [](auto* root, auto* mid, auto*, auto*) {
                                                            mid->position();
                                                            root->Translate({0, 1, 0});
                                                            return true;
                                                          },
                                                          true},
                                           ChangeListCase{"MiddleReparented",
                                                          [](auto*, auto* mid, auto*, auto* other) {
                                                            mid->SetParent(other, false);
                                                            return true;
                                                          },
                                                          false},
                                           ChangeListCase{
                                               "OnlyRead",
                                               [](auto* root, auto* mid, auto* leaf, auto*) {
                                                 root->position();
                                                 mid->position();
                                                 leaf->position();
                                                 return false;
                                               },
                                               true},
                                           ChangeListCase{"UnfollowedSiblingMoved",
                                                          [](auto*, auto*, auto*, auto* other) {
                                                            other->SetPosition({3, 0, 0});
                                                            return false;
                                                          },
                                                          false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, ChangeListForgetsWhatLeavesIt) {
  auto* a = Make("a");
  auto* b = Make("b");
  Engine::TransformChangeList list;
  int tagA = 0, tagB = 0;
  ASSERT_TRUE(list.Follow(a, &tagA));
  ASSERT_TRUE(list.Follow(a, &tagA));  // nested
  EXPECT_FALSE(list.Follow(a, &tagB));
  Engine::TransformChangeList another;
  EXPECT_FALSE(another.Follow(a, &tagA));
  ASSERT_TRUE(list.Follow(b, &tagB));
  list.Unfollow(a);  // still followed once
  std::vector<void*> tags;
  list.Take([&](void* t) { tags.push_back(t); });
  EXPECT_EQ(tags, (std::vector<void*>{&tagA, &tagB}));
  // Destroyed while listed: gone from the list once its memory goes (the
  // frame's end), nothing dangling; unfollowed: gone at once.
  b->SetPosition({1, 0, 0});
  a->SetPosition({1, 0, 0});
  Engine::DestroyImmediate(b->sceneObject());
  list.Unfollow(a);
  a->SetPosition({2, 0, 0});
  rt.Frame(0.02f);
  EXPECT_TRUE(list.empty());
}

TEST_F(TransformTest, LookAtRotateAndFind) {
  auto* t = Make("t");
  t->LookAt(Engine::Vec3(10, 0, 0));
  ExpectNear(t->forward(), {1, 0, 0});
  t->Rotate({0, -90, 0});
  ExpectNear(t->forward(), {0, 0, 1});
  // The object sits at the origin, which is also the pivot, so only its direction turns.
  t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  ExpectNear(t->forward(), {1, 0, 0});

  auto* a = Make("a");
  auto* b = Make("b");
  auto* c = Make("c");
  b->SetParent(a);
  c->SetParent(b);
  EXPECT_EQ(a->Find("b/c"), c);
  // Each part of the path matches direct children only, so a grandchild is not found by its bare
  // name.
  EXPECT_EQ(a->Find("c"), nullptr);
  EXPECT_TRUE(c->IsChildOf(a));
  EXPECT_EQ(Engine::SceneObject::Find("a/b/c"), c->sceneObject());
}

TEST_F(TransformTest, SiblingOrderAndCyclesRefused) {
  auto* p = Make("p");
  auto* a = Make("a");
  auto* b = Make("b");
  a->SetParent(p);
  b->SetParent(p);
  EXPECT_EQ(p->GetChild(0), a);
  b->SetAsFirstSibling();
  EXPECT_EQ(p->GetChild(0), b);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  // The request is ignored and p stays a root, since a is already its child.
  p->SetParent(a);  // would make a cycle
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(TransformTest, DeactivatedParentHidesChildrenFromSearches) {
  auto* p = Make("p");
  auto* c = Make("c");
  c->SetParent(p);
  p->sceneObject()->SetActive(false);
  EXPECT_FALSE(c->sceneObject()->activeInHierarchy());
  // The child was never switched off itself, so leaving the inactive parent is enough to make it
  // active again.
  c->SetParent(nullptr);
  EXPECT_TRUE(c->sceneObject()->activeInHierarchy());
}

}  // namespace
