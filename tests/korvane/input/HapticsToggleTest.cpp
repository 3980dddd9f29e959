// A haptics toggle's subscription to its control: gone with the component,
// whichever of the component and the haptics manager goes first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Z_External/KorvaneFramework/input/HapticsManager.h"
#include "Z_External/KorvaneFramework/input/HapticsToggle.h"
#include "Z_External/KorvaneFramework/ui/IToggle.h"
#include "engine/core/SceneObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDataDir.h"

namespace {
using Korvane::Haptics::Components::HapticsToggle;
using Korvane::Mobile::HapticsManager;
using Korvane::UI::Toggle::IToggle;

int gLight = 0;
// Counts light impacts, the one effect these tests use to tell whether a flip reached the manager.
struct LightCounter : Korvane::Mobile::Haptics::HapticsHandler {
  bool IsHapticsAvailable() override { return true; }
  void TriggerImpactLight() override { ++gLight; }
};

class HapticsToggleFixture : public TestSupport::WithTempDataDir<> {
 protected:
  HapticsToggleFixture() {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    o.dataDir = tempData.data().string();
    o.openPreferences = true;
    o.freshPreferences = true;
    rt = std::make_unique<Engine::Runtime>(o);
    // The stored switch is set to on before a test makes its manager; with haptics off, a flip
    // would count nothing and the checks would lose their meaning.
    Engine::PlayerPrefs::SetInt("HapticsEnabled", 1);
    HapticsManager::SetHandlerFactory([] { return std::make_unique<LightCounter>(); });
    gLight = 0;
  }
  ~HapticsToggleFixture() override {
    rt.reset();
    HapticsManager::SetHandlerFactory(nullptr);
  }
  HapticsManager* MakeManager() {
    return Engine::SceneObject::Create("Haptics")->AddComponent<HapticsManager>();
  }
  // Inverts the current state so that every call is a real change. The tests rely on this
  // notifying the OnSwitch listeners.
  void Flip() { control->ForceState(!control->isOn, true); }

  std::unique_ptr<Engine::Runtime> rt;
  IToggle* control = nullptr;
  HapticsToggle* haptics = nullptr;
};

// Each round builds a manager and a toggle, proves the link works, destroys them in one of four
// orders, and then flips the surviving control to see whether anything still answers.
TEST_F(HapticsToggleFixture, ADestroyedToggleIsNeverCalledAgainWhateverTheOrder) {
  enum Order { eToggleOnly, eManagerFramesBefore, eManagerSameFrameFirst, eToggleSameFrameFirst };
  for (Order order :
       {eToggleOnly, eManagerFramesBefore, eManagerSameFrameFirst, eToggleSameFrameFirst}) {
    SCOPED_TRACE(order);
    HapticsManager* manager = MakeManager();
    Engine::SceneObject* object = Engine::SceneObject::Create("Switch");
    control = object->AddComponent<IToggle>();
    haptics = object->AddComponent<HapticsToggle>();
    rt->Frame();
    // Cleared after the setup frame, so that the count of 1 below belongs to the flip alone.
    gLight = 0;
    Flip();
    // Asserted before anything is destroyed: without a working subscription, the later check for
    // zero listeners would pass for nothing.
    ASSERT_EQ(gLight, 1);
    ASSERT_EQ(control->OnSwitch.Count(), 1u);

    switch (order) {
      case eToggleOnly: Engine::Destroy(haptics); break;
      // The extra frame lets the manager disappear completely before the toggle is destroyed, so
      // the toggle has to unsubscribe with no manager left. The two same-frame cases queue both
      // objects together and vary only the order.
      case eManagerFramesBefore:
        Engine::Destroy(manager->sceneObject());
        rt->Frame();
        Engine::Destroy(haptics);
        break;
      case eManagerSameFrameFirst:
        Engine::Destroy(manager->sceneObject());
        Engine::Destroy(haptics);
        break;
      case eToggleSameFrameFirst:
        Engine::Destroy(haptics);
        Engine::Destroy(manager->sceneObject());
        break;
    }
    rt->Frame();
    rt->Frame();
    EXPECT_EQ(control->OnSwitch.Count(), 0u);
    // A manager of the next scene must not hear from the toggle that is gone.
    if (!HapticsManager::IsValid()) MakeManager();
    rt->Frame();
    // Only the toggle component was destroyed, so the control can still be flipped. With a live
    // manager present, a leftover listener would raise the count to 2.
    Flip();
    EXPECT_EQ(gLight, 1);
    Engine::Destroy(object);
    // The manager may be the original one or the replacement made above, so it is looked up
    // through Instance. Removing it lets the next round start without one.
    if (HapticsManager::IsValid()) Engine::Destroy(HapticsManager::Instance()->sceneObject());
    rt->Frame();
  }
}

}  // namespace
