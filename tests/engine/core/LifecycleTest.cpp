// Component lifecycle, frame order, execution order, activation and
// destruction: the semantics every layer above relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"

namespace {

// Points at the running test's journal between SetUp and TearDown, and is null otherwise.
std::vector<std::string>* gJournal = nullptr;
std::string gNextLabel = "r";  // label of the next recorder made, so Awake already has it

// Writes "<label>.<message>" for every message it receives.
class Recorder : public Engine::Component {
 public:
  // Read during construction. AddComponent on an active object also runs Awake and OnEnable before
  // it returns, so a label assigned afterwards would miss those two messages.
  std::string label = gNextLabel;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

 private:
  void Note(const char* what) {
    if (gJournal) gJournal->push_back(label + "." + what);
  }
};

// Empty subclasses, because execution order is set per type: they record just like Recorder but
// can be sorted apart from it.
class Early : public Recorder {};
class Late : public Recorder {};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { gJournal = &journal; }
  // The journal is declared after the runtime and so is destroyed before it. Clearing the pointer
  // first makes Note drop anything a recorder reports while the runtime goes away, rather than
  // write to a dead vector.
  void TearDown() override { gJournal = nullptr; }
  // Creates an object with one recorder and uses the name for both. The label goes back to "r"
  // afterwards, so recorders added directly by a test carry that one.
  Recorder* Make(const std::string& name, Engine::SceneObject** out = nullptr) {
    auto* o = Engine::SceneObject::Create(name);
    if (out) *out = o;
    gNextLabel = name;
    auto* r = o->AddComponent<Recorder>();
    gNextLabel = "r";
    return r;
  }
  // Empties the journal as it reads it, so each expectation sees only the messages since the
  // previous call.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }

  Engine::Runtime rt;
  std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;

TEST_F(Lifecycle, AddComponentAwakensAtOnceAndStartsBeforeFirstUpdate) {
  Make("a");
  EXPECT_EQ(Take(), (Strings{"a.Awake", "a.OnEnable"}));
  rt.Frame(0.02f);  // exactly one fixed step
  EXPECT_EQ(Take(), (Strings{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentAwakensButNeverStartsUntilEnabled) {
  auto* o = Engine::SceneObject::Create("holder");
  // The object is made inactive first; otherwise AddComponent would run Awake and OnEnable before
  // the recorder could be disabled.
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>();
  r->SetEnabled(false);
  EXPECT_TRUE(Take().empty());
  o->SetActive(true);
  // Awake depends on the object being active, OnEnable also on the component being enabled.
  EXPECT_EQ(Take(), (Strings{"r.Awake"}));
  rt.Frames(3);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (Strings{"r.OnEnable"}));
  // A frame of zero length adds no game time, so no fixed step runs and FixedUpdate is absent from
  // the list.
  rt.Frame(0.0f);
  EXPECT_EQ(Take(), (Strings{"r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, ExecutionOrderSortsMessagesByType) {
  Engine::SetExecutionOrder<Early>(-1000);
  Engine::SetExecutionOrder<Late>(50);
  // Created in the reverse of the expected order, so creation order alone cannot pass the test.
  // The plain recorder keeps the default order 0, between -1000 and 50.
  auto* late = Engine::SceneObject::Create("l")->AddComponent<Late>();
  late->label = "late";
  auto* plain = Engine::SceneObject::Create("p")->AddComponent<Recorder>();
  plain->label = "plain";
  auto* early = Engine::SceneObject::Create("e")->AddComponent<Early>();
  early->label = "early";
  Take();
  rt.Frame(0.0f);
  EXPECT_EQ(Take(),
            (Strings{"early.Start", "plain.Start", "late.Start", "early.Update", "plain.Update",
                     "late.Update", "early.LateUpdate", "plain.LateUpdate", "late.LateUpdate"}));
  // The order belongs to the type and not to this test's runtime, so it is put back to the
  // default.
  Engine::SetExecutionOrder<Early>(0);
  Engine::SetExecutionOrder<Late>(0);
}

TEST_F(Lifecycle, ActivatingAHierarchyLaterAwakensEveryoneBeforeAnyOnEnable) {
  auto* parent = Engine::SceneObject::Create("parent");
  parent->SetActive(false);
  auto* child = Engine::SceneObject::Create("child");
  child->transform()->SetParent(parent->transform());
  // The labels are switched by hand because Make would create an object of its own for each
  // recorder.
  gNextLabel = "p";
  parent->AddComponent<Recorder>();
  gNextLabel = "c";
  child->AddComponent<Recorder>();
  gNextLabel = "r";
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  // Two passes over the hierarchy: an OnEnable may rely on every Awake below the activated parent
  // having run.
  EXPECT_EQ(Take(), (Strings{"p.Awake", "c.Awake", "p.OnEnable", "c.OnEnable"}));
  parent->SetActive(false);
  EXPECT_EQ(Take(), (Strings{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is untouched by its parent; only the combined state follows the
  // hierarchy.
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameAndImmediateAtOnce) {
  Engine::SceneObject* a = nullptr;
  Make("a", &a);
  Make("b");
  // Gets the Start messages out of the way, so the next journal holds one ordinary frame plus the
  // destruction.
  rt.Frame(0.0f);
  Take();
  Engine::Destroy(a);
  EXPECT_TRUE(a->IsAlive());  // still there for the rest of the frame
  rt.Frame(0.0f);
  const Strings afterDeferred = Take();
  EXPECT_EQ(afterDeferred, (Strings{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",
                                    "a.OnDisable", "a.OnDestroy"}));

  auto* b = Engine::SceneObject::Find("b");
  ASSERT_NE(b, nullptr);
  Engine::DestroyImmediate(b);
  EXPECT_EQ(Take(), (Strings{"b.OnDisable", "b.OnDestroy"}));
  EXPECT_EQ(Engine::SceneObject::Find("b"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledTime) {
  Engine::SceneObject* a = nullptr;
  Make("a", &a);
  Engine::Ref<Engine::SceneObject> ref(a);
  // The delay ends well between the two checks, at 0.33 s and 0.67 s, so rounding of the frame
  // times cannot tip either of them.
  Engine::Destroy(a, 0.5f);
  rt.Frames(20);  // 0.33 s
  EXPECT_TRUE(ref);
  rt.Frames(20);
  EXPECT_FALSE(ref);
}

// Destroys objects from inside callbacks to prove iteration survives it.
class Destroyer : public Engine::Component {
 public:
  std::vector<Engine::SceneObject*> victims;
  bool immediate = false;
  int updates = 0;
  void Update() override {
    ++updates;
    for (auto* v : victims) immediate ? Engine::DestroyImmediate(v) : Engine::Destroy(v);
    victims.clear();
  }
  void OnDestroy() override {
    // Destroying something else from OnDestroy queues it for the same frame.
    if (auto* other = Engine::SceneObject::Find("second-wave")) Engine::Destroy(other);
  }
};

TEST_F(Lifecycle, DestroyingDuringUpdateIsSafeEitherWay) {
  // Both rounds use the same runtime, so the first must leave no killer or second-wave behind for
  // the searches of the second.
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "immediate" : "deferred");
    auto* killer = Engine::SceneObject::Create("killer")->AddComponent<Destroyer>();
    killer->immediate = immediate;
    std::vector<Engine::Ref<Engine::SceneObject>> refs;
    for (int i = 0; i < 5; ++i) {
      Engine::SceneObject* o = nullptr;
      Make("v" + std::to_string(i), &o);
      killer->victims.push_back(o);
      refs.emplace_back(o);
    }
    killer->victims.push_back(killer->sceneObject());  // itself too
    // Queued by the killer's OnDestroy. In the deferred round that happens while the end-of-frame
    // destruction is already running, so a queue read only once would leave this object alive.
    Engine::SceneObject::Create("second-wave");
    rt.Frame(0.0f);
    for (auto& r : refs) EXPECT_FALSE(r);
    EXPECT_EQ(Engine::SceneObject::Find("second-wave"), nullptr);
    EXPECT_EQ(Engine::SceneObject::Find("killer"), nullptr);
    // Objects destroyed immediately in Update get no Update of their own after it.
    const Strings j = Take();
    if (immediate) {
      // LateUpdate comes after the whole Update pass, in which the victims died; a line here would
      // mean a destroyed object was still visited.
      for (const auto& line : j) EXPECT_NE(line, "v3.LateUpdate");
    }
  }
}

TEST_F(Lifecycle, RefTellsDestroyedFromNeverSet) {
  Engine::Ref<Recorder> never;
  EXPECT_FALSE(never);
  // A reference that was never set and one whose target is gone both test false; IsDestroyed and
  // WasSet are what separate them.
  EXPECT_FALSE(never.IsDestroyed());
  EXPECT_FALSE(never.WasSet());

  Engine::Ref<Recorder> ref(Make("a"));
  // A reference to a base type made from a derived one still equals it, and must notice the
  // destruction too.
  Engine::Ref<Engine::Component> widened = ref;
  EXPECT_TRUE(ref);
  EXPECT_TRUE(widened == ref);
  Engine::DestroyImmediate(ref.Get());
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_TRUE(ref.IsDestroyed());
  EXPECT_TRUE(widened.IsDestroyed());
  EXPECT_TRUE(ref.WasSet());
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject) {
  Engine::SceneObject* o = nullptr;
  auto* r = Make("a", &o);
  Engine::Destroy(r);
  rt.Frame(0.0f);
  EXPECT_TRUE(o->IsAlive());
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  // Set up before the call so that it catches the error the call logs. An object cannot lose its
  // Transform: the request is refused and the object lives on.
  Engine::LogCapture cap;
  Engine::DestroyImmediate(o->transform());
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "Transform"));
  EXPECT_TRUE(o->IsAlive());
}

TEST_F(Lifecycle, PauseReachesComponentsAtTheStartOfTheNextFrame) {
  Make("a");
  rt.Frame(0.0f);
  Take();
  Engine::Application::NotifyPause(true);
  EXPECT_TRUE(Take().empty());
  rt.Frame(0.0f);
  const Strings j = Take();
  // An assertion that stops the test, because front() on an empty vector is undefined.
  ASSERT_FALSE(j.empty());
  EXPECT_EQ(j.front(), "a.Pause");
}

TEST_F(Lifecycle, FindsComponentsWithAndWithoutInactiveObjects) {
  Engine::SceneObject* hidden = nullptr;
  Make("visible");
  Make("hidden", &hidden);
  hidden->SetActive(false);
  EXPECT_EQ(Engine::FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(Engine::FindObjectsOfType<Recorder>(true).size(), 2u);
  EXPECT_EQ(Engine::FindObjectOfType<Recorder>()->label, "visible");

  auto* root = Engine::SceneObject::Create("root");
  hidden->transform()->SetParent(root->transform());
  // The search skips inactive objects unless told otherwise, so the hidden child is found only
  // with true.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
  // The search upwards begins at the object itself: its own recorder is the answer, though the
  // parent has none.
  EXPECT_EQ(hidden->GetComponentInParent<Recorder>(true), hidden->GetComponent<Recorder>());
}

TEST_F(Lifecycle, FixedStepsFollowTheAccumulator) {
  Make("a");
  rt.Frame(0.0f);
  Take();
  int fixed = 0;
  for (int i = 0; i < 60; ++i) {
    // Each frame of about 0.0167 s is shorter than a step, so the remainder must carry over: 60
    // frames give 50 steps, and ten of the frames run none.
    rt.Frame(1.0f / 60);
    for (const auto& s : Take()) fixed += s == "a.FixedUpdate";
  }
  EXPECT_EQ(fixed, 50);  // one second of 0.02 s steps
}

}  // namespace
