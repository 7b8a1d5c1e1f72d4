// Interstitials and network banners on the simulated networks: the Audience Network's placement
// alternation and its two loads after a close, each network's retry after a failed load,
// Airpush's show-regardless, the moments the screen controller picks, and the shared Airpush
// banner.
#include <gtest/gtest.h>

#include "ads/AdmobManger.h"
#include "ads/AirPush.h"
#include "ads/AirPush_Banner.h"
#include "ads/FacebookAdsManager.h"
#include "core/MainGameManager.h"
#include "platform/engine/log.h"
#include "platform/sdk/sim_ads.h"
#include "platform/sdk/sim_overlay.h"
#include "screens/UiManager.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

using sdk::AdNetwork;
using sdk::SimAds;

// Counts loads started, not loads answered, so a request shows up here even while its answer is
// still pending.
int Loads(AdNetwork n) {
    return SimAds::LoadsStarted(n);
}

// The Hub with the ad managers started and their first adverts loaded.
Harness::Options WithAdverts(std::function<void()> script = {}) {
    // The default options leave adverts off, so each test here switches them on. The script runs
    // before the Hub is built, so the answers it queues are already in place when the managers ask
    // for their first adverts.
    Harness::Options o;
    o.interstitials = true;
    o.beforeHub = std::move(script);
    return o;
}

// Waits up to ten simulated seconds for one loaded advert from each of the three networks. Each
// pointer is tested before it is followed, because the managers come to life at different moments.
// A timeout returns false, so callers assert on the result before they touch a manager.
bool Ready(Harness& h) {
    return h.RunUntil(
        [] {
            return FacebookAdsManager::Inst && FacebookAdsManager::Inst->Fullscre_isLoaded &&
                   AdmobManger::inst && AdmobManger::inst->IsLoaded() && AirPush::apInterstitial &&
                   AirPush::apInterstitial->IsLoaded();
        },
        10);
}

TEST(Interstitial, AudienceNetworkLoadsAlternateFromTheSecondPlacement) {
    Harness h(WithAdverts());
    ASSERT_TRUE(Ready(h));
    FacebookAdsManager* fan = FacebookAdsManager::Inst.Get();
    // The start-up load has already chosen its placement, so the list opens with the advert held
    // now. Each further load replaces that advert, so its id is read straight after the call:
    // second, first, second.
    std::vector<std::string> ids{fan->interstitialAd->UnitId()};
    fan->LoadInterstitial();
    ids.push_back(fan->interstitialAd->UnitId());
    fan->LoadInterstitial();
    ids.push_back(fan->interstitialAd->UnitId());
    EXPECT_EQ(ids, (std::vector<std::string>{FacebookAdsManager::InterstitialId2,
                                             FacebookAdsManager::InterstitialId,
                                             FacebookAdsManager::InterstitialId2}));
    // If the two ids were equal, the comparison above would pass with no alternation at all.
    EXPECT_NE(FacebookAdsManager::InterstitialId, FacebookAdsManager::InterstitialId2);
}

TEST(Interstitial, ACloseAndTheScreenGoingAwayStartTwoLoads) {
    Harness h(WithAdverts());
    ASSERT_TRUE(Ready(h));
    FacebookAdsManager* fan = FacebookAdsManager::Inst.Get();
    fan->ShowInterstitial();
    h.Frame();
    // Showing uses the advert up, so the flag drops while the overlay is still open and no second
    // show can count on it.
    EXPECT_FALSE(fan->Fullscre_isLoaded);
    ASSERT_EQ(sdk::SimOverlay::OpenCount(), 1);
    EXPECT_TRUE(Log::Contains("Interstitial ad logged impression."));
    // Taken after the show, so that only loads caused by the close count towards the two expected
    // below.
    const int before = Loads(AdNetwork::AudienceNetwork);
    ASSERT_TRUE(h.TapUi("SdkOverlay_Close"));
    h.RunFor(0.1);
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0);
    EXPECT_TRUE(Log::Contains("Interstitial ad did close."));
    // This is the line for a screen lost without a close. A proper close also takes the screen
    // away, and must not be logged as that case.
    EXPECT_FALSE(Log::Contains("destroyed without being closed"));
    // The close starts one load and the screen going away starts another, so a single tap adds
    // two.
    EXPECT_EQ(Loads(AdNetwork::AudienceNetwork), before + 2);
    ASSERT_TRUE(h.RunUntil([&] { return fan->Fullscre_isLoaded; }, 5)) << "the last one loads";
}

TEST(Interstitial, AFailedLoadRetriesAfterFortySecondsTenSecondsOrAtOnce) {
    // `retry` is the number of seconds between the failure and the next load, with 0 meaning that
    // the failure handler loads at once. `line` is the log text that shows the failure has
    // arrived.
    struct Case {
        AdNetwork network;
        double retry;
        const char* line;
    };
    for (const Case& c : {Case{AdNetwork::AudienceNetwork, 40,
                               "Interstitial ad failed to load with error: No fill"},
                          Case{AdNetwork::AdMob, 10,
                               "HandleFailedToReceiveAd event received with message: No fill"},
                          Case{AdNetwork::Airpush, 0, "OnInterstitialFailed received"}}) {
        SCOPED_TRACE(SimAds::Name(c.network));
        // The first load fails the moment it is asked; the retry's answer never comes.
        Harness h(WithAdverts([&c] {
            // Answers are used in the order they are queued. The first load fails with no delay,
            // and the second would succeed only after a million seconds, so each run sees exactly
            // one failure and a retry that stays pending.
            SimAds::Script(c.network).NextLoad({false, "", 0});
            SimAds::Script(c.network).NextLoad({true, "", 1e6});
        }));
        ASSERT_TRUE(h.RunUntil([&] { return Log::Contains(c.line); }, 5));
        // Airpush has already started its next load in the failure's own handler.
        EXPECT_EQ(Loads(c.network), c.retry > 0 ? 1 : 2);
        // The wait above stops as soon as the failure is logged, so time is measured from there.
        // For the 40 second case the count is still 1 at 39.9 seconds and is 2 at 40.1.
        if (c.retry > 0) {
            h.RunFor(c.retry - 0.1);
            EXPECT_EQ(Loads(c.network), 1) << "not before the retry time";
            h.RunFor(0.2);
            EXPECT_EQ(Loads(c.network), 2);
        }
        // Sixty seconds is longer than the longest retry time of 40, so a retry that repeated
        // itself would push the count past 2.
        h.RunFor(60);
        EXPECT_EQ(Loads(c.network), 2) << "one retry per failure";
    }
}

TEST(Interstitial, AirpushAsksItsCurrentAdvertToShowLoadedOrNot) {
    // Not loaded: the network refuses through its failure event, which loads again.
    {
        // The answer is a million seconds away, so the advert exists but stays unloaded for the
        // whole block. This Harness is destroyed at the end of the block, before the one for the
        // loaded case is built.
        Harness h(WithAdverts([] {
            SimAds::Script(AdNetwork::Airpush).NextLoad({true, "", 1e6});
        }));
        // Ready() cannot be used here, since it waits for Airpush to be loaded. The advert object
        // only has to exist.
        ASSERT_TRUE(h.RunUntil([] { return AirPush::apInterstitial != nullptr; }, 5));
        h.RunFor(1);
        const int before = Loads(AdNetwork::Airpush);
        // Clearing the log means the failure line checked below can only come from this show.
        Log::ClearCapture();
        AirPush::inst->ShowInterstitial();
        h.RunFor(0.1);
        EXPECT_TRUE(Log::Contains("ShowInterstitial"));
        EXPECT_TRUE(Log::Contains("OnInterstitialFailed received"));
        EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0);
        EXPECT_EQ(Loads(AdNetwork::Airpush), before + 2)
            << "one after the show, one after the failure";
    }
    // Loaded: it shows, a fresh one loads under it, and its close loads once more.
    Harness h(WithAdverts());
    ASSERT_TRUE(Ready(h));
    const int before = Loads(AdNetwork::Airpush);
    AirPush::inst->ShowInterstitial();
    h.Frame();
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 1);
    EXPECT_TRUE(Log::Contains("OnInterstitialOpened received"));
    // The replacement is already loading while the first advert is still on screen, so the show
    // itself starts a load without waiting for the close.
    EXPECT_EQ(Loads(AdNetwork::Airpush), before + 1);
    // The click is reported but leaves the advert open, which is why the close button can still be
    // tapped afterwards.
    ASSERT_TRUE(h.TapUi("SdkOverlay_Learn"));
    h.Frame();
    EXPECT_TRUE(Log::Contains("OnInterstitialClicked received"));
    ASSERT_TRUE(h.TapUi("SdkOverlay_Close"));
    h.RunFor(0.1);
    EXPECT_TRUE(Log::Contains("OnInterstitialClosed received"));
    EXPECT_EQ(Loads(AdNetwork::Airpush), before + 2);
}

TEST(Interstitial, BetweenRunsTheCounterPicksAirpushThenTheAudienceNetwork) {
    Harness h(WithAdverts());
    ASSERT_TRUE(Ready(h));
    h.engine().LoadScene("AvoidBox");
    h.RunFor(0.2);
    // The counter is static and outlives a scene, so it is set to 0 to make the next call number 1
    // and the one after it number 2.
    UiManager::adsCounter = 0;
    // Looks the controller up afresh on each call, because ShowAds can load the scene again and a
    // pointer kept from before would then refer to a destroyed object.
    auto ui = [&] { return h.engine().Find("Canvas")->GetComponent<UiManager>(); };

    MainGameManager::gameMode = GameMode::Over;
    ui()->ShowAds();  // 1: Airpush, and the run starts again under it
    h.RunFor(0.1);
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 1);
    EXPECT_TRUE(Log::Contains("OnInterstitialOpened received"));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    h.Tap(540, 700);  // on the advert, not on the game
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start) << "the advert takes the touch";
    ASSERT_TRUE(h.TapUi("SdkOverlay_Close"));
    h.RunFor(0.1);
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0);

    ASSERT_TRUE(h.RunUntil([] { return FacebookAdsManager::Inst->Fullscre_isLoaded; }, 5));
    MainGameManager::gameMode = GameMode::Over;
    ui()->ShowAds();  // 2: the Audience Network's, and the scene loads
    h.RunFor(0.1);
    EXPECT_TRUE(Log::Contains("Interstitial ad logged impression."));
    // Scene number 8 is AvoidBox, as the scene name on the next line confirms: the advert carries
    // the number of the scene to load.
    EXPECT_EQ(FacebookAdsManager::Inst->sceneNo, 8);
    EXPECT_EQ(h.engine().ActiveSceneName(), "AvoidBox");
    ASSERT_TRUE(h.TapUi("SdkOverlay_Close"));
    h.RunFor(0.1);
}

TEST(Interstitial, NoneOverARunInProgressOrTheDoubleOffer) {
    Harness h(WithAdverts());
    ASSERT_TRUE(Ready(h));
    h.engine().LoadScene("AvoidBox");
    h.RunFor(0.2);
    UiManager* ui = h.engine().Find("Canvas")->GetComponent<UiManager>();
    // With a run in progress the call has to leave the screen alone, so no overlay may open.
    MainGameManager::gameMode = GameMode::Play;
    ui->AirPush_Fullscreen();
    h.RunFor(0.1);
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0);

    MainGameManager::gameMode = GameMode::Over;
    // The run is over now, so the open offer panel is what holds the advert back. The log line
    // below tells this refusal apart from one made for another reason.
    ui->GetDoble_Panel->SetActive(true);
    ui->AirPush_Fullscreen();
    h.RunFor(0.1);
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0);
    EXPECT_TRUE(Log::Contains("No interstitial over the double reward offer"));
}

TEST(Interstitial, AdmobCoversHalfASecondThenShowsAndLoadsTheScene) {
    Harness h(WithAdverts());
    ASSERT_TRUE(Ready(h));
    // The argument is the number of the scene to load next, 8 for AvoidBox. One frame later only
    // the loading panel is up and the advert is still waiting.
    AdmobManger::inst->ShowIntetrtitial(8);
    h.Frame();
    EXPECT_TRUE(h.Object("Lodding_Panel")->ActiveSelf());
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0);
    // Together with the frame above, this passes the half second of cover. The scene has changed
    // by then too, while the overlay is still open, so the advert outlives the scene load.
    h.RunFor(0.55);
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 1);
    EXPECT_TRUE(Log::Contains("HandleAdOpened event received"));
    EXPECT_EQ(h.engine().ActiveSceneName(), "AvoidBox");
    ASSERT_TRUE(h.TapUi("SdkOverlay_Close"));
    h.RunFor(0.1);
    EXPECT_TRUE(Log::Contains("HandleAdClosed event received"));

    // Nothing loaded: straight to the scene.
    AdmobManger::inst->interstitial.reset();
    // Scene 0 is the Hub. A wait of 0.1 seconds is shorter than the half second of cover, so
    // arriving there shows that the cover was skipped.
    AdmobManger::inst->ShowIntetrtitial(0);
    h.RunFor(0.1);
    EXPECT_EQ(h.engine().ActiveSceneName(), "Hub");
}

TEST(AirpushBanner, TheSharedBannerOutlivesTheRemovalOfAComponentThatNoLongerOwnsIt) {
    Harness h(WithAdverts());
    SceneObject* first = CreateObject("FirstBanner");
    first->AddComponent<AirPush_Banner>();
    h.RunFor(2);
    ASSERT_EQ(SimAds::BannersShowing(), 1);
    EXPECT_TRUE(Log::Contains("OnBannerLoaded received"));
    SceneObject* strip = h.Object("SdkBanner_Strip");
    ASSERT_TRUE(strip);

    SceneObject* second = CreateObject("SecondBanner");
    second->AddComponent<AirPush_Banner>();
    h.RunFor(2);
    ASSERT_EQ(SimAds::BannersShowing(), 1) << "the second owns the one banner";
    // The first component no longer owns the banner, so tearing it down must leave the second
    // one's banner on screen. Hiding the shared banner without checking the owner would bring the
    // count to 0 here.
    Destroy(first);
    h.RunFor(0.5);
    EXPECT_EQ(SimAds::BannersShowing(), 1);
    EXPECT_TRUE(AirPush_Banner::apBanner && AirPush_Banner::apBanner->IsShowing());

    // Closed by the player: a new one loads and shows.
    ASSERT_TRUE(h.TapUi("SdkBanner_Close"));
    h.Frame();
    EXPECT_TRUE(Log::Contains("OnBannerClosed received"));
    h.RunFor(2);
    EXPECT_EQ(SimAds::BannersShowing(), 1);
    // Now the component being removed is the owner, so the banner goes with it and the count falls
    // to 0.
    Destroy(second);
    h.RunFor(0.1);
    EXPECT_EQ(SimAds::BannersShowing(), 0);
}

}  // namespace
}  // namespace ah::test
