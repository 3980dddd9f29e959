// A scene's root objects keep their order through every way of leaving and
// joining the list, and root lookups by name find the same object as a walk
// over the roots in order would.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Serialize.h"

namespace {

using Strings = std::vector<std::string>;

// Case lambdas in the test below reach members through a RootOrder reference. That works because
// they are public: protected ones can't be used from a derived test class through a reference to
// its base.
class RootOrder : public ::testing::Test {
 public:
  void SetUp() override {
    scene = Engine::SceneManager::CreateScene("Roots");
    Fill();
  }
  // A fresh "a" to "f" in the scene, whatever the last case left.
  void Fill() {
    // Create takes no scene, so this one has to be active for the six objects to land in its root
    // list.
    Engine::SceneManager::SetActiveScene(scene);
    // The map also reaches objects that are no longer roots here, such as "c", which one case
    // leaves in another scene. IsAlive skips those the case destroyed, and children that went with
    // a parent.
    for (auto& [name, o] : objects)
      if (o->IsAlive()) Engine::DestroyImmediate(o);
    // Catches roots a case made itself, such as "g", which are not in the map.
    for (Engine::SceneObject* o : scene.GetRootGameObjects()) Engine::DestroyImmediate(o);
    objects.clear();
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
      objects[name] = Engine::SceneObject::Create(name);
  }
  // An unknown name throws from at() instead of adding a null entry. The pointer stays in the map
  // after its object is destroyed, until the next Fill.
  Engine::SceneObject* O(const std::string& name) { return objects.at(name); }

  // Names in list order, each root's sibling index checked against its place.
  Strings Names(Engine::Scene s) {
    Strings out;
    const auto roots = s.GetRootGameObjects();
    for (std::size_t i = 0; i < roots.size(); ++i) {
      out.push_back(roots[i]->name);
      // A failed check here does not end the helper, so the caller still gets the full list to
      // compare.
      EXPECT_EQ(roots[i]->transform()->GetSiblingIndex(), static_cast<int>(i)) << roots[i]->name;
    }
    EXPECT_EQ(s.rootCount(), static_cast<int>(roots.size()));
    return out;
  }

  Engine::Runtime rt;
  Engine::Scene scene;
  std::map<std::string, Engine::SceneObject*> objects;
};

struct OrderCase {
  const char* what;
  // Runs on a freshly filled scene; roots then holds the names expected in the scene, in order.
  std::function<void(RootOrder&)> act;
  Strings roots;
};

TEST_F(RootOrder, KeepsOrderThroughEveryChange) {
  const std::vector<OrderCase> cases = {
      {"destroying roots in the middle closes the gap",
       [](RootOrder& t) {
         Engine::DestroyImmediate(t.O("b"));
         Engine::DestroyImmediate(t.O("d"));
       },
       {"a", "c", "e", "f"}},
      {"destroying most of them, then re-indexing one",
       [](RootOrder& t) {
         for (const char* n : {"a", "b", "c", "e"}) Engine::DestroyImmediate(t.O(n));
         // Only "d" and "f" are left, at 0 and 1, so the move has to work on places counted after
         // four removals.
         t.O("f")->transform()->SetAsFirstSibling();
       },
       {"f", "d"}},
      {"a sibling index read after a destroy counts only the living",
       [](RootOrder& t) {
         Engine::DestroyImmediate(t.O("a"));
         // With "a" gone, "b" is 0 and "c" is 1. Taking "c" out leaves b, d, e, f, and putting it
         // back at 3 lands it between "e" and "f".
         EXPECT_EQ(t.O("c")->transform()->GetSiblingIndex(), 1);
         t.O("c")->transform()->SetSiblingIndex(3);
       },
       {"b", "d", "e", "c", "f"}},
      {"an index past the end moves it last",
       [](RootOrder& t) {
         Engine::DestroyImmediate(t.O("e"));
         // Five roots are left, so 99 is cut down to the last place, 4.
         t.O("b")->transform()->SetSiblingIndex(99);
       },
       {"a", "c", "d", "f", "b"}},
      {"a root made a child leaves, made a root again it comes last",
       [](RootOrder& t) {
         t.O("b")->transform()->SetParent(t.O("e")->transform());
         t.O("c")->transform()->SetParent(t.O("e")->transform());
         // "b" does not get its old place after "a" back. "c" stays under "e" and so is missing
         // from the expected roots.
         t.O("b")->transform()->SetParent(nullptr);
       },
       {"a", "d", "e", "f", "b"}},
      {"destroying a parent takes its children, not its neighbours",
       [](RootOrder& t) {
         t.O("c")->transform()->SetParent(t.O("a")->transform());
         Engine::DestroyImmediate(t.O("a"));
       },
       {"b", "d", "e", "f"}},
      {"moving to another scene and back comes last",
       [](RootOrder& t) {
         const Engine::Scene other = Engine::SceneManager::CreateScene("Other");
         Engine::SceneManager::MoveGameObjectToScene(t.O("a"), other);
         Engine::SceneManager::MoveGameObjectToScene(t.O("c"), other);
         EXPECT_EQ(t.Names(other), (Strings{"a", "c"}));
         // "a" joins behind "f", while "c" stays in the other scene until the next Fill destroys
         // it.
         Engine::SceneManager::MoveGameObjectToScene(t.O("a"), t.scene);
       },
       {"b", "d", "e", "f", "a"}},
      {"moving to its own scene comes last",
       [](RootOrder& t) { Engine::SceneManager::MoveGameObjectToScene(t.O("b"), t.scene); },
       {"a", "c", "d", "e", "f", "b"}},
      {"a destroy at the end of the frame",
       [](RootOrder& t) {
         Engine::Destroy(t.O("a"));
         Engine::Destroy(t.O("f"));
         // Destroy leaves the removal to the end of the frame, so a frame has to run before "g" is
         // added behind "e".
         t.rt.Frame();
         Engine::SceneObject::Create("g");
       },
       {"b", "c", "d", "e", "g"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fill();
    c.act(*this);
    EXPECT_EQ(Names(scene), c.roots);
  }
}

// Makes a new root in the scene being unloaded, from OnDestroy.
class Spawner : public Engine::Component {
 public:
  void OnDestroy() override { spawned = Engine::SceneObject::Create("late"); }
  // Static, so the test can still read the pointer once the component that wrote it has gone with
  // its scene.
  inline static Engine::SceneObject* spawned = nullptr;
};

TEST_F(RootOrder, RootsMadeWhileTheSceneGoesOutliveItsList) {
  O("c")->AddComponent<Spawner>();
  auto op = Engine::SceneManager::UnloadSceneAsync(scene);
  ASSERT_TRUE(rt.RunUntil([&] { return op->isDone(); }, 10));
  ASSERT_NE(Spawner::spawned, nullptr);
  // The later steps use the object, so the test stops here if it went down with the scene.
  ASSERT_TRUE(Spawner::spawned->IsAlive());
  // Leaving the forgotten scene's list must not touch it.
  const Engine::Scene home = Engine::SceneManager::CreateScene("Home");
  Engine::SceneManager::MoveGameObjectToScene(Spawner::spawned, home);
  EXPECT_EQ(Names(home), (Strings{"late"}));
  Engine::DestroyImmediate(Spawner::spawned);
  EXPECT_EQ(home.rootCount(), 0);
}

class Pointer : public Engine::Component {
 public:
  Engine::Ref<Engine::SceneObject> target;
};

}  // namespace

// The string is the name that "type" uses in the scene text below, and "target" is the key its
// reference is read from.
ENGINE_REGISTER_TYPE(Pointer, "RootListPointer") { t.Field("target", &Pointer::target); }

namespace {

TEST_F(RootOrder, ReferencesByNameFindTheFirstRootThatHasThePath) {
  // Both roots are called "Twin", but just the second has an "Arm", so the two references must end
  // at different roots.
  const auto parsed = Engine::SceneFile::ParseText("refs.json", R"({ "objects": [
    { "name": "Twin", "tag": "first" },
    { "name": "Twin", "tag": "second", "children": [ { "name": "Arm", "tag": "arm" } ] },
    { "name": "User", "components": [
        { "type": "RootListPointer", "target": { "ref": "Twin" } },
        { "type": "RootListPointer", "target": { "ref": "Twin/Arm" } } ] }
  ] })");
  const auto built = Engine::SceneFile::BuildScene(parsed);
  ASSERT_TRUE(built.ok) << (built.errors.empty() ? "" : built.errors.front());
  // "User" is last in the text, so it is the last root built. Its two components are expected in
  // the order they are written.
  const auto pointers = built.roots.back()->GetComponents<Pointer>();
  ASSERT_EQ(pointers.size(), 2u);
  EXPECT_EQ(pointers[0]->target->tag, "first");
  // The first "Twin" has no "Arm", so the lookup can't stop at the first root whose name fits; it
  // has to go on to one with the whole path.
  EXPECT_EQ(pointers[1]->target->tag, "arm");
  Engine::World::Get().AttachHierarchies(built.roots, scene.handle);

  // Here a "Twin" exists but "Leg" does not. A path found just in part must fail the build with
  // one error giving the file and the full path.
  const auto missing = Engine::SceneFile::BuildScene(Engine::SceneFile::ParseText(
      "missing.json", R"({ "objects": [ { "name": "Twin" }, { "name": "User", "components": [
        { "type": "RootListPointer", "target": { "ref": "Twin/Leg" } } ] } ] })"));
  EXPECT_FALSE(missing.ok);
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_NE(missing.errors[0].find("missing.json"), std::string::npos) << missing.errors[0];
  EXPECT_NE(missing.errors[0].find("no object 'Twin/Leg'"), std::string::npos) << missing.errors[0];
}

}  // namespace
