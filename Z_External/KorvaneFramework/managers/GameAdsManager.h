// The framework's front for advertising: interstitials, rewarded ads and a
// banner, with guards against overlapping plays, preloading, a one-second
// real-time retry of failed loads and static start/end events. The ad
// network itself sits behind an AdsHandler.
#pragma once

#include <any>
#include <functional>
#include <memory>

#include "Z_External/KorvaneFramework/core/CallbackList.h"
#include "Z_External/KorvaneFramework/core/SingletonBehavior.h"

namespace Korvane::Manager::Ads {

// Guards and sequences ads between game code and one owned handler. Game code calls the Play
// methods or listens to the static events; the handler receives load and play calls and answers
// through callbacks that lead to the manager's private methods. Those keep a requesting and a
// playing flag, and while either is set a new play is refused. SingletonAwake settles the handler
// and initialises it, so a handler or factory has to be supplied before then.
class GameAdsManager : public Korvane::Utils::SingletonBehavior<GameAdsManager> {
 public:
  using AdsEvent = Korvane::CallbackList<>;
  using RewardedEvent = Korvane::CallbackList<bool>;
  using InterstitialCallback = std::function<void()>;
  using RewardedCallback = std::function<void(bool isValid, const std::any& data)>;

  // The network side. The manager binds the report callbacks; the handler
  // calls them to say what happened.
  class AdsHandler {
   public:
    // Fills every callback below, so a derived class can call them without a null check.
    explicit AdsHandler(GameAdsManager* manager);
    virtual ~AdsHandler() = default;
    GameAdsManager* AdsManager() const { return manager_; }

    std::function<void()> OnInitialized;
    std::function<void()> OnBannerLoadSuccess, OnBannerLoadFail;
    std::function<void()> OnInterstitialLoadSuccess, OnInterstitialLoadFail;
    // Report the start before the end: only the start clears requestingAds_, and while that is set
    // further plays are refused.
    std::function<void()> OnInterstitialStart, OnInterstitialEnd;
    std::function<void()> OnRewardedLoadSuccess, OnRewardedLoadFail;
    std::function<void()> OnRewardedStart;
    std::function<void(bool)> OnRewardedEnd;

    virtual bool IsAvailable() const = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual bool IsRewardedReady() const = 0;
    virtual void Initialize() = 0;
    virtual void PlayInterstitial() = 0;
    virtual void PlayRewarded() = 0;
    virtual void LoadRewarded() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

   private:
    // Not owned: the manager owns this handler. Unlike the bound callbacks, this pointer can't
    // tell whether the manager is still alive.
    GameAdsManager* manager_;
  };

  // Logs each operation; every ad is ready, shows and closes at once.
  class DefaultAdsHandler : public AdsHandler {
   public:
    using AdsHandler::AdsHandler;
    bool IsAvailable() const override { return true; }
    bool IsInterstitialReady() const override { return true; }
    bool IsRewardedReady() const override { return true; }
    void Initialize() override;
    void PlayInterstitial() override;
    void PlayRewarded() override;
    void LoadRewarded() override;
    void LoadInterstitial() override;
    void ShowBanner() override;
    void HideBanner() override;
  };

  // Static, so listeners can join before a manager exists and stay registered after one is
  // destroyed.
  static inline AdsEvent OnInterstitialStart;
  static inline AdsEvent OnInterstitialEnd;
  static inline AdsEvent OnRewardedStart;
  static inline RewardedEvent OnRewardedEnd;

  // Covers the banner and interstitials but not rewarded ads. Change it through SetAdsEnabled,
  // since writing the field directly leaves the banner as it was.
  bool adsEnabled = true;
  // Preloads after initialisation and after each finished ad, and retries failed loads.
  bool forceLoadingAds = true;

  void PlayInterstitial(InterstitialCallback callback);
  void PlayRewarded(RewardedCallback callback, std::any rewardedData = {});
  void LoadInterstitial();
  void LoadRewarded();
  bool IsInterstitialReady() const { return adsHandler_ && adsHandler_->IsInterstitialReady(); }
  bool IsRewardedReady() const { return adsHandler_ && adsHandler_->IsRewardedReady(); }
  bool IsAvailable() const { return adsHandler_ && adsHandler_->IsAvailable(); }
  bool IsPlayingAds() const { return isPlayingAds_; }
  bool IsRequestingAds() const { return requestingAds_; }
  bool AdsEnabled() const { return adsEnabled; }
  void SetAdsEnabled(bool enabled);

  template <class T>
  T* Cast() {
    return dynamic_cast<T*>(this);
  }

  AdsHandler* adsHandler() const { return adsHandler_.get(); }
  // A network handler supplied before the manager is created (or by a test).
  void SetHandler(std::unique_ptr<AdsHandler> handler) { adsHandler_ = std::move(handler); }
  static void SetHandlerFactory(
      std::function<std::unique_ptr<AdsHandler>(GameAdsManager*)> factory);

 protected:
  void SingletonAwake() override;
  // Asked after the other guards; false drops the play without a callback or a log line.
  virtual bool CanPlayInterstitial() { return true; }
  virtual bool CanPlayRewarded() { return true; }

 private:
  void Initialized();
  void Preload();
  void InterstitialLoaded();
  void RewardedLoaded();
  void InterstitialFailed();
  void RewardedFailed();
  void InterstitialStarted();
  void RewardedStarted();
  void InterstitialFinished();
  void RewardedFinished(bool isValid);
  void BannerLoaded();
  void BannerFailed();

  std::unique_ptr<AdsHandler> adsHandler_;
  bool isPlayingAds_ = false;
  bool requestingAds_ = false;
  // True while a play waits for its load; the load report then clears it and plays. While it is
  // false, a load report starts nothing.
  bool loadAndRequestAd_ = false;
  InterstitialCallback interstitialCallback_;
  RewardedCallback rewardedCallback_;
  // Handed to the rewarded callback and then emptied, so it lasts for one ad.
  std::any cachedRewarededData_;
};

}  // namespace Korvane::Manager::Ads
