/*
 * Puts two component types into a live runtime, one with a singleton slot and one that keeps a
 * single copy, and checks which instance survives when copies appear. Components come either from
 * SceneObject::Create with AddComponent or from scene files, and tests that load or unload scenes
 * run some frames before looking for what was removed. Static counters record the hooks that ran;
 * they outlive each runtime, so the fixture zeroes them before every test. Log captures are opened
 * shortly before the step whose messages matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "Z_External/KorvaneFramework/core/SingleBehavior.h"
#include "Z_External/KorvaneFramework/core/SingletonBehavior.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"

namespace KorvaneTest {

// The counters are static so that a test can still read them after the instance that ran the hook
// has been destroyed.
class KtManager : public Korvane::Utils::SingletonBehavior<KtManager> {
 public:
  static inline int awakeHooks = 0;
  static inline int destroyHooks = 0;
  // Public route to DestroySingleton, so that a test can trigger it from outside the class.
  void Release() { DestroySingleton(); }

 protected:
  void SingletonAwake() override { ++awakeHooks; }
  void SingletonDestroy() override { ++destroyHooks; }
};

// No instance accessor is used for this type: tests find the survivors through GetComponent or
// FindObjectsOfType.
class KtSingle : public Korvane::Utils::SingleBehavior<KtSingle> {
 public:
  static inline int hooks = 0;

 protected:
  void SingleAwake() override { ++hooks; }
};

// One scene's manager ends up in the kept scene and another's disappears with its scene, though
// neither test calls a setter. Registering this field is what lets scene data make that
// difference.
ENGINE_REGISTER_TYPE(KtManager, "KtManager") {
  t.Field("dontDestroyOnLoad", &KtManager::dontDestroyOnLoad);
}
ENGINE_REGISTER_TYPE(KtSingle, "KtSingle") {}

}  // namespace KorvaneTest

using KorvaneTest::KtManager;
using KorvaneTest::KtSingle;

namespace {

// BODYGUARD_TEST_FIXTURES has to be defined by the build; file is a bare name inside its scenes
// folder.
std::string Scene(const std::string& file) {
  return std::string(BODYGUARD_TEST_FIXTURES) + "/scenes/" + file;
}

class Singletons : public ::testing::Test {
 protected:
  // The runtime member is already built when SetUp runs, so hooks counted during its start would
  // be dropped here too.
  void SetUp() override {
    KtManager::awakeHooks = KtManager::destroyHooks = 0;
    KtSingle::hooks = 0;
  }
  // The runtime takes its options at construction, so the lambda adjusts them inside the member
  // initialiser. With the build list off, each test loads or creates the scenes and objects it
  // needs.
  Engine::Runtime rt{[] {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    return o;
  }()};
};

}  // namespace

TEST_F(Singletons, InstanceWithoutOneWarnsAndIsValidDoesNot) {
  Engine::LogCapture cap;
  // Asked first, while the capture is still empty: IsValid must stay silent on an empty slot,
  // whereas Instance returns null and warns.
  EXPECT_FALSE(KtManager::IsValid());
  EXPECT_EQ(cap.Count(Engine::LogType::Warning), 0u);
  EXPECT_EQ(KtManager::Instance(), nullptr);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning,
                           "<SingletonBehavior>Trying to access a non instanciated singleton "
                           "<KtManager>"));
}

TEST_F(Singletons, SecondComponentDestroysItselfBeforeItRuns) {
  auto* first = Engine::SceneObject::Create("First")->AddComponent<KtManager>();
  Engine::LogCapture cap;
  auto* second = Engine::SceneObject::Create("Second")->AddComponent<KtManager>();
  EXPECT_EQ(KtManager::Instance(), first);
  // No frame has run since AddComponent, so the second component must already be dead when that
  // call returns, and its awake hook must not have added to the count.
  EXPECT_FALSE(second->IsAlive());
  EXPECT_EQ(KtManager::awakeHooks, 1);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning,
                           "Trying to create multiple instance of <KtManager>\nLinked game object "
                           ": [Second]"));
}

TEST_F(Singletons, DuplicateInALaterAdditiveSceneLeavesTheFirstInPlace) {
  ASSERT_TRUE(Engine::SceneManager::LoadScene(Scene("MainWithManager.json")));
  KtManager* first = KtManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->objectName(), "Managers");
  // Survives scene changes: it now lives in the kept scene.
  EXPECT_EQ(first->sceneObject()->scene(), Engine::SceneManager::KeptScene());

  Engine::LogCapture cap;
  ASSERT_TRUE(Engine::SceneManager::LoadScene(Scene("LevelWithCopies.json"),
                                              Engine::LoadSceneMode::Additive));
  // Gives the removal of the copies time to finish before the lookups below.
  rt.Frames(2);
  EXPECT_EQ(KtManager::Instance(), first);
  EXPECT_EQ(KtManager::awakeHooks, 1);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "[LevelManagers]"));
  auto* levelObject = Engine::SceneObject::Find("LevelManagers");
  ASSERT_NE(levelObject, nullptr);
  // The object itself is still found; just its manager component has been taken off.
  EXPECT_EQ(levelObject->GetComponent<KtManager>(), nullptr);
  // The single-copy component of the new scene went too, the old one stayed.
  EXPECT_EQ(Engine::SceneObject::Find("LevelInput")->GetComponent<KtSingle>(), nullptr);
  EXPECT_NE(Engine::SceneObject::Find("Input")->GetComponent<KtSingle>(), nullptr);
  // Replacing the level scene keeps the manager.
  ASSERT_TRUE(Engine::SceneManager::LoadScene(Scene("LevelWithCopies.json")));
  // The load above passes no mode, so it replaces the level instead of adding to it. The manager
  // stays because it sits in the kept scene, and the level's new copy has to lose again.
  rt.Frames(1);
  EXPECT_EQ(KtManager::Instance(), first);
}

TEST_F(Singletons, SeveralCreatedTogetherPickTheFirstAndWarn) {
  Engine::LogCapture cap;
  ASSERT_TRUE(Engine::SceneManager::LoadScene(Scene("TwoInOneHierarchy.json")));
  rt.Frames(2);
  KtManager* chosen = KtManager::Instance();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->objectName(), "Parent");
  // The manager's hook runs on the chosen instance alone, in contrast to KtSingle below, where the
  // losing copy's hook runs as well.
  EXPECT_EQ(KtManager::awakeHooks, 1);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning,
                           "<SingletonBehavior>Multiple component of KorvaneTest.KtManager are "
                           "added to the scene.\nSelected instance: Parent"));
  EXPECT_EQ(Engine::SceneObject::Find("Parent/Child")->GetComponent<KtManager>(), nullptr);
  // Of two single-copy components created together exactly one is left,
  // and the hook ran on both.
  const int singles = static_cast<int>(Engine::FindObjectsOfType<KtSingle>().size());
  EXPECT_EQ(singles, 1);
  EXPECT_EQ(KtSingle::hooks, 2);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning,
                           "<SingleBehavior>Multiple component of KorvaneTest.KtSingle are added "
                           "to the scene.\nSelected instance: Parent"));
}

TEST_F(Singletons, ManagerOfAnUnloadedSceneIsGone) {
  ASSERT_TRUE(Engine::SceneManager::LoadScene(Scene("LocalManager.json")));
  ASSERT_TRUE(KtManager::IsValid());
  // A second scene exists before the unload, so LocalManager is not the only one loaded.
  Engine::SceneManager::CreateScene("Other");
  Engine::SceneManager::UnloadSceneAsync("LocalManager");
  // The unload is asynchronous, so frames must pass before the slot can be expected to be empty.
  rt.Frames(2);
  Engine::LogCapture cap;
  EXPECT_EQ(KtManager::Instance(), nullptr);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "non instanciated singleton <KtManager>"));
  // The slot is free for a new one.
  auto* next = Engine::SceneObject::Create("Next")->AddComponent<KtManager>();
  EXPECT_EQ(KtManager::Instance(), next);
}

TEST_F(Singletons, DontDestroyOnLoadCannotBeUndone) {
  auto* m = Engine::SceneObject::Create("M")->AddComponent<KtManager>();
  Engine::LogCapture cap;
  m->SetDontDestroyObjectOnLoad(true);
  EXPECT_EQ(cap.Entries().size(), 0u);
  m->SetDontDestroyObjectOnLoad(false);
  EXPECT_TRUE(m->DontDestroyObjectOnLoad());
  // Asking for false leaves the flag true and logs one error, whose context is the name of the
  // object.
  ASSERT_EQ(cap.Count(Engine::LogType::Error), 1u);
  EXPECT_EQ(cap.Entries().back().message, "<SingletonBehavior>Unable to undo dont destroy on load");
  EXPECT_EQ(cap.Entries().back().context, "M");
}

TEST_F(Singletons, DestroySingletonFreesTheSlotAndRunsTheHook) {
  auto* m = Engine::SceneObject::Create("M")->AddComponent<KtManager>();
  m->Release();
  // Both checks come before any frame: the hook has run and the slot is free as soon as Release
  // returns.
  EXPECT_EQ(KtManager::destroyHooks, 1);
  EXPECT_FALSE(KtManager::IsValid());
  rt.Frames(1);
  auto* next = Engine::SceneObject::Create("N")->AddComponent<KtManager>();
  EXPECT_EQ(KtManager::Instance(), next);
  // One awake for the released manager and one for its successor.
  EXPECT_EQ(KtManager::awakeHooks, 2);
}
