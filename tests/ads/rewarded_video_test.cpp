// The rewarded-video managers over the simulated networks: loads and their retries, the show
// paths, the one reward per video, and the dispatch by key.
#include <gtest/gtest.h>

#include <string>

#include "ads/FacebookAdsManager.h"
#include "ads/VidoraAdsManager.h"
#include "core/PrefKeys.h"
#include "platform/engine/log.h"
#include "platform/sdk/audience_network.h"
#include "platform/sdk/sim_overlay.h"
#include "platform/sdk/sim_settings.h"
#include "platform/store/preference_store.h"
#include "screens/UiManager.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

using sdk::AudienceNetwork;

// Each test calls Start itself instead of using SetUp, so that it can queue network answers first.
// The Harness is held by pointer so that one test can build several in turn.
class RewardedVideoTest : public ::testing::Test {
protected:
    void Start(std::function<void()> script = {}) {
        // The test's script runs after the default times are set, so it can override them or queue
        // its own answers. It is captured by value because the Harness calls it later.
        h = std::make_unique<Harness>(
            Harness::Options{.scene = "Hub", .seed = 2, .realServer = true, .beforeHub = [script] {
                                 // The waits in these tests are worked out from these two times:
                                 // about one second for a load and five for a whole video.
                                 sdk::SimSettings::Ads().loadSeconds = 1;
                                 sdk::SimSettings::Ads().videoSeconds = 5;
                                 if (script) script();
                             }});
        // The configuration switches the ads object on; the first loads then take a second.
        ASSERT_TRUE(h->RunUntil([] { return FacebookAdsManager::Inst.IsAlive(); }, 10));
        // Outlasts the one second load by a little, so both placements have had their first answer
        // when the test body begins.
        h->RunFor(1.2);
        // A plain pointer into the running scene. It is valid only while the Harness lives, and
        // each Start sets it again.
        fb = FacebookAdsManager::Inst.Get();
    }
    UiManager* Ui() const { return h->Object("Canvas")->GetComponent<UiManager>(); }
    // Counts lines that match the whole text exactly, so a test can tell one occurrence from two,
    // which Log::Contains cannot.
    static int Lines(const std::string& text) {
        int n = 0;
        for (const LogLine& line : Log::Captured())
            if (line.text == text) ++n;
        return n;
    }
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test for lines that end in a changing value.
    static bool LogStarts(const std::string& prefix) {
        for (const LogLine& line : Log::Captured())
            if (line.text.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::unique_ptr<Harness> h;
    FacebookAdsManager* fb = nullptr;
};

TEST_F(RewardedVideoTest, AFailedLoadRetriesAfterFortySecondsUntilOneLoads) {
    Start([] {
        // The answers go out in the order of the requests: the normal placement, then the cpm one,
        // then the first retry. The second retry has no scripted answer and loads as usual.
        AudienceNetwork::Script().NextLoad({false, "Network Error", 1});
        AudienceNetwork::Script().NextLoad({true, "", 1});  // the cpm placement
        AudienceNetwork::Script().NextLoad({false, "No fill", 1});
    });
    EXPECT_EQ(Lines("RewardedVideo ad failed to load with error: Network Error"), 1);
    EXPECT_FALSE(fb->VideoisLoaded);
    EXPECT_TRUE(fb->VideoisLoaded_cpm);
    // The failure came about 0.2 seconds before Start returned, so 39 more seconds make about
    // 39.2, short of the 40. The next 1.2 seconds bring it to about 40.4, and the third load has
    // started.
    h->RunFor(39);
    EXPECT_EQ(AudienceNetwork::LoadsStarted(), 2);
    h->RunFor(1.2);
    EXPECT_EQ(AudienceNetwork::LoadsStarted(), 3);
    h->RunFor(1);
    EXPECT_EQ(Lines("RewardedVideo ad failed to load with error: No fill"), 1);
    h->RunFor(41);
    EXPECT_TRUE(fb->VideoisLoaded);
    // A success must end the cycle; a retry still scheduled would load over the ad that is ready.
    EXPECT_FALSE(fb->IsScheduled("LoadRewardedVideo"));
    EXPECT_EQ(AudienceNetwork::LoadsStarted(), 4);
}

TEST_F(RewardedVideoTest, ARequestWithNothingLoadedIsDroppedAndStartsALoad) {
    // With a fill rate of 0 no load succeeds, so neither placement has an ad when the button is
    // pressed.
    Start([] { sdk::SimSettings::Ads().fillRate = 0; });
    const int loads = AudienceNetwork::LoadsStarted();
    Ui()->Reward_Ads_btn("Decrese30Min");
    h->Frame();
    EXPECT_EQ(AudienceNetwork::LoadsStarted(), loads + 1);
    EXPECT_FALSE(fb->IsScheduled("ShowVideo_cpm"));
    EXPECT_EQ(fb->Key, "") << "a dropped request is not stored";
    // Long enough for a delayed show to have opened, had the request been kept.
    h->RunFor(3);
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0);
}

TEST_F(RewardedVideoTest, ANewerAdLoadedDuringTheVideoSurvivesTheClose) {
    Start();
    ASSERT_TRUE(fb->VideoisLoaded);
    fb->ShowRewardedVideo("1d", "", 0);
    // The show comes about a second after the request, so the overlay is checked after 1.1
    // seconds.
    h->RunFor(1.1);
    ASSERT_EQ(sdk::SimOverlay::OpenCount(), 1);
    EXPECT_EQ(Lines("RewardedVideo ad logged impression."), 1);
    // The ad loaded at the impression is ready before the player closes the video.
    h->RunFor(1.5);
    // The video lasts five seconds and is still open, so this flag already speaks of the next ad,
    // which took one second to load.
    EXPECT_TRUE(fb->VideoisLoaded);
    ASSERT_TRUE(h->TapUi("SdkOverlay_Close"));
    h->Frame();
    EXPECT_EQ(Lines("Rewarded video ad did close."), 1);
    EXPECT_TRUE(fb->VideodidClose);
    EXPECT_TRUE(fb->VideoisLoaded);
    ASSERT_TRUE(fb->rewardedVideoAd->IsValid()) << "the close disposed the ad that was ready";
    // So the next request shows a video at once.
    fb->ShowRewardedVideo("1d", "", 0);
    h->RunFor(1.1);
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 1);
    EXPECT_EQ(Lines("RewardedVideo ad logged impression."), 2);
}

TEST_F(RewardedVideoTest, AVideoWhoseScreenIsLostWithoutACloseSaysSo) {
    Start([] { AudienceNetwork::Script().NextShow({2, 1, true, false, true}); });
    fb->ShowRewardedVideo("1d", "", 0);
    h->RunFor(3.5);
    // A lost screen gives its own line and the no-reward line once each, and the close line stays
    // at zero, so the two endings are never mixed up.
    EXPECT_EQ(Lines("Rewarded video activity destroyed without being closed first."), 1);
    EXPECT_EQ(Lines("Game should resume. User should not get a reward."), 1);
    EXPECT_EQ(Lines("Rewarded video ad did close."), 0);
}

TEST_F(RewardedVideoTest, KeysAreComparedExactlyAndOnlyKnownOnesPay) {
    struct Case {
        const char* key;
        int unknown;  // "No Any Key !!!" lines
    };
    const Case cases[] = {{"1d", 0}, {"getdouble", 1}, {"Spin2x", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Start();
        // This preference picks the network that Reward_Ads_btn asks: Facebook here, Vidora in a
        // later test.
        PreferenceStore::SetString(PrefKeys::Rewarded_Ads, "Facebook");
        ASSERT_TRUE(fb->VideoisLoaded_cpm);
        Ui()->Reward_Ads_btn(c.key);
        h->RunFor(1.2);
        EXPECT_EQ(Lines("RewardedVideo ad logged impression."), 1);
        // Outlasts the five second video, so the key has been dispatched by the time the log is
        // read.
        h->RunFor(6);
        EXPECT_EQ(Lines("No Any Key !!!"), c.unknown);
        EXPECT_FALSE(LogStarts("SetCoins = "));
        EXPECT_FALSE(LogStarts("time = "));
        // Start builds the new Harness before its assignment would drop the old one, so the old
        // one is removed here to keep two from being alive together.
        h.reset();
    }
}

TEST_F(RewardedVideoTest, VidoraPaysOnlyAFinishedVideoAndOnlyOnce) {
    Start();
    PreferenceStore::SetString(PrefKeys::Rewarded_Ads, "Vidora");
    VidoraAdsManager* vidora = VidoraAdsManager::inst.Get();
    ASSERT_NE(vidora, nullptr);
    ASSERT_TRUE(vidora->IsLoded("rewardedVideo"));
    Ui()->Reward_Ads_btn("Spin2x");
    EXPECT_FALSE(h->Object("Lodding_Panel")->ActiveSelf()) << "the video covers the loading";
    EXPECT_EQ(vidora->Key, "Spin2x");
    // Just past the five second video. The unknown-key line serves as a count of dispatches here,
    // so 1 means that the finished video was handled once.
    h->RunFor(5.2);
    EXPECT_EQ(Lines("Ad Finished. Rewarding player..."), 1);
    EXPECT_EQ(Lines("No Any Key !!!"), 1);
    // A request while the placement reloads is dropped without a word to the player.
    Ui()->Reward_Ads_btn("1d");
    // The stored key still belongs to the finished video; a dropped request must not overwrite it.
    EXPECT_EQ(vidora->Key, "Spin2x");
    // Twelve seconds would fit a one second load and another whole video, so a request that had
    // been remembered would have been dispatched by now.
    h->RunFor(12);
    EXPECT_EQ(Lines("No Any Key !!!"), 1);
}

}  // namespace
}  // namespace ah::test
