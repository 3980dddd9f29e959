// The haptics flow with the default handler and with a device that has
// haptics, through the manager, the bus and the stored switch.
#include <gtest/gtest.h>

#include <filesystem>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Settings.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/input/HapticsManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDataDir.h"

namespace {
using Korvane::Game::GlobalGameEvents;
using Korvane::Mobile::HapticsManager;
namespace Events = Korvane::Game::GlobalEvent;

// A global counter, because the manager obtains its handler from the factory and the test never
// holds the handler itself.
int gHeavy = 0;
struct Device : Korvane::Mobile::Haptics::HapticsHandler {
  bool IsHapticsAvailable() override { return true; }
  void TriggerImpactHeavy() override { ++gHeavy; }
};

class Haptics : public TestSupport::WithTempDataDir<> {
 protected:
  // Preferences are opened in a temporary folder, so the stored switch does not come from, or
  // reach, a real profile.
  Haptics() {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    o.dataDir = tempData.data().string();
    o.openPreferences = true;
    rt = std::make_unique<Engine::Runtime>(o);
    gHeavy = 0;
  }
  // The factory is static and outlives the runtime. Left in place, it would hand the next test a
  // device where the default handler is expected.
  ~Haptics() override {
    rt.reset();
    HapticsManager::SetHandlerFactory(nullptr);
  }
  HapticsManager* Make() {
    return Engine::SceneObject::Create("Haptics")->AddComponent<HapticsManager>();
  }
  std::unique_ptr<Engine::Runtime> rt;
};

TEST_F(Haptics, DefaultHandlerStoresOffAndDropsEverything) {
  // The preference is set to 1 before the manager is made, so the 0 read afterwards must come from
  // the manager. The fallback of -1 keeps a missing key from passing as a stored 0.
  Engine::PlayerPrefs::SetInt("HapticsEnabled", 1);
  auto* m = Make();
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("HapticsEnabled", -1), 0);
  EXPECT_FALSE(m->HapticsEnabled());
  // With no haptics available, the switch-on event must not enable anything.
  GlobalGameEvents::DispatchEvent(Events::Settings::SwitchOnHaptics);
  EXPECT_FALSE(m->HapticsEnabled());
  m->Trigger(HapticsManager::ImpactHeavy);
  EXPECT_EQ(gHeavy, 0);
}

TEST_F(Haptics, DeviceWithHapticsFollowsTheSwitches) {
  Engine::PlayerPrefs::SetInt("HapticsEnabled", 1);
  // The factory has to be set before Make, so that the manager is built with this device.
  HapticsManager::SetHandlerFactory([] { return std::make_unique<Device>(); });
  auto* m = Make();
  EXPECT_TRUE(m->HapticsEnabled());
  m->Trigger(HapticsManager::ImpactHeavy);
  EXPECT_EQ(gHeavy, 1);
  // The event both stops further impacts and stores the 0; switching on again lets the next
  // trigger through.
  GlobalGameEvents::DispatchEvent(Events::Settings::SwitchOffHaptics);
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("HapticsEnabled", -1), 0);
  m->Trigger(HapticsManager::ImpactHeavy);
  EXPECT_EQ(gHeavy, 1);
  GlobalGameEvents::DispatchEvent(Events::Settings::SwitchOnHaptics);
  m->Trigger(HapticsManager::ImpactHeavy);
  EXPECT_EQ(gHeavy, 2);
  m->Trigger(HapticsManager::Warning);  // refused with an error, no device call
  EXPECT_EQ(gHeavy, 2);
}

}  // namespace
