#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/utils/SceneObjectHelper.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"

using Engine::SceneObject;
using Korvane::Helper::ComponentType;
using Korvane::Helper::SceneObjectHelper;

namespace {

class Marker : public Engine::Component {};
// Found by searches for Marker as well, while a search for SpecialMarker passes over plain
// markers.
class SpecialMarker : public Marker {};

// Siblings keep the order of the calls, which the traversal and `GetChild` checks rely on.
// `parent` must not be null.
SceneObject* Child(SceneObject* parent, const std::string& name) {
  SceneObject* o = SceneObject::Create(name);
  o->transform()->SetParent(parent->transform(), false);
  return o;
}

struct Hierarchy : ::testing::Test {
  // Declared first because members are initialised in declaration order, and the objects below
  // need a runtime to be created in.
  Engine::Runtime rt;
  // Root
  //   A
  //     X (child of A)
  //   B named X
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* a = Child(root, "A");
  SceneObject* ax = Child(a, "X");
  // Shares its name with the grandchild `ax`, so a search for "X" has to choose between depth and
  // breadth.
  SceneObject* b = Child(root, "X");
};

TEST_F(Hierarchy, FindByNameGoesDepthFirstBeforeTheNextSibling) {
  // A breadth-first search would return `b`, the direct child, instead.
  EXPECT_EQ(SceneObjectHelper::FindSceneObjectByName(root, "X"), ax);
  EXPECT_EQ(SceneObjectHelper::FindSceneObjectByName(root, "A"), a);
  EXPECT_EQ(SceneObjectHelper::FindSceneObjectByName(root, "Root"), nullptr);  // not obj itself
  EXPECT_EQ(SceneObjectHelper::FindSceneObjectByName(root, "x"), nullptr);     // exact names
}

TEST_F(Hierarchy, IsChild) {
  // An object counts as its own child. Otherwise the relation holds at any depth but only
  // downwards, so the root is not a child of A.
  EXPECT_TRUE(SceneObjectHelper::IsChild(root, root));
  EXPECT_TRUE(SceneObjectHelper::IsChild(ax, root));
  EXPECT_TRUE(SceneObjectHelper::IsChild(ax, a));
  EXPECT_FALSE(SceneObjectHelper::IsChild(b, a));
  EXPECT_FALSE(SceneObjectHelper::IsChild(root, a));
}

TEST_F(Hierarchy, ApplyOnHierarchyIsPreOrder) {
  std::vector<std::string> seen;
  SceneObjectHelper::ApplyOnHierarchy(root, [&](SceneObject* o) { seen.push_back(o->name); });
  EXPECT_EQ(seen, (std::vector<std::string>{"Root", "A", "X", "X"}));
}

TEST_F(Hierarchy, CopyHierarchyOnlyCopiesNamesAndLocalPosesNotComponents) {
  a->transform()->SetLocalPosition(Engine::Vec3(1, 2, 3));
  a->transform()->SetLocalRotation(Engine::Mathf::Euler(0, 30, 0));
  a->transform()->SetLocalScale(Engine::Vec3(2));
  a->AddComponent<Marker>();
  SceneObject* holder = SceneObject::Create("Holder");
  // Moved away from the origin so that copying world poses would show: A's copy would then have a
  // local x of 1 - 100 = -99 instead of 1.
  holder->transform()->SetPosition(Engine::Vec3(100, 0, 0));
  Engine::Transform* copy = SceneObjectHelper::CopyHierarchyOnly(root, holder->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), holder->transform());
  EXPECT_EQ(copy->sceneObject()->name, "Root");
  ASSERT_EQ(copy->childCount(), 2);
  Engine::Transform* ca = copy->GetChild(0);
  EXPECT_EQ(ca->sceneObject()->name, "A");
  EXPECT_EQ(ca->localPosition(), Engine::Vec3(1, 2, 3));
  EXPECT_EQ(ca->localScale(), Engine::Vec3(2));
  // Compared as an angle with a small tolerance, since rotations are floating-point values that
  // need not match bit for bit.
  EXPECT_LT(Engine::Mathf::Angle(ca->localRotation(), a->transform()->localRotation()), 1e-3f);
  EXPECT_EQ(ca->GetChild(0)->sceneObject()->name, "X");
  EXPECT_EQ(ca->sceneObject()->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(ca->sceneObject()->GetAllComponents().size(), 1u);  // the transform only
}

TEST_F(Hierarchy, DestroyedAndNullTests) {
  Engine::Ref<SceneObject> ref(b);
  // Never pointed at anything. IsDestroyed has to tell this apart from a reference whose object
  // has died, whereas IsNull is true for both kinds.
  Engine::Ref<SceneObject> never;
  auto* marker = a->AddComponent<Marker>();
  Engine::Ref<Marker> markerRef(marker);
  EXPECT_FALSE(SceneObjectHelper::IsDestroyed(ref));
  EXPECT_FALSE(SceneObjectHelper::IsDestroyed(never));
  EXPECT_TRUE(SceneObjectHelper::IsNull(never));
  EXPECT_FALSE(SceneObjectHelper::IsNull(markerRef));
  EXPECT_FALSE(SceneObjectHelper::IsNull(marker));
  Engine::DestroyImmediate(b);
  // The raw `marker` pointer must not be used from here on; the checks below go through the
  // references.
  Engine::DestroyImmediate(marker);
  EXPECT_TRUE(SceneObjectHelper::IsDestroyed(ref));
  EXPECT_TRUE(SceneObjectHelper::IsNull(markerRef));
  // The cast gives the null pointer a type, which a bare `nullptr` lacks.
  EXPECT_TRUE(SceneObjectHelper::IsNull(static_cast<Engine::Component*>(nullptr)));
}

TEST_F(Hierarchy, TemplateObjectsAreNotLiveObjects) {
  std::vector<std::string> errors;
  SceneObject* tile = Engine::SceneFile::LoadTemplate(
      std::string(BODYGUARD_TEST_FIXTURES) + "/fixtures/Tile.json", errors);
  // The failure message reads `errors[0]` only if there is one, because indexing an empty vector
  // is undefined.
  ASSERT_NE(tile, nullptr) << (errors.empty() ? "" : errors[0]);
  EXPECT_TRUE(SceneObjectHelper::IsTemplateObject(tile));
  EXPECT_FALSE(SceneObjectHelper::IsTemplateObject(root));
}

TEST_F(Hierarchy, RemovingComponents) {
  a->AddComponent<Marker>();
  a->AddComponent<Marker>();
  ax->AddComponent<Marker>();
  b->AddComponent<Marker>();
  // Takes one component per call, so one of A's two markers stays. The return value tells whether
  // there was one to remove.
  EXPECT_TRUE(SceneObjectHelper::RemoveComponent<Marker>(a, true));
  EXPECT_EQ(a->GetComponents<Marker>().size(), 1u);
  EXPECT_FALSE(SceneObjectHelper::RemoveComponent<Engine::Animator>(a, true));

  // By type in the active hierarchy only.
  b->SetActive(false);
  // `b` is inactive by now, so its marker survives this call and is left for the full strip below.
  SceneObjectHelper::RemoveAllComponentInHierarchy<Marker>(root, true);
  EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(ax->GetComponent<Marker>(), nullptr);
  EXPECT_NE(b->GetComponent<Marker>(), nullptr);

  // Everything but the transforms, inactive objects included.
  root->AddComponent<Marker>();
  SceneObjectHelper::RemoveAllComponentsInHierarchy(root, true);
  for (SceneObject* o : {root, a, ax, b}) {
    // The list includes the transform, so a size of 1 means that nothing else is left.
    ASSERT_EQ(o->GetAllComponents().size(), 1u) << o->name;
    EXPECT_NE(o->transform(), nullptr);
  }
}

TEST_F(Hierarchy, DeferredRemovalHappensAtTheEndOfTheFrame) {
  a->AddComponent<Marker>();
  // Without the second argument the removal is deferred: the component can still be found until
  // the frame has run.
  SceneObjectHelper::RemoveAllComponents(a);
  EXPECT_NE(a->GetComponent<Marker>(), nullptr);
  rt.Frame();
  EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
}

// Records the order in which components leave, to check dependants go first.
std::vector<std::string>& DestroyOrder() {
  // Lives as long as the process, so a test that reads it has to clear it first.
  static std::vector<std::string> order;
  return order;
}
class Tracked : public Engine::Component {
 public:
  std::string label;
  void OnDestroy() override { DestroyOrder().push_back(label); }
};
// Derives from Tracked so that its removal is recorded too, yet it can be listed as a type of its
// own.
class Dependant : public Tracked {};

TEST_F(Hierarchy, PriorityOrderRemovesTheListedTypesFirst) {
  DestroyOrder().clear();
  auto* plainRoot = root->AddComponent<Tracked>();
  plainRoot->label = "plain root";
  // Placed at the bottom of the tree, so a plain walk from the root would remove "plain root"
  // first.
  auto* depChild = ax->AddComponent<Dependant>();
  depChild->label = "dependant child";
  auto* plainChild = ax->AddComponent<Tracked>();
  plainChild->label = "plain child";
  // Added before the joint, while the list below names the joint first; the removal has to follow
  // the list and not the order of adding.
  a->AddComponent<Engine::Rigidbody>();
  auto* joint = a->AddComponent<Engine::CharacterJoint>();
  SceneObjectHelper::RemoveAllComponentsInHierarchyWithPriorityOrder(
      root,
      {ComponentType::Of<Dependant>(), ComponentType::Of<Engine::CharacterJoint>(),
       ComponentType::Of<Engine::Rigidbody>()},
      true);
  EXPECT_FALSE(joint->IsAlive());
  // The listed type goes first across the whole tree. What remains then leaves in tree order, the
  // root before its grandchild.
  EXPECT_EQ(DestroyOrder(),
            (std::vector<std::string>{"dependant child", "plain root", "plain child"}));
  for (SceneObject* o : {root, a, ax, b}) EXPECT_EQ(o->GetAllComponents().size(), 1u);
}

TEST_F(Hierarchy, SetComponentEnabledByKind) {
  auto* marker = a->AddComponent<Marker>();
  auto* box = a->AddComponent<Engine::BoxCollider>();
  auto* renderer = a->AddComponent<Engine::MeshRenderer>();
  auto* animator = a->AddComponent<Engine::Animator>();
  auto* audio = a->AddComponent<Engine::AudioSource>();
  SceneObjectHelper::SetComponentEnabled<Engine::AudioSource>(a, false);
  EXPECT_FALSE(audio->IsEnabled());
  SceneObjectHelper::SetComponentEnabled<Marker>(a, false);
  // The type is the base class, and the box collider on A has to be reached through it. The
  // renderer call below works the same way for MeshRenderer.
  SceneObjectHelper::SetComponentEnabled(a, ComponentType::Of<Engine::Collider>(), false);
  SceneObjectHelper::SetComponentEnabled<Engine::Renderer>(a, false);
  SceneObjectHelper::SetComponentEnabled<Engine::Animator>(a, false);
  EXPECT_FALSE(marker->IsEnabled());
  EXPECT_FALSE(box->IsEnabled());
  EXPECT_FALSE(renderer->IsEnabled());
  EXPECT_FALSE(animator->IsEnabled());
  SceneObjectHelper::SetComponentEnabled<Engine::BoxCollider>(a, true);
  EXPECT_TRUE(box->IsEnabled());
}

TEST_F(Hierarchy, SetComponentEnabledWarnsForMissingOrNotEnableableTypes) {
  Engine::LogCapture cap;
  auto* body = a->AddComponent<Engine::Rigidbody>();
  // A has no Marker in this test, so this is the missing-component case; the Rigidbody and
  // Transform calls cover components that exist but cannot be switched.
  SceneObjectHelper::SetComponentEnabled<Marker>(a, false);
  EXPECT_TRUE(
      cap.Contains(Engine::LogType::Warning, "<SceneObjectUtils>Can't set enable <Marker> on A"));
  SceneObjectHelper::SetComponentEnabled(a, ComponentType::Of<Engine::Rigidbody>(), false);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "Can't set enable <Rigidbody> on A"));
  // The refused call leaves the component's state as it was.
  EXPECT_TRUE(body->IsEnabled());
  SceneObjectHelper::SetComponentEnabled<Engine::Transform>(a, false);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "Can't set enable <Transform> on A"));
  // One warning for each of the three refused calls.
  EXPECT_EQ(cap.Count(Engine::LogType::Warning), 3u);
}

TEST_F(Hierarchy, ComponentLookups) {
  auto* onA = a->AddComponent<Marker>();
  auto* onAx = ax->AddComponent<Marker>();
  auto* onB = b->AddComponent<SpecialMarker>();
  // Direct children only, in sibling order.
  EXPECT_EQ(SceneObjectHelper::GetComponentInObjectChildren<Marker>(root), onA);
  // A's plain Marker does not satisfy the derived type, so the search moves on to the next
  // sibling.
  EXPECT_EQ(SceneObjectHelper::GetComponentInObjectChildren<SpecialMarker>(root), onB);
  // `ax` has a Marker itself but no children, so its own component is not considered.
  EXPECT_EQ(SceneObjectHelper::GetComponentInObjectChildren<Marker>(ax), nullptr);
  EXPECT_EQ(SceneObjectHelper::GetComponentInObjectChildren<Marker>(a), onAx);

  // Returns the existing component and adds nothing; the root has none yet, so the next call
  // creates one.
  EXPECT_EQ(SceneObjectHelper::GetOrAddComponent<Marker>(a), onA);
  auto* added = SceneObjectHelper::GetOrAddComponent<Marker>(root);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(root->GetComponent<Marker>(), added);

  // Own component first, each one once.
  b->SetActive(false);
  EXPECT_EQ(SceneObjectHelper::GetAllComponentsInObjectAndChildren<Marker>(root),
            (std::vector<Marker*>{added, onA, onAx}));
  // Passing true brings in the inactive `b`, whose SpecialMarker counts as a Marker. By default it
  // was left out.
  EXPECT_EQ(SceneObjectHelper::GetAllComponentsInObjectAndChildren<Marker>(root, true),
            (std::vector<Marker*>{added, onA, onAx, onB}));
}

TEST_F(Hierarchy, SceneWideSearchFollowsScenesAndRoots) {
  b->SetActive(false);
  auto* inactive = b->AddComponent<Marker>();
  // A second root in the same scene, created after the fixture's Root, so it comes later in the
  // search.
  auto* first = SceneObject::Create("Later root")->AddComponent<Marker>();
  Engine::Scene other = Engine::SceneManager::CreateScene("Other");
  SceneObject* otherRoot = SceneObject::Create("Other root");
  Engine::SceneManager::MoveGameObjectToScene(otherRoot, other);
  auto* inOther = otherRoot->AddComponent<Marker>();
  // Inactive objects are included by default, so the marker on `b` under the first root wins.
  // Passing false skips it and finds the one on "Later root".
  EXPECT_EQ(SceneObjectHelper::FindObjectOfType<Marker>(), inactive);
  EXPECT_EQ(SceneObjectHelper::FindObjectOfType<Marker>(false), first);
  // Results go scene by scene, and within a scene root by root, so the marker in "Other" comes
  // last.
  EXPECT_EQ(SceneObjectHelper::FindObjectsOfType<Marker>(),
            (std::vector<Marker*>{inactive, first, inOther}));
  EXPECT_EQ(SceneObjectHelper::FindObjectsOfType<Marker>(false),
            (std::vector<Marker*>{first, inOther}));
  EXPECT_EQ(SceneObjectHelper::FindObjectOfType<SpecialMarker>(), nullptr);
}

}  // namespace
