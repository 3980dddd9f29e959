/*
 * Drives a button through whole frames of the runtime and checks when its click event is raised
 * and which colour it shows. Each step injects touch or mouse input, which takes effect in the
 * next Frame call, and then reads the click count, the pressed state or the image's colour. The
 * fixture builds the event system, canvas and button that most tests share; the Events test works
 * on an event alone. Other tests put something between finger and button: a canvas group, a
 * covering image, a scroll view or a scaled panel.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"

namespace {

using Engine::Vec2;

// Reads in its Update whether the button was pressed this frame, as game code would.
struct ClickReader : Engine::Component {
  bool* flag = nullptr;
  bool sawClickInUpdate = false;
  void Update() override {
    // Stays true once set, so the test can look after the frame is over. The flag pointer is null
    // until the test fills it in.
    if (flag && *flag) sawClickInUpdate = true;
  }
};

// A 400x200 button at the screen centre (540, 960), scale 1.
class Buttons : public ::testing::Test {
 protected:
  // The runtime is constructed before this body runs, since the event system, canvas and button
  // are created in it.
  Buttons() : rt(UiTest::Options()) {
    UiTest::MakeEventSystem();
    canvas = UiTest::MakeCanvas();
    image = UiTest::MakeImage("Button", canvas->transform(), {0, 0}, {400, 200});
    button = image->sceneObject()->AddComponent<Engine::Button>();
    button->onClick.AddListener([this] { ++clicks; });
    rt.Frame();
  }
  // The button covers x 340 to 740 and y 860 to 1060. The outside point has the same x but lies
  // 240 from the centre in y, past the half height of 100.
  const Vec2 inside{540, 960}, outside{540, 1200};
  Engine::Runtime rt;
  Engine::Canvas* canvas = nullptr;
  Engine::Image* image = nullptr;
  Engine::Button* button = nullptr;
  int clicks = 0;
};

TEST_F(Buttons, APressIsDownAndUpOnTheButton) {
  Engine::Input::InjectTouchDown(0, inside);
  rt.Frame();
  EXPECT_EQ(clicks, 0) << "no click before the finger lifts";
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(image->crossFadeColor(), button->colors.pressedColor) << "pressed look while held";
  // Lifts at (640, 1010), still on the button: a click needs the same button, not the same point.
  Engine::Input::InjectTouchUp(0, inside + Vec2(100, 50));
  rt.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_NE(image->crossFadeColor(), button->colors.pressedColor);
}

TEST_F(Buttons, ReleasingElsewhereDoesNotClick) {
  UiTest::Tap(rt, inside, outside);
  EXPECT_EQ(clicks, 0);
  // Began elsewhere and lifted on the button: not a press either.
  UiTest::Tap(rt, outside, inside);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Buttons, SlidingOffShowsReleasedAndBackOnStillClicks) {
  Engine::Input::InjectTouchDown(0, inside);
  rt.Frame();
  Engine::Input::InjectTouchMove(0, outside);
  rt.Frame();
  // Only the pressed look is dropped while the finger is away. The touch still belongs to the
  // button, so coming back restores it.
  EXPECT_FALSE(button->IsPressed());
  Engine::Input::InjectTouchMove(0, inside);
  rt.Frame();
  EXPECT_TRUE(button->IsPressed());
  Engine::Input::InjectTouchUp(0, inside);
  rt.Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, NonInteractableButtonsDoNotClick) {
  button->interactable = false;
  UiTest::Tap(rt, inside, inside);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(image->crossFadeColor(), button->colors.disabledColor);
  // Switched back on so that the group alone can stop the second tap.
  button->interactable = true;
  canvas->sceneObject()->AddComponent<Engine::CanvasGroup>()->interactable = false;
  UiTest::Tap(rt, inside, inside);
  EXPECT_EQ(clicks, 0) << "a canvas group above switched interaction off";
  // The button still shields what lies below it from the game.
  EXPECT_FALSE(Engine::EventSystem::current()->RaycastAll(inside).empty());
}

TEST_F(Buttons, ACoveringImageTakesTheTouch) {
  // Covers x 490 to 590 and, made later under the same parent, lies on top. It has no click of its
  // own but still takes the touch; the second tap at x 690 is past its edge and reaches the
  // button.
  UiTest::MakeImage("Cover", canvas->transform(), {0, 0}, {100, 100});
  UiTest::Tap(rt, inside, inside);
  EXPECT_EQ(clicks, 0);
  UiTest::Tap(rt, inside + Vec2(150, 0), inside + Vec2(150, 0));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, TheClickLandsBeforeUpdateInTheFrameTheFingerLifts) {
  bool clickedThisFrame = false;
  button->onClick.AddListener([&] { clickedThisFrame = true; });
  auto* reader = Engine::SceneObject::Create("Reader")->AddComponent<ClickReader>();
  reader->flag = &clickedThisFrame;
  Engine::Input::InjectTouchDown(0, inside);
  rt.Frame();
  Engine::Input::InjectTouchUp(0, inside);
  // The only frame after the lift, so the flag can be seen in Update only if the click was raised
  // earlier in that same frame.
  rt.Frame();
  EXPECT_TRUE(reader->sawClickInUpdate);
}

TEST_F(Buttons, ListenersMayRemoveThemselvesWhileRaised) {
  int once = 0, always = 0;
  // Declared ahead and captured by reference, because the id is known only once AddListener has
  // returned. A copy in the lambda would hold 0.
  Engine::Event<>::ListenerId self = 0;
  self = button->onClick.AddListener([&] {
    ++once;
    button->onClick.RemoveListener(self);
  });
  button->onClick.AddListener([&] { ++always; });
  UiTest::Tap(rt, inside, inside);
  UiTest::Tap(rt, inside, inside);
  EXPECT_EQ(once, 1);
  // The listener after the removed one is not skipped: it runs in both taps.
  EXPECT_EQ(always, 2);
  EXPECT_EQ(clicks, 2);
}

TEST(Events, RemovalDuringARaiseSkipsLaterListenersAndAdditionsWait) {
  Engine::Event<int> e;
  std::vector<std::string> calls;
  Engine::Event<int>::ListenerId second = 0;
  e.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    e.RemoveListener(second);
    e.AddListener([&](int w) { calls.push_back("added " + std::to_string(w)); });
  });
  second = e.AddListener([&](int) { calls.push_back("second"); });
  e.Invoke(1);
  // The second listener was removed before its turn, and the one added during the raise is not
  // called in it, so "added 1" does not appear.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
  EXPECT_FALSE(e.RemoveListener(second));
  e.RemoveAllListeners();
  e.Invoke(2);
  // Still one entry: the listener added during the first raise was cleared along with the rest.
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(e.AddListener(nullptr), 0) << "an empty listener is refused";
}

TEST_F(Buttons, ADragTakenByAScrollViewCancelsThePress) {
  // The button inside a scroll view's content: dragging scrolls instead of pressing.
  auto* view = UiTest::MakeRect("View", canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* content = UiTest::MakeRect("Content", view, {0, 0}, {0, 1}, {0, 0}, {3000, 0}, {0, 0.5f});
  auto* scroll = view->sceneObject()->AddComponent<Engine::ScrollRect>();
  scroll->content = content;
  scroll->vertical = false;
  // Without inertia the content stops where the finger leaves it, which makes the expected -300
  // exact.
  scroll->inertia = false;
  // World positions are laid out on reads, not on writes to the anchors.
  content->UpdateLayoutChain();
  // Keeps the world position, so the button stays under the inside point.
  button->transform()->SetParent(content, true);
  rt.Frame();
  Engine::Input::InjectTouchDown(0, inside);
  rt.Frame();
  // The content moves 300 along with the finger, which therefore ends over the same spot of the
  // button. The click is lost because of the drag, not because of where the finger lifts.
  Engine::Input::InjectTouchMove(0, inside - Vec2(300, 0));
  rt.Frame();
  EXPECT_TRUE(scroll->isDragging());
  Engine::Input::InjectTouchUp(0, inside - Vec2(300, 0));
  rt.Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(content->anchoredPosition.x, -300, 1e-3f);
  // The content can travel 3000 - 1080 = 1920, so 300 gives about 0.156, and position 1 below
  // gives -1920.
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 300.0f / (3000 - 1080), 1e-4f);
  scroll->SetHorizontalNormalizedPosition(1);
  rt.Frame();
  EXPECT_NEAR(content->anchoredPosition.x, -(3000 - 1080), 1e-2f);
}

}  // namespace

namespace {

TEST_F(Buttons, PanelsScaledFlatInDepthStillTakeTouches) {
  // Scale transitions write (x, y, 0); only a scale of nothing hides the button.
  auto* panel = UiTest::MakeRect("Panel", canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  button->transform()->SetParent(panel, true);
  // A depth scale of 0 leaves the full 3D scale without an inverse, so a hit test relying on one
  // would miss the button here.
  panel->SetLocalScale({1, 1, 0});
  UiTest::Tap(rt, inside, inside);
  EXPECT_EQ(clicks, 1);
  panel->SetLocalScale({0, 0, 0});
  EXPECT_TRUE(Engine::EventSystem::current()->RaycastAll(inside).empty());
  UiTest::Tap(rt, inside, inside);
  EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST_F(Buttons, AHoveringMouseHighlights) {
  Engine::Input::InjectMouseMove(inside);
  rt.Frame();
  EXPECT_EQ(button->currentSelectionState(), Engine::Selectable::SelectionState::Highlighted);
  EXPECT_EQ(image->crossFadeColor(), button->colors.highlightedColor);
  Engine::Input::InjectMouseMove(outside);
  rt.Frame();
  EXPECT_EQ(button->currentSelectionState(), Engine::Selectable::SelectionState::Normal);
  // The mouse button is finger 0: it presses and clicks like a touch.
  Engine::Input::InjectMouseButton(0, true, inside);
  rt.Frame();
  EXPECT_TRUE(button->IsPressed());
  Engine::Input::InjectMouseButton(0, false, inside);
  rt.Frame();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
