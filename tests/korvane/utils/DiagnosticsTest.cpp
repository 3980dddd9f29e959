// Frame-rate displays, the stack-trace filter, profiling scopes and the
// demo hand cursor stepped directly.
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/input/AutomaticHandIcon.h"
#include "Z_External/KorvaneFramework/utils/Diagnostics/ExceptionExtensions.h"
#include "Z_External/KorvaneFramework/utils/Diagnostics/FPSCounter.h"
#include "Z_External/KorvaneFramework/utils/Diagnostics/FramerateProfiler.h"
#include "Z_External/KorvaneFramework/utils/Diagnostics/HideFromStackTraceAttribute.h"
#include "Z_External/KorvaneFramework/utils/Diagnostics/Profiler.h"
#include "Z_External/KorvaneFramework/utils/Diagnostics/SceneDebug.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"

namespace Korvane::Diagnostics::TestFrames {
// Kept out of line, like its caller, so that both have a stack frame of their own for the capture
// to record.
[[gnu::noinline]] void HiddenThrower() { throw TracedException("boom"); }
[[gnu::noinline]] void VisibleCaller() { HiddenThrower(); }
}  // namespace Korvane::Diagnostics::TestFrames
// Marks the thrower for the trace filter. The caller stays unmarked, which gives the test one name
// that must vanish and one that must remain.
KORVANE_HIDE_FROM_STACK_TRACE(Korvane::Diagnostics::TestFrames::HiddenThrower);

namespace {
using namespace Korvane::Diagnostics;

TEST(FrameRate, ColourRuleAndTheFirstFrameReading) {
  const DisplayColors c = DefaultDisplayColors();
  struct Case {
    float fps;
    int colour;
  };
  // Against a target of 60, rates at or above it take colour 0, 45 takes 1, 30 and 11 take 2, and
  // 10 takes 3. The pair 11 and 10 pins the last boundary.
  for (const Case& k :
       {Case{60, 0}, Case{120, 0}, Case{45, 1}, Case{30, 2}, Case{11, 2}, Case{10, 3}})
    EXPECT_EQ(FrameRateColor(k.fps, 60, c), c[static_cast<std::size_t>(k.colour)]) << k.fps;

  Engine::Runtime rt;
  auto* counter = Engine::SceneObject::Create("Fps")->AddComponent<FPSCounter>();
  rt.Frame(1.0f / 60);
  // The smoothed time starts at 0 and takes a tenth of the way to the new frame time: 1/60 s gives
  // 1/600 s, which reads as 600 fps and 1.7 ms.
  EXPECT_NEAR(1.0f / counter->deltaTime, 600.0f, 1.0f);
  EXPECT_EQ(counter->Text(), "1.7 ms (600 fps)");
  // Enough frames for the smoothed time to settle on the real rate.
  rt.Frames(120);
  EXPECT_NEAR(1.0f / counter->deltaTime, 60.0f, 1.0f);
}

TEST(FrameRate, ProfilerCacheKeepsWhatFitsWhenResized) {
  Engine::Runtime rt;
  auto* p = Engine::SceneObject::Create("Profiler")->AddComponent<FramerateProfiler>();
  rt.Frames(5);
  ASSERT_EQ(p->CacheSize(), 300);
  const float kept = p->framerateCache()[1];
  p->SetCacheSize(3);
  ASSERT_EQ(p->framerateCache().size(), 3u);
  // Shrinking from 300 slots to 3 keeps the leading ones, so slot 1 still holds its old reading.
  EXPECT_EQ(p->framerateCache()[1], kept);
  p->SetCacheSize(10);
  // Slots added by growing hold -1, which marks them as empty.
  EXPECT_EQ(p->framerateCache()[9], -1.0f);
}

TEST(FrameRate, ProfilerTraceStaysInsideItsBoxForEverySample) {
  Engine::Runtime rt;
  auto* p = Engine::SceneObject::Create("Profiler")->AddComponent<FramerateProfiler>();
  p->SetCacheSize(50);
  const Engine::Rect box{10, 20, 200, 80};
  // An ASSERT inside a lambda leaves only the lambda, so the test goes on after a failure; the
  // text passed in tells which stage it came from.
  auto inside = [&](const char* when) {
    for (const auto& [a, b] : p->GraphSegments(box))
      for (Engine::Vec2 v : {a, b}) {
        ASSERT_GE(v.x, box.x) << when;
        ASSERT_LE(v.x, box.x + box.width) << when;
        ASSERT_GE(v.y, box.y) << when;
        ASSERT_LE(v.y, box.y + box.height) << when;
      }
  };
  inside("before any frame");
  // The first frames read about 600 fps (the smoothed time starts at 0).
  rt.Frame(1.0f / 60);
  inside("after the first frame");
  rt.Frame(1.0f / 60);
  ASSERT_EQ(p->GraphSegments(box).size(), 1u) << "two samples, one segment; empty slots none";
  inside("after the second frame");
  // Hitches, very fast frames and a steady rate, past a full ring.
  for (float dt : {0.5f, 0.0001f, 1.0f / 30, 0.25f}) {
    // Four runs of 20 frames overfill the 50 slots, so the trace is also checked after the ring
    // has wrapped. The rates go from 2 fps up to 10000 fps.
    for (int i = 0; i < 20; ++i) rt.Frame(dt);
    inside("after a run of frames");
  }
  // Four times the cache size, so no hitch from the earlier runs is left. The 50 samples then join
  // into 49 segments.
  for (int i = 0; i < 200; ++i) rt.Frame(1.0f / 30);
  const auto steady = p->GraphSegments(box);
  ASSERT_EQ(steady.size(), 49u);
  EXPECT_NEAR(steady.back().second.y, box.y + box.height / 2, 1.0f) << "30 fps at half height";
}

TEST(StackTraces, MarkedFunctionsAreLeftOut) {
  try {
    TestFrames::VisibleCaller();
    FAIL() << "the thrower did not throw";
  } catch (const TracedException& e) {
    // Searches the unfiltered capture for part of a name, as a recorded function name may carry
    // more than the bare name.
    auto captured = [&](const char* name) {
      for (const auto& f : e.StackTrace())
        if (f.function.find(name) != std::string::npos) return true;
      return false;
    };
    if (!captured("VisibleCaller"))
      GTEST_SKIP() << "this build's stack traces carry no function names (its symbols are not "
                      "exported), so there is nothing for the filter to match";
    // The capture holds the marked frame, so it is the filter that leaves it out.
    ASSERT_TRUE(captured("HiddenThrower"));
    const std::string trace = ExceptionExtensions::GetStackTraceWithoutHiddenMethods(e);
    EXPECT_EQ(trace.find("HiddenThrower"), std::string::npos) << trace;
    EXPECT_NE(trace.find("VisibleCaller"), std::string::npos) << trace;
  }
}

TEST(ProfilingScopes, NamedScopeAndDebugCube) {
  auto scope = Profiler::Scope("frame");
#ifndef NDEBUG
  // The scope and the pending lines are checked only in builds without NDEBUG; otherwise the test
  // just makes the Scope call.
  ASSERT_TRUE(scope);
  EXPECT_EQ(scope->name, "frame");
  SceneDebug::DrawCube({0, 0, 0}, {1, 1, 1});
  // One line for each of a cube's 12 edges.
  EXPECT_EQ(SceneDebug::PendingLines(), 12u);
#endif
}

// Stays alive past its first frame so its frame work can be stepped.
class SteppedHandIcon : public Korvane::Video::AutomaticHandIcon {
 public:
  // Replacing Start is enough to keep the component. The plain icon in the next test is gone after
  // a single frame.
  void Start() override {}
};

TEST(HandIcon, RemovesItselfBeforeItsFirstFrame) {
  Engine::Runtime rt;
  auto* o = Engine::SceneObject::Create("Hand");
  o->AddComponent<Korvane::Video::AutomaticHandIcon>();
  rt.Frame();
  // Only the component goes; the object it sat on is still there to be asked.
  EXPECT_EQ(o->GetComponent<Korvane::Video::AutomaticHandIcon>(), nullptr);
}

TEST(HandIcon, MovesAtItsSpeedAlongTheUnlockedAxes) {
  Engine::Runtime rt;
  auto* o = Engine::SceneObject::Create("Hand");
  auto* hand = o->AddComponent<SteppedHandIcon>();
  hand->targettedObject = o->transform();
  o->transform()->SetPosition({500, 500, 0});
  // A 0 holds an axis and a 1 frees it, so x must stay at 500 although the mouse is at 800.
  hand->lockAxis = {0, 1};
  hand->maxSpeed = {5, 5};
  Engine::Input::InjectMouseMove({800, 900});
  rt.Frame();
  EXPECT_FLOAT_EQ(o->transform()->position().x, 500);
  EXPECT_GT(o->transform()->position().y, 500);
  // The mouse is 400 away in y, but a frame covers at most maxSpeed, 5 here. The extra 0.001
  // allows for rounding.
  EXPECT_LE(o->transform()->position().y, 505.001f);

  hand->lockAxis = {1, 1};
  hand->isHidden = true;  // hidden: 1000 pixels a frame
  rt.Frame();
  // The remaining distances, 300 in x and about 395 in y, are below the hidden limit, so one frame
  // reaches the mouse on both axes despite a maxSpeed of 5.
  EXPECT_NEAR(o->transform()->position().x, 800, 1e-3f);
  EXPECT_NEAR(o->transform()->position().y, 900, 1e-3f);
}

}  // namespace
