/*
 * Runs interstitial, rewarded and banner ads through a replaceable AdsHandler, which does the real
 * work and reports back through callbacks bound to this manager. A play request sets
 * requestingAds_, the start report swaps it for isPlayingAds_, and the end report clears that and
 * runs the caller's callback. If no ad is ready, loadAndRequestAd_ remembers to play once the load
 * succeeds. A handler may report from inside the very call that was made to it, so state is set
 * before the handler is called.
 */
#include "Z_External/KorvaneFramework/managers/GameAdsManager.h"

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/utils/FunctionHelper.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Manager::Ads {
namespace {
constexpr const char* kTag = "GameAdsManager";
// Held in a function-local static, so it is built on first use and a factory can be set even
// during static initialisation. It stays empty until SetHandlerFactory is called.
std::function<std::unique_ptr<GameAdsManager::AdsHandler>(GameAdsManager*)>& Factory() {
  static std::function<std::unique_ptr<GameAdsManager::AdsHandler>(GameAdsManager*)> f;
  return f;
}
void Note(const char* text) { Log::LogMsg(Log::eMsg, "DefaultAdsHandler", text); }
}  // namespace

GameAdsManager::AdsHandler::AdsHandler(GameAdsManager* manager) : manager_(manager) {
  // Every report reaches the manager only while it is alive.
  Engine::Ref<GameAdsManager> m(manager);
  // Wraps a manager method in a callback that does nothing once the manager is gone, so a late
  // report from an ad service is dropped.
  auto bind = [m](void (GameAdsManager::*step)()) {
    return [m, step] {
      if (m) (m.Get()->*step)();
    };
  };
  OnInitialized = bind(&GameAdsManager::Initialized);
  OnBannerLoadSuccess = bind(&GameAdsManager::BannerLoaded);
  OnBannerLoadFail = bind(&GameAdsManager::BannerFailed);
  OnInterstitialLoadSuccess = bind(&GameAdsManager::InterstitialLoaded);
  OnInterstitialLoadFail = bind(&GameAdsManager::InterstitialFailed);
  OnInterstitialStart = bind(&GameAdsManager::InterstitialStarted);
  OnInterstitialEnd = bind(&GameAdsManager::InterstitialFinished);
  OnRewardedLoadSuccess = bind(&GameAdsManager::RewardedLoaded);
  OnRewardedLoadFail = bind(&GameAdsManager::RewardedFailed);
  OnRewardedStart = bind(&GameAdsManager::RewardedStarted);
  OnRewardedEnd = [m](bool valid) {
    if (m) m->RewardedFinished(valid);
  };
}

// Only logs. OnInitialized is not raised, so the manager's Initialized step, with its banner and
// preload, does not run from here.
void GameAdsManager::DefaultAdsHandler::Initialize() { Note("Initialize()"); }
void GameAdsManager::DefaultAdsHandler::LoadInterstitial() {
  Note("LoadInterstitial()");
  // Reports success before returning, so a waiting play request starts and ends inside the
  // manager's own load call.
  OnInterstitialLoadSuccess();
}
void GameAdsManager::DefaultAdsHandler::LoadRewarded() {
  Note("LoadRewarded()");
  OnRewardedLoadSuccess();
}
// The ad shows and closes at once. Reporting the start too keeps the manager's
// request state right, so later plays are not refused as still requesting.
void GameAdsManager::DefaultAdsHandler::PlayInterstitial() {
  Note("PlayInterstitial()");
  OnInterstitialStart();
  OnInterstitialEnd();
}
void GameAdsManager::DefaultAdsHandler::PlayRewarded() {
  Note("PlayRewarded()");
  OnRewardedStart();
  OnRewardedEnd(true);
}
void GameAdsManager::DefaultAdsHandler::ShowBanner() { Note("ShowBanner()"); }
void GameAdsManager::DefaultAdsHandler::HideBanner() { Note("HideBanner()"); }

void GameAdsManager::SetHandlerFactory(
    std::function<std::unique_ptr<AdsHandler>(GameAdsManager*)> factory) {
  // Takes effect only if set before the manager awakes, since the handler is made there once and
  // then kept.
  Factory() = std::move(factory);
}

void GameAdsManager::SingletonAwake() {
  if (!adsHandler_ && Factory()) adsHandler_ = Factory()(this);
  if (!adsHandler_) adsHandler_ = std::make_unique<DefaultAdsHandler>(this);
  // Comes after adsHandler_ is stored: a handler may raise OnInitialized during this call, and
  // Initialized uses the pointer unchecked.
  adsHandler_->Initialize();
}

void GameAdsManager::Initialized() {
  if (adsEnabled)
    adsHandler_->ShowBanner();
  else
    adsHandler_->HideBanner();
  if (forceLoadingAds) Preload();
}

void GameAdsManager::Preload() {
  // Interstitials go through the manager's method, which skips them when ads are off. Rewarded ads
  // are loaded either way, because adsEnabled does not govern them.
  LoadInterstitial();
  adsHandler_->LoadRewarded();
}

void GameAdsManager::SetAdsEnabled(bool enabled) {
  // Repeating the current setting must not show or hide the banner again.
  if (enabled == adsEnabled) return;
  adsEnabled = enabled;
  // Before the handler exists only the flag changes; Initialized reads it later to choose between
  // showing and hiding.
  if (!adsHandler_) return;
  if (adsEnabled)
    adsHandler_->ShowBanner();
  else
    adsHandler_->HideBanner();
}

void GameAdsManager::LoadInterstitial() {
  if (adsEnabled && adsHandler_) adsHandler_->LoadInterstitial();
}

void GameAdsManager::LoadRewarded() {
  if (adsHandler_) adsHandler_->LoadRewarded();
}

void GameAdsManager::PlayInterstitial(InterstitialCallback callback) {
  if (!adsEnabled) {
    InterstitialFinished();
    return;
  }
  if (!IsAvailable()) {
    Log::LogMsg(Log::eError, kTag, "Unable to play interstitial [NotAvailable]", sceneObject());
    return;
  }
  if (isPlayingAds_ || requestingAds_) {
    Log::LogMsg(Log::eError, kTag,
                "Unable to play interstitial ads [AlreadyDisplayingAds or Requesting]",
                sceneObject());
    return;
  }
  if (!CanPlayInterstitial()) return;
  interstitialCallback_ = std::move(callback);
  // Set before the handler is called, because InterstitialStarted clears it and may run inside
  // that call. Set afterwards, it would stay true and block later requests.
  requestingAds_ = true;
  if (adsHandler_->IsInterstitialReady()) {
    adsHandler_->PlayInterstitial();
  } else {
    // Must be set before the load: a handler that reports success at once reaches
    // InterstitialLoaded inside the next call, and would find no play waiting.
    loadAndRequestAd_ = true;
    adsHandler_->LoadInterstitial();
  }
}

void GameAdsManager::PlayRewarded(RewardedCallback callback, std::any rewardedData) {
  if (!IsAvailable()) {
    Log::LogMsg(Log::eError, kTag, "Unable to play rewarded ads [NotAvailable]", sceneObject());
    return;
  }
  if (isPlayingAds_ || requestingAds_) {
    Log::LogMsg(Log::eError, kTag, "Unable to play rewarded ads [AlreadyDisplayingAds]",
                sceneObject());
    return;
  }
  // A missing callback is only a warning. The ad still plays and OnRewardedEnd still carries the
  // result.
  if (!callback)
    Log::LogMsg(Log::eWarning, kTag, "Play rewarded without any callback", sceneObject());
  if (!CanPlayRewarded()) return;
  // Stored only after the refusals above, so a refused request leaves the data and callback of the
  // running one untouched.
  cachedRewarededData_ = std::move(rewardedData);
  rewardedCallback_ = std::move(callback);
  requestingAds_ = true;
  if (adsHandler_->IsRewardedReady()) {
    adsHandler_->PlayRewarded();
  } else {
    loadAndRequestAd_ = true;
    adsHandler_->LoadRewarded();
  }
}

void GameAdsManager::InterstitialLoaded() {
  // A plain preload ends here with the ad ready. Only a load made for a waiting play request goes
  // on to show it.
  if (!loadAndRequestAd_) return;
  loadAndRequestAd_ = false;
  adsHandler_->PlayInterstitial();
}

void GameAdsManager::RewardedLoaded() {
  if (!loadAndRequestAd_) return;
  loadAndRequestAd_ = false;
  adsHandler_->PlayRewarded();
}

void GameAdsManager::InterstitialFailed() {
  if (!forceLoadingAds) return;
  Engine::Ref<GameAdsManager> self(this);
  // Tries again after one second of real time, and a further failure comes back here, so retries
  // go on while loads fail. loadAndRequestAd_ is left set, so a play that was waiting goes ahead
  // when a retry succeeds. The reference is checked because the manager may be gone by then.
  StartRoutine(Korvane::Helper::FunctionHelper::WaitForRealtimeAndExecute(1.0f, [self] {
    if (self && self->adsHandler_) self->adsHandler_->LoadInterstitial();
  }));
}

void GameAdsManager::RewardedFailed() {
  if (!forceLoadingAds) return;
  Engine::Ref<GameAdsManager> self(this);
  StartRoutine(Korvane::Helper::FunctionHelper::WaitForRealtimeAndExecute(1.0f, [self] {
    if (self && self->adsHandler_) self->adsHandler_->LoadRewarded();
  }));
}

void GameAdsManager::InterstitialStarted() {
  isPlayingAds_ = true;
  requestingAds_ = false;
  OnInterstitialStart.Invoke();
}

void GameAdsManager::RewardedStarted() {
  isPlayingAds_ = true;
  requestingAds_ = false;
  OnRewardedStart.Invoke();
}

void GameAdsManager::InterstitialFinished() {
  if (interstitialCallback_) interstitialCallback_();
  OnInterstitialEnd.Invoke();
  isPlayingAds_ = false;
  interstitialCallback_ = nullptr;
  if (forceLoadingAds && adsHandler_) Preload();
}

void GameAdsManager::RewardedFinished(bool isValid) {
  // The callback runs while isPlayingAds_ is still set, so a PlayRewarded call made inside it is
  // refused. The data is reset only afterwards, since the callback receives it.
  if (rewardedCallback_) rewardedCallback_(isValid, cachedRewarededData_);
  OnRewardedEnd.Invoke(isValid);
  cachedRewarededData_.reset();
  rewardedCallback_ = nullptr;
  isPlayingAds_ = false;
  // The ad just shown is used up, so the next ones are fetched straight away.
  if (forceLoadingAds && adsHandler_) Preload();
}

void GameAdsManager::BannerLoaded() {
  // Ads may have been switched off while the banner was loading.
  if (adsEnabled) adsHandler_->ShowBanner();
}

void GameAdsManager::BannerFailed() {
  Log::LogMsg(Log::eError, kTag, "Unable to load the banner", sceneObject());
}

ENGINE_REGISTER_TYPE(GameAdsManager, "GameAdsManager") {
  t.Field("dontDestroyOnLoad", &GameAdsManager::dontDestroyOnLoad)
      .Field("adsEnabled", &GameAdsManager::adsEnabled)
      .Field("forceLoadingAds", &GameAdsManager::forceLoadingAds);
}

}  // namespace Korvane::Manager::Ads
