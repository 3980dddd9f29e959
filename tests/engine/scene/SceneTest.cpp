// Scene files, templates, Instantiate, asynchronous loads and unloads, and
// the errors bad files give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"

namespace {

// Counts the Awake calls of every Probe in the process, so it carries over from one test to the
// next. The Scenes constructor and the BadFiles test set it back to 0 before they load anything; a
// new test that reads it must do the same or take a difference.
int gAwakes = 0;

// The values 0 and 1 are repeated by hand in the registration below, so a value added here needs
// its name added there too.
enum class ProbeMode { eIdle, eBusy };

// Holds one setting of each kind the loader has to fill: a number, an enumeration, a reference to
// an object, a reference to a component, and a list of references.
class Probe : public Engine::Component {
 public:
  int number = 0;
  ProbeMode mode = ProbeMode::eIdle;
  Engine::Ref<Engine::SceneObject> target;
  Engine::Ref<Probe> peer;
  std::vector<Engine::Ref<Engine::Transform>> points;
  void Awake() override { ++gAwakes; }
};

class ProbeAsset : public Engine::DataAsset {
 public:
  float speed = 0;
  std::string label;
};

// The names given here are the keys the scene files use, and the error texts expected in BadFiles
// quote them. Renaming one breaks the fixtures as well as cases such as "did you mean 'number'?".
ENGINE_REGISTER_TYPE(Probe, "Probe") {
  // Lets a file write the mode by name; the BadEnumName case gets its suggestion 'eBusy' for
  // 'eBsy' from this list.
  Engine::RegisterEnumNames<ProbeMode>({{"eIdle", 0}, {"eBusy", 1}});
  t.Field("number", &Probe::number)
      .Field("mode", &Probe::mode)
      .Field("target", &Probe::target)
      .Field("peer", &Probe::peer)
      .Field("points", &Probe::points);
}
ENGINE_REGISTER_TYPE(ProbeAsset, "ProbeAsset") {
  t.Field("speed", &ProbeAsset::speed).Field("label", &ProbeAsset::label);
}

Engine::RuntimeOptions Options() {
  Engine::RuntimeOptions o;
  // Paths such as "Level.json" and "templates/Fan.json" in these tests are relative to this
  // folder.
  o.assetsDir = BODYGUARD_TEST_FIXTURES "/fixtures";
  o.loadBuildList = false;
  return o;
}

class Scenes : public ::testing::Test {
 protected:
  // The runtime is a member, so it is up before the body sets the build list, and each test gets a
  // new one.
  Scenes() : rt(Options()) {
    gAwakes = 0;
    // A scene's build index is its position in this list: Level is 0 and Second is 1.
    // AsyncLoadCompletesInALaterFrame reads the 0 back, so the order matters.
    Engine::SceneManager::SetBuildList({{"Level", "Level.json"}, {"Second", "Second.json"}});
  }
  Engine::Runtime rt;
};

TEST_F(Scenes, LoadsObjectsSettingsAndReferences) {
  ASSERT_TRUE(Engine::SceneManager::LoadScene("Level"));
  auto* level = Engine::SceneObject::Find("Level")->GetComponent<Probe>();
  auto* star = Engine::SceneObject::Find("Star");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->number, 7);
  EXPECT_EQ(level->target.Get(), Engine::SceneObject::Find("FinishLine"));
  ASSERT_TRUE(level->peer);
  EXPECT_EQ(level->peer->sceneObject()->name, "Head");
  // A reference to a disabled component must still resolve; being disabled does not make it empty.
  EXPECT_FALSE(level->peer->IsEnabled());
  ASSERT_EQ(level->points.size(), 2u);
  EXPECT_EQ(level->points[1].Get(), star->transform());
  EXPECT_EQ(star->tag, "Player");
  EXPECT_EQ(star->layer, 10);
  EXPECT_NEAR(star->transform()->forward().x, 1.0f, 1e-5f);
  EXPECT_NEAR(Engine::SceneObject::Find("Star/Head")->transform()->position().y, 1.7f, 1e-5f);
  // The four are the probes on Level, Star/Head, Fan and Fan/Body.
  EXPECT_EQ(gAwakes, 4);  // disabled components awaken too
}

TEST_F(Scenes, TemplateInstancesTakeOverridesAndKeepInternalReferences) {
  ASSERT_TRUE(Engine::SceneManager::LoadScene("Level"));
  auto* fan = Engine::SceneObject::Find("Fan");
  ASSERT_NE(fan, nullptr);
  auto* probe = fan->GetComponent<Probe>();
  // 12 is set by the scene on this instance. The template's own number is 1, as the Instantiate
  // test reads from an instance made without overrides.
  EXPECT_EQ(probe->number, 12);
  EXPECT_EQ(probe->target.Get(), Engine::SceneObject::Find("Star"));
  auto* body = Engine::SceneObject::Find("Fan/Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetComponent<Probe>()->number, 3);
  EXPECT_EQ(probe->peer.Get(), body->GetComponent<Probe>());
  EXPECT_EQ(body->GetComponent<Probe>()->peer.Get(), probe);  // "." is the instance root
  EXPECT_NEAR(fan->transform()->position().z, 20.0f, 1e-5f);
}

TEST_F(Scenes, InstantiateRemapsInsideReferencesAndKeepsOutsideOnes) {
  ASSERT_TRUE(Engine::SceneManager::LoadScene("Level"));
  auto* fan = Engine::SceneObject::Find("Fan");
  // Loading the scene has already raised the counter, so only the difference belongs to the copy.
  const int before = gAwakes;
  auto* copy = Engine::Instantiate(fan, Engine::Vec3(5, 0, 0), Engine::Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  // One for the copied Fan and one for its Body. Both have run by the time Instantiate returns,
  // with no frame in between.
  EXPECT_EQ(gAwakes, before + 2);
  auto* probe = copy->GetComponent<Probe>();
  // Looked up from the copy's own transform: a search by path through the whole world could return
  // the Body of the original.
  auto* body = copy->transform()->Find("Body")->sceneObject();
  EXPECT_EQ(probe->peer.Get(), body->GetComponent<Probe>());          // inside: the copy
  EXPECT_EQ(probe->target.Get(), Engine::SceneObject::Find("Star"));  // outside: unchanged
  EXPECT_EQ(probe->number, 12);
  EXPECT_NEAR(copy->transform()->position().x, 5.0f, 1e-5f);

  // Templates as assets: never awake, never found, copies awake.
  Engine::LogCapture cap;
  auto* asset = Engine::Resources::Load<Engine::SceneObject>("../templates/Fan");
  EXPECT_EQ(asset, nullptr);  // resource paths cannot leave the resource folders
  std::vector<std::string> errors;
  auto* tpl = Engine::SceneFile::LoadTemplate("templates/Fan.json", errors);
  ASSERT_NE(tpl, nullptr);
  EXPECT_TRUE(tpl->IsAsset());
  EXPECT_FALSE(tpl->GetComponent<Probe>()->IsAwake());
  auto* made = Engine::Instantiate(tpl);
  EXPECT_TRUE(made->GetComponent<Probe>()->IsAwake());
  // Still 1 although the scene's Fan was given 12: an instance's override is not written into the
  // template.
  EXPECT_EQ(made->GetComponent<Probe>()->number, 1);
}

TEST_F(Scenes, DataAssetsLoadByResourcePath) {
  auto* a = Engine::Resources::Load<ProbeAsset>("Config/Tuning");
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->speed, 2.5f);
  EXPECT_EQ(a->label, "fast");
  // The same pointer comes back, so a change made through one of them shows to everyone who loaded
  // that path.
  EXPECT_EQ(Engine::Resources::Load<ProbeAsset>("Config/Tuning"), a);  // cached
  EXPECT_EQ(Engine::Resources::Load("Config/Missing"), nullptr);
}

TEST_F(Scenes, AsyncLoadCompletesInALaterFrame) {
  bool completed = false;
  auto op = Engine::SceneManager::LoadSceneAsync("Level", Engine::LoadSceneMode::Additive);
  // Added after the load was requested and still called, because completion waits for the next
  // frame. The scene is already loaded when the handler runs.
  op->AddCompleted([&](Engine::AsyncOperation& o) {
    completed = true;
    EXPECT_TRUE(o.scene().isLoaded());
  });
  // The request alone makes no objects; both checks must stay ahead of the Frame call.
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(Engine::SceneObject::Find("Level"), nullptr);
  rt.Frame();
  EXPECT_TRUE(completed);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_NE(Engine::SceneObject::Find("Level"), nullptr);
  EXPECT_EQ(Engine::SceneManager::GetSceneByName("Level").buildIndex(), 0);

  // Two loads started together complete in order, in the next frame.
  auto a = Engine::SceneManager::LoadSceneAsync("Second", Engine::LoadSceneMode::Additive);
  // The same scene may be loaded twice side by side. With Level from above that makes the count of
  // 3 checked at the end.
  auto b = Engine::SceneManager::LoadSceneAsync("Second", Engine::LoadSceneMode::Additive);
  std::vector<char> order;
  a->AddCompleted([&](auto&) { order.push_back('a'); });
  b->AddCompleted([&](auto&) { order.push_back('b'); });
  rt.Frame();
  EXPECT_EQ(order, (std::vector<char>{'a', 'b'}));
  EXPECT_EQ(Engine::SceneManager::sceneCount(), 3);
}

TEST_F(Scenes, UnloadDestroysItsObjectsInALaterFrame) {
  ASSERT_TRUE(Engine::SceneManager::LoadScene("Level"));
  ASSERT_TRUE(Engine::SceneManager::LoadScene("Second", Engine::LoadSceneMode::Additive));
  // A Ref turns empty when its object is destroyed, which is what the test checks after the frame.
  // A raw pointer would be left dangling.
  Engine::Ref<Engine::SceneObject> other(Engine::SceneObject::Find("Other"));
  auto op = Engine::SceneManager::UnloadSceneAsync("Second");
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(other);
  bool done = false;
  op->AddCompleted([&](auto&) { done = true; });
  rt.Frame();
  EXPECT_TRUE(done);
  EXPECT_FALSE(other);
  EXPECT_EQ(Engine::SceneManager::sceneCount(), 1);
  // Null here means there is nothing to wait for, unlike a load of an unknown scene, which returns
  // an operation that fails later.
  EXPECT_EQ(Engine::SceneManager::UnloadSceneAsync("Second"), nullptr);  // not loaded
}

TEST_F(Scenes, SurvivorsOutliveAReplaceAllLoad) {
  ASSERT_TRUE(Engine::SceneManager::LoadScene("Level"));
  auto* keeper = Engine::SceneObject::Find("Star");
  // Must come before the load is carried out, since a Single load destroys the objects of the
  // scenes it replaces.
  Engine::SceneManager::DontDestroyOnLoad(keeper);
  Engine::Ref<Engine::SceneObject> level(Engine::SceneObject::Find("Level"));
  auto op = Engine::SceneManager::LoadSceneAsync("Second", Engine::LoadSceneMode::Single);
  rt.Frame();
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(level);
  EXPECT_EQ(Engine::SceneObject::Find("Star"), keeper);
  // Children go along with the kept object: Head is in the same scene as Star after the load.
  EXPECT_EQ(Engine::SceneObject::Find("Star/Head")->scene().handle, keeper->scene().handle);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Second");
  EXPECT_EQ(Engine::SceneManager::sceneCount(), 1);  // the keeping scene is not counted
}

TEST_F(Scenes, UnknownSceneFailsInALaterFrame) {
  Engine::LogCapture cap;
  auto op = Engine::SceneManager::LoadSceneAsync("Nowhere");
  // The error is logged at the call, but the operation reports its failure only after a frame, so
  // a caller has time to add its handlers.
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "Nowhere"));
  EXPECT_FALSE(op->isDone());
  rt.Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
}

struct BadCase {
  const char* name;
  const char* text;
  const char* expected;  // fragment of the first error
};

// Found by googletest through the argument's type, so it must stay in the same namespace as
// BadCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadFiles : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadFiles, FailLoudlyAndCreateNothing) {
  Engine::Runtime rt(Options());
  gAwakes = 0;
  Engine::LogCapture cap;
  const BadCase& c = GetParam();
  // The parse result is not checked here, because BuildScene takes it either way and passes a
  // syntax error on. That lets the Syntax case share this body with the cases whose text parses
  // but whose content is wrong.
  const auto parsed = Engine::SceneFile::ParseText("bad.json", c.text);
  const auto result = Engine::SceneFile::BuildScene(parsed);
  EXPECT_FALSE(result.ok);
  ASSERT_FALSE(result.errors.empty());
  // Only the first error is compared, so a case may give further ones.
  EXPECT_NE(result.errors.front().find(c.expected), std::string::npos) << result.errors.front();
  EXPECT_NE(result.errors.front().find("bad.json"), std::string::npos) << result.errors.front();
  // In most cases object "A" itself is well formed, yet it must not be made: a file is built whole
  // or not at all.
  EXPECT_TRUE(Engine::World::Get().Objects().empty());
  EXPECT_EQ(gAwakes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    SceneFile, BadFiles,
    ::testing::Values(
        BadCase{"Syntax", "{ \"objects\": [\n  { \"name\": \"A\" ,, } ] }", "bad.json:2:"},
        BadCase{"NotAScene", "[1, 2]", "\"objects\" list"},
        BadCase{"UnknownType", R"({"objects":[{"name":"A","components":[{"type":"Prob"}]}]})",
                "A: unknown component type 'Prob' (did you mean 'Probe'?)"},
        BadCase{"UnknownSetting",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","numbr":1}]}]})",
                "Probe has no setting 'numbr' (did you mean 'number'?)"},
        BadCase{"WrongType",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","number":"x"}]}]})",
                "A: Probe.number: expects a whole number"},
        BadCase{"BadEnumName",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","mode":"eBsy"}]}]})",
                "did you mean 'eBusy'?"},
        BadCase{
            "Dangling",
            R"({"objects":[{"name":"A","components":[{"type":"Probe","target":{"ref":"Nope"}}]}]})",
            "A: Probe.target: dangling reference: no object 'Nope'"},
        BadCase{
            "WrongRefKind",
            R"({"objects":[{"name":"A","components":[{"type":"Probe","peer":{"ref":"B"}}]},{"name":"B"}]})",
            "the referenced object has no component"},
        BadCase{
            "MissingTemplate",
            R"({"objects":[{"name":"A","children":[{"name":"F","template":"templates/None.json"}]}]})",
            "templates/None.json"},
        BadCase{"SelfIncludingTemplate",
                R"({"objects":[{"name":"L","template":"templates/Loop.json"}]})",
                "template includes itself"},
        BadCase{"UnknownObjectKey", R"({"objects":[{"name":"A","childs":[]}]})",
                "unknown object key 'childs' (did you mean 'children'?)"},
        BadCase{"BadLayer", R"({"objects":[{"name":"A","layer":"Nowhere"}]})", "layer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneFileErrors, ABadSceneLoadReportsFailureAndKeepsTheOldScenes) {
  Engine::Runtime rt(Options());
  // Broken points to a file that exists but includes itself, so the load gets past the lookup in
  // the build list and fails while building.
  Engine::SceneManager::SetBuildList(
      {{"Second", "Second.json"}, {"Broken", "templates/Loop.json"}});
  ASSERT_TRUE(Engine::SceneManager::LoadScene("Second"));
  Engine::LogCapture cap;
  auto op = Engine::SceneManager::LoadSceneAsync("Broken", Engine::LoadSceneMode::Single);
  rt.Frame();
  EXPECT_TRUE(op->failed());
  EXPECT_GE(cap.Count(Engine::LogType::Error), 1u);
  // Other comes from Second. A Single load would have destroyed it, so finding it shows that the
  // old scenes go only once the new one has been built.
  EXPECT_NE(Engine::SceneObject::Find("Other"), nullptr);
}

}  // namespace
