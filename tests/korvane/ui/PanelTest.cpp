// The panel state machine: opening and closing with and without
// transitions, registered and interrupting closes, propagation timing, and
// the inactive panel's double open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/ui/Panel.h"
#include "Z_External/KorvaneFramework/ui/PanelTransition.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

namespace {
using Korvane::UI::Panel;
using Korvane::UI::PanelTransition;

// The fixture points this at its own log for its lifetime. While it is null, Note drops its text,
// so a callback that runs while the runtime is torn down can't write into a log that is already
// gone.
std::vector<std::string>* gLog = nullptr;
void Note(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

// Runs for a fixed time and records what the panel asks of it.
class TimedTransition : public PanelTransition {
 public:
  float duration = 0.1f;
  std::string side;
  // Gives the same length for opening and closing, which is also what the panel reports through
  // GetTransitionTime in the last test.
  float GetDuration(ETransitionType) const override { return duration; }
  void OnFinished(ETransitionType t) override { Note("finished " + Side(t)); }

 protected:
  void OnInitialize(ETransitionType t) override {
    side = Side(t);
    Note("init " + side);
  }
  // A true result keeps the transition running. With the default duration, 0.05 s still runs and
  // 0.1 s doesn't, because the comparison is strict.
  bool Execute(ETransitionType, float time) override { return time < duration; }

 private:
  static std::string Side(ETransitionType t) { return t == Panel::eOpen ? "open" : "close"; }
};

// Logs the virtual hooks next to the events that Make subscribes, so one log shows the order of
// both kinds.
class RecordingPanel : public Panel {
 protected:
  void OnOpen() override { Note("OnOpen"); }
  void OnClose() override { Note("OnClose"); }
};

class Panels : public ::testing::Test {
 protected:
  Panels() { gLog = &log; }
  // Runs before the members are destroyed, so gLog is null by the time log and then rt go away.
  ~Panels() override { gLog = nullptr; }
  // Builds the object inactive so that the transition and the four listeners are in place before
  // the panel wakes. Activating it starts the first opening, so callers that want a known start
  // close the panel again. With active=false it is left in eSpawning.
  Panel* Make(const char* name, bool withTransition, bool active = true) {
    auto* o = Engine::SceneObject::Create(name);
    o->SetActive(false);
    auto* p = o->AddComponent<RecordingPanel>();
    if (withTransition) o->AddComponent<TimedTransition>();
    p->OnPanelStartOpen += Korvane::Callback<>::FromFunction([] { Note("StartOpen"); });
    p->OnPanelOpen += Korvane::Callback<>::FromFunction([] { Note("Open"); });
    p->OnPanelStartClose += Korvane::Callback<>::FromFunction([] { Note("StartClose"); });
    p->OnPanelClose += Korvane::Callback<>::FromFunction([] { Note("Close"); });
    if (active) o->SetActive(true);
    return p;
  }
  Engine::Runtime rt;
  std::vector<std::string> log;
};

using Strings = std::vector<std::string>;

TEST_F(Panels, WithoutTransitionsOpeningEndsInsideTheCall) {
  Panel* p = Make("p", false);
  // Nothing has called Open yet: activation alone opened the panel, and with no transition it
  // needed no frame.
  EXPECT_EQ(p->CurrentState(), Panel::eOpenned);
  p->ForceClosePanel();
  EXPECT_EQ(p->CurrentState(), Panel::eClosed);
  EXPECT_FALSE(p->sceneObject()->activeSelf());  // disableWhenClosed
  // Drops the entries of the activation and the forced close, so that only the next Open is
  // checked.
  log.clear();
  p->Open();
  EXPECT_EQ(p->CurrentState(), Panel::eOpenned);
  // One StartOpen, although the object was inactive when Open was called. Compare the never
  // activated panel below, which logs two.
  EXPECT_EQ(log, (Strings{"StartOpen", "OnOpen", "Open"}));
}

TEST_F(Panels, TransitionsEndOnTheFirstFrameNoneExecutes) {
  Panel* p = Make("p", true);
  p->ForceClosePanel();
  // Lets the closing transition run out. Opening before that would be lost, as
  // OpenWhileClosingIsLost shows.
  rt.Frames(10);
  ASSERT_EQ(p->CurrentState(), Panel::eClosed);
  log.clear();
  p->Open();
  EXPECT_EQ(p->CurrentState(), Panel::eOpenning);
  // OnOpen and Open are held back until the transition has finished, so after the call only the
  // start event and the initialisation are logged.
  EXPECT_EQ(log, (Strings{"StartOpen", "init open"}));
  rt.Frames(10);
  EXPECT_EQ(p->CurrentState(), Panel::eOpenned);
  EXPECT_EQ(log, (Strings{"StartOpen", "init open", "finished open", "OnOpen", "Open"}));
}

// The same request, a close made while the panel is opening, under three settings. Registered, it
// waits and the panel closes after opening. Interrupting, it switches to eClosing inside the call.
// With both flags off it is dropped and the panel ends open.
TEST_F(Panels, CloseDuringOpeningWaitsOrInterruptsOrIsIgnored) {
  struct Case {
    const char* name;
    bool registerClose, interrupt;
    Panel::EPanelState rightAfter, atEnd;
  };
  const Case cases[] = {
      {"registered", true, false, Panel::eOpenning, Panel::eClosed},
      {"interrupting", true, true, Panel::eClosing, Panel::eClosed},
      {"ignored", false, false, Panel::eOpenning, Panel::eOpenned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel* p = Make(c.name, true);
    p->ForceClosePanel();
    rt.Frames(10);
    p->enableRegisterCloseDuringOpening = c.registerClose;
    p->interruptOpenningWhenClosed = c.interrupt;
    p->Open();
    p->ForceCloseOnlyThis();
    EXPECT_EQ(p->CurrentState(), c.rightAfter);
    // Long enough for two transitions in a row, since the registered case finishes opening before
    // its close starts.
    rt.Frames(30);
    EXPECT_EQ(p->CurrentState(), c.atEnd);
  }
}

TEST_F(Panels, OpenWhileClosingIsLost) {
  Panel* p = Make("p", true);
  p->ForceClosePanel();
  EXPECT_EQ(p->CurrentState(), Panel::eClosing);
  // The request isn't queued: after the close has run its course the panel is still closed.
  p->Open();
  rt.Frames(10);
  EXPECT_EQ(p->CurrentState(), Panel::eClosed);
}

TEST_F(Panels, PropagationBeforeOrAfterTransitions) {
  for (auto time : {Panel::eBeforeTransitions, Panel::eAfterTransitions}) {
    Panel* parent = Make("parent", true);
    Panel* child = Make("child", false);
    child->ForceClosePanel();
    parent->ForceClosePanel();
    // Only the parent has a transition to wait for. It must be fully closed here, or its Open
    // below would be ignored and nothing would propagate.
    rt.Frames(10);
    parent->propagateOpenEventToPanels = {child};
    parent->propagateOpenEventToPanelsTime = time;
    parent->Open();
    // One check for both rounds: the child must be open already when propagation comes before the
    // transitions, and must not be open yet when it comes after them.
    EXPECT_EQ(child->CurrentState() == Panel::eOpenned, time == Panel::eBeforeTransitions);
    rt.Frames(10);
    EXPECT_EQ(child->CurrentState(), Panel::eOpenned);
    // The caller is not kept once the propagated opening is over.
    EXPECT_EQ(child->EventCaller(), nullptr);
  }
}

TEST_F(Panels, AnInactivePanelOpensTwiceOnItsFirstOpen) {
  Panel* p = Make("p", false, /*active=*/false);
  EXPECT_EQ(p->CurrentState(), Panel::eSpawning);
  p->Open();
  EXPECT_EQ(p->CurrentState(), Panel::eOpenned);
  // Make raised no events because the object was never activated, so both entries come from this
  // single Open: one from the activation it causes and one from the call itself.
  EXPECT_EQ(std::count(log.begin(), log.end(), "StartOpen"), 2);
}

TEST_F(Panels, DisablePanelClosesAtOnce) {
  Panel* p = Make("p", true);
  log.clear();
  p->DisablePanel(true, true, false);
  EXPECT_EQ(p->CurrentState(), Panel::eClosed);
  // No StartClose and no "init close": the closing steps are skipped, and the transition is only
  // told that it has finished, after OnClose and Close. No frame runs in between.
  EXPECT_EQ(log, (Strings{"OnClose", "Close", "finished close"}));
  EXPECT_FLOAT_EQ(p->GetTransitionTime(Panel::eOpen), 0.1f);
}

}  // namespace
