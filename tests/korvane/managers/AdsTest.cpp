// The ads manager's guards, events, preloading and retry.
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/managers/GameAdsManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

namespace {
using Korvane::Manager::Ads::GameAdsManager;

// A network that loads only when told to and plays on demand.
struct FakeNetwork : GameAdsManager::AdsHandler {
  using AdsHandler::AdsHandler;
  // Readiness changes only when a test writes these flags; the load methods count calls and never
  // report success.
  bool interstitialReady = false, rewardedReady = true;
  int interstitialLoads = 0, rewardedLoads = 0, shows = 0, hides = 0, plays = 0;
  bool failLoads = false;
  bool IsAvailable() const override { return true; }
  bool IsInterstitialReady() const override { return interstitialReady; }
  bool IsRewardedReady() const override { return rewardedReady; }
  // Reports back inside the call, so the manager must cope with being told it is initialised
  // before Initialize returns.
  void Initialize() override { OnInitialized(); }
  // Reports the start but never the end, which leaves the ad playing until the test itself calls
  // the matching end method.
  void PlayInterstitial() override {
    ++plays;
    OnInterstitialStart();
  }
  void PlayRewarded() override {
    ++plays;
    OnRewardedStart();
  }
  void LoadRewarded() override { ++rewardedLoads; }
  void LoadInterstitial() override {
    ++interstitialLoads;
    // The failure arrives while the manager is still inside its own load call, the tightest timing
    // a network can have.
    if (failLoads) OnInterstitialLoadFail();
  }
  void ShowBanner() override { ++shows; }
  void HideBanner() override { ++hides; }
};

class Ads : public ::testing::Test {
 protected:
  Ads() {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    rt = std::make_unique<Engine::Runtime>(o);
    // These events are static, and tests subscribe lambdas that capture locals by reference.
    // Clearing them keeps a callback from an earlier test from running on variables that no longer
    // exist.
    GameAdsManager::OnInterstitialEnd.Clear();
    GameAdsManager::OnRewardedEnd.Clear();
  }
  GameAdsManager* Make(bool fake) {
    auto* o = Engine::SceneObject::Create("Ads");
    // The object stays inactive while the component is added and the fake is put in, so the
    // manager wakes up with its handler already in place.
    o->SetActive(false);
    auto* m = o->AddComponent<GameAdsManager>();
    if (fake) {
      auto net = std::make_unique<FakeNetwork>(m);
      // The raw pointer is taken before ownership moves to the manager. It is valid only while the
      // manager keeps this handler, and stays null after Make(false).
      network = net.get();
      m->SetHandler(std::move(net));
    }
    o->SetActive(true);
    return m;
  }
  std::unique_ptr<Engine::Runtime> rt;
  FakeNetwork* network = nullptr;
};

TEST_F(Ads, DisabledInterstitialEndsAtOnceWithoutStoringTheCallback) {
  auto* m = Make(true);
  m->SetAdsEnabled(false);
  int ends = 0, calls = 0;
  GameAdsManager::OnInterstitialEnd += Korvane::Callback<>::FromFunction([&] { ++ends; });
  // With ads off, the shared end event still fires so that game flow goes on, but the callback
  // passed in is neither called nor kept, and the network is not asked to play.
  m->PlayInterstitial([&] { ++calls; });
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(network->plays, 0);
  // Switching ads off hides the banner once, on the change of state.
  EXPECT_EQ(network->hides, 1);
  m->SetAdsEnabled(false);  // unchanged: nothing
  EXPECT_EQ(network->hides, 1);
}

TEST_F(Ads, SecondRewardedBeforeTheFirstStartsIsRefused) {
  auto* m = Make(true);
  // With no rewarded ad ready, the first request stays pending instead of starting, which is the
  // state in which a second one must be turned away. Neither reaches the network, hence no plays.
  network->rewardedReady = false;
  Engine::LogCapture cap;
  m->PlayRewarded([](bool, const std::any&) {}, 1);
  m->PlayRewarded([](bool, const std::any&) {}, 2);
  EXPECT_TRUE(m->IsRequestingAds());
  EXPECT_EQ(network->plays, 0);
}

TEST_F(Ads, RewardedClosedEarlyHandsBackFalseAndTheData) {
  auto* m = Make(true);
  // Starts as true so that the false checked below can only have come from the callback.
  bool got = true;
  int data = 0;
  m->PlayRewarded(
      [&](bool valid, const std::any& d) {
        got = valid;
        // any_cast throws unless the stored type matches exactly; the literal 42 is handed in as
        // an int and must come back as one.
        data = std::any_cast<int>(d);
      },
      42);
  EXPECT_TRUE(m->IsPlayingAds());
  network->OnRewardedEnd(false);
  EXPECT_FALSE(got);
  EXPECT_EQ(data, 42);
  EXPECT_FALSE(m->IsPlayingAds());
}

TEST_F(Ads, FailedLoadRetriesAfterOneRealSecondEvenWhenPaused) {
  auto* m = Make(true);
  network->failLoads = true;
  // Loads made while the manager started up are already counted, so the checks compare with this
  // baseline.
  const int before = network->interstitialLoads;
  // Stops scaled time, so a retry that waited on it would never come.
  Engine::Time::timeScale = 0;
  m->LoadInterstitial();  // fails, retry scheduled
  EXPECT_EQ(network->interstitialLoads, before + 1);
  rt->Frames(30);  // half a second
  EXPECT_EQ(network->interstitialLoads, before + 1);
  // Together with the 30 frames above this makes 70, about 1.17 seconds at 60 frames a second and
  // so past the one-second wait. The check allows more than one further load because the retry
  // fails too.
  rt->Frames(40);
  EXPECT_GE(network->interstitialLoads, before + 2);
  // The time scale is global, so it is put back for the tests that follow.
  Engine::Time::timeScale = 1;
}

TEST_F(Ads, DefaultHandlerLetsEveryPlayThrough) {
  auto* m = Make(false);
  int ends = 0;
  // Without the fake, each play must finish and call back before the next begins. Three in a row
  // show that no requesting or playing state is left behind to block the next one.
  for (int i = 0; i < 3; ++i) m->PlayInterstitial([&] { ++ends; });
  EXPECT_EQ(ends, 3);
  EXPECT_FALSE(m->IsRequestingAds());
  EXPECT_FALSE(m->IsPlayingAds());
}

}  // namespace
