/*
 * Runs two rewarded-video placements through the same Load and Show, with a Placement of member
 * pointers saying which id, ad and flags to use. A request stores what to pay in Key, levelname
 * and temp_Coins and schedules the show one second later. A successful Show records the ad in
 * m_unpaid, its first impression calls Reward, and Reward_Dispatch acts on the key. Both
 * placements share that single request and m_unpaid, while their ads and flags stay separate.
 */
#include "ads/FacebookAdsManager.h"

#include "ads/RewardDispatch.h"
#include "platform/engine/log.h"
#include "screens/UiManager.h"

using ah::Log;
using ah::sdk::RewardedVideoAd;

// The plain and the "cpm" rewarded placements run the same steps on their own fields.
struct FacebookAdsManager::Placement {
    // Must equal a name registered in the constructor, since retries are scheduled and cancelled
    // through it.
    const char* loadMethod;
    // Points at the static id instead of copying it, so each Load reads the value configured by
    // then.
    const std::string* id;
    // Pointers to members, because the two tables are constants that belong to no instance; they
    // are applied to a manager as in m->*p.loaded.
    std::shared_ptr<RewardedVideoAd> FacebookAdsManager::*ad;
    bool FacebookAdsManager::*loaded;
    bool FacebookAdsManager::*closed;
};

FacebookAdsManager::FacebookAdsManager() {
    Schedulable("LoadRewardedVideo", &FacebookAdsManager::LoadRewardedVideo);
    Schedulable("LoadRewardedVideo_cpm", &FacebookAdsManager::LoadRewardedVideo_cpm);
    Schedulable("ShowVideo", &FacebookAdsManager::ShowVideo);
    Schedulable("ShowVideo_cpm", &FacebookAdsManager::ShowVideo_cpm);
}

void FacebookAdsManager::OnCreated() {
    if (Inst && Inst.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    Inst = this;
    ah::KeepAcrossScenes(&Object());
}

void FacebookAdsManager::OnStarted() {
    if (Inst.Get() != this) return;
    LoadRewardedVideo();
    LoadRewardedVideo_cpm();
}

// --- rewarded videos ------------------------------------------------------------------------

namespace {
// Both tables need static storage: the handlers in Load capture the placement by reference and run
// long after Load has returned.
const FacebookAdsManager::Placement kPlain{
    "LoadRewardedVideo", &FacebookAdsManager::RewadedId, &FacebookAdsManager::rewardedVideoAd,
    &FacebookAdsManager::VideoisLoaded, &FacebookAdsManager::VideodidClose};
const FacebookAdsManager::Placement kCpm{
    "LoadRewardedVideo_cpm", &FacebookAdsManager::RewadedId_cpm,
    &FacebookAdsManager::rewardedVideoAd_cpm, &FacebookAdsManager::VideoisLoaded_cpm,
    &FacebookAdsManager::VideodidClose_cpm};
}  // namespace

void FacebookAdsManager::LoadRewardedVideo() {
    Load(kPlain);
}

void FacebookAdsManager::LoadRewardedVideo_cpm() {
    Load(kCpm);
}

void FacebookAdsManager::Load(const Placement& p) {
    // The previous ad is not disposed here; one still on screen keeps itself until it closes.
    auto ad = std::make_shared<RewardedVideoAd>(*p.id);
    // From here this is the placement's current ad, and handlers of older ads fail the comparison
    // made in current().
    this->*p.ad = ad;
    ad->Register(Object());
    // The handlers live inside the ad, so a shared_ptr captured there would keep the ad alive
    // through itself.
    std::weak_ptr<RewardedVideoAd> weak = ad;
    ah::Ref<FacebookAdsManager> self = this;
    // Events of an ad that a newer one has replaced no longer move this placement's flags.
    auto current = [self, weak, &p] {
        // Gives the manager only while it exists and the reporting ad is still in the placement's
        // field; null means a stale event.
        FacebookAdsManager* m = self.Get();
        auto a = weak.lock();
        return m && a && (m->*p.ad) == a ? m : nullptr;
    };

    ad->RewardedVideoAdDidLoad = [current, &p] {
        FacebookAdsManager* m = current();
        if (!m) return;
        Log::Info("RewardedVideo ad loaded.");
        SetCanvasPanel(&UiManager::Lodding_Panel, false);
        m->*p.loaded = true;
        m->*p.closed = false;
        // Drops a 40 s retry that may still be waiting, which would otherwise replace the ad that
        // has just loaded.
        m->CancelScheduled(p.loadMethod);
    };
    ad->RewardedVideoAdDidFailWithError = [current, &p](const std::string& error) {
        Log::Info("RewardedVideo ad failed to load with error: " + error);
        FacebookAdsManager* m = current();
        // The retry goes back through the named load method and so builds a new ad object.
        if (m && !(m->*p.loaded)) m->Schedule(p.loadMethod, 40);
    };
    ad->RewardedVideoAdWillLogImpression = [self, weak, current, &p] {
        Log::Info("RewardedVideo ad logged impression.");
        FacebookAdsManager* m = self.Get();
        auto a = weak.lock();
        if (!m || !a) return;
        // The test uses m_unpaid, not current(), so an ad that has been replaced while on screen
        // can still pay. The mark is cleared before Reward, so a second impression of the same ad
        // finds no match.
        if (m->m_unpaid.lock() == a) {
            m->m_unpaid.reset();
            m->Reward();
        } else {
            Log::Warning("A repeated impression of a paid video: no second reward");
        }
        // Loads the next video while this one plays. The ad on screen then stops being current, so
        // its close does not load yet another.
        if (current()) m->Load(p);
    };
    ad->RewardedVideoAdDidClick = [] { Log::Info("RewardedVideo ad clicked."); };
    ad->RewardedVideoAdDidSucceed = [] { Log::Info("Rewarded video ad validated by server"); };
    ad->RewardedVideoAdDidFail = [current, &p] {
        if (FacebookAdsManager* m = current()) m->Load(p);
        Log::Info("Rewarded video ad not validated, or no response from server");
    };
    ad->RewardedVideoAdDidClose = [self, weak, current, &p] {
        Log::Info("Rewarded video ad did close.");
        FacebookAdsManager* m = self.Get();
        auto a = weak.lock();
        if (!m || !a) return;
        m->*p.closed = true;
        // A video closed before its impression loses its claim, and VideoAwaitingReward turns
        // false.
        if (m->m_unpaid.lock() == a) m->m_unpaid.reset();
        // The ad that closed is freed; a newer one loaded at the impression is kept.
        const bool wasCurrent = current() != nullptr;
        a->Dispose();
        // After an impression the replacement already exists and wasCurrent is false. Without one,
        // the field still holds the disposed ad and a new load is needed.
        if (wasCurrent) m->Load(p);
        SetCanvasPanel(&UiManager::Lodding_Panel, false);
    };
    ad->RewardedVideoAdActivityDestroyed = [self, &p] {
        FacebookAdsManager* m = self.Get();
        if (m && !(m->*p.closed)) {
            Log::Info("Rewarded video activity destroyed without being closed first.");
            Log::Info("Game should resume. User should not get a reward.");
        }
    };
    ad->LoadAd();
}

void FacebookAdsManager::ShowRewardedVideo(const std::string& str, const std::string& ln, int c) {
    if (VideoisLoaded) {
        // Stored now because the payment happens later, at the impression, and Reward reads these
        // fields.
        temp_Coins = c;
        levelname = ln;
        Key = str;
        SetCanvasPanel(&UiManager::Lodding_Panel, true);
        Schedule("ShowVideo", 1);
    } else {
        // With nothing loaded the request is dropped, not queued: the stored fields stay as they
        // were and the caller has to ask again.
        SetCanvasPanel(&UiManager::Lodding_Panel, false);
        LoadRewardedVideo();
    }
}

void FacebookAdsManager::ShowRewardedVideo_cpm(const std::string& str, const std::string& ln,
                                               int c) {
    // Tests the cpm flag alone and, unlike the plain request, leaves the loading cover untouched.
    if (!VideoisLoaded_cpm) {
        LoadRewardedVideo_cpm();
        return;
    }
    temp_Coins = c;
    levelname = ln;
    Key = str;
    Schedule("ShowVideo_cpm", 1);
}

void FacebookAdsManager::ShowVideo() {
    Show(kPlain);
}

void FacebookAdsManager::ShowVideo_cpm() {
    Show(kCpm);
}

void FacebookAdsManager::Show(const Placement& p) {
    std::shared_ptr<RewardedVideoAd> ad = this->*p.ad;
    // Cleared before showing, so a further request takes the not-loaded branch instead of
    // scheduling this ad again.
    this->*p.loaded = false;
    if (ad && ad->Show()) {
        // Only an ad that Show accepted can owe a reward.
        m_unpaid = ad;
        return;
    }
    // Nothing on screen and nothing to pay; like a failed load, a fresh ad follows in 40 s.
    Log::Warning("Rewarded video could not be shown: a new one loads in 40 s");
    Schedule(p.loadMethod, 40);
}

void FacebookAdsManager::Reward() {
    SetCanvasPanel(&UiManager::Lodding_Panel, false);
    // Key "Getdouble", level "L3" and 50 coins become Reward_Dispatch("Getdouble", "DD_L3 +
    // Reward", 50).
    Reward_Dispatch(Key, "DD_" + levelname + " + Reward", temp_Coins);
}

// --- interstitials --------------------------------------------------------------------------

void FacebookAdsManager::ShowInterstitial(int sn) {
    // Whether or not an advert could be shown, the player goes on to the scene.
    if (Fullscre_isLoaded) {
        sceneNo = sn;
        Fullscre_isLoaded = false;
        Log::Info("Interstitial ad shown.");
    } else {
        Log::Info("Interstitial ad not loaded.");
    }
    ah::Engine::Get().LoadScene(sn);
}
