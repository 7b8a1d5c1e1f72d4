// The double reward offer of a rich run, end to end against the reference server: the run is
// uploaded exactly once whichever of decline, timeout, a paid video or a late pay comes first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/FacebookAdsManager.h"
#include "ads/VidoraAdsManager.h"
#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "core/TempData.h"
#include "platform/engine/log.h"
#include "platform/sdk/audience_network.h"
#include "platform/sdk/sim_overlay.h"
#include "platform/sdk/sim_settings.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"
#include "rewards/DobleRewar.h"
#include "screens/UiManager.h"
#include "tests/support/contrast.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// Ends a 25-coin run, opens the doubling offer and follows one way out of it per test, checking
// the balance and the number of uploads afterwards. Start has to run first, because it builds the
// harness that the other helpers look into. EndRichRun or OpenOffer then finishes a run, and the
// test declines, waits, accepts or reports a pay. ExpectSettled closes most tests: from a starting
// balance of 10, a plain run must end at 35 and a doubled one at 60, with one "SetCoins = " line
// in the log either way.
constexpr int kRunCoins = 25;  // above the default threshold of 20

class DoubleOfferTest : public ::testing::Test {
protected:
    void Start(const std::string& network, std::function<void()> script = {}) {
        h = std::make_unique<Harness>(
            Harness::Options{.scene = "Hub", .seed = 5, .realServer = true, .beforeHub = [script] {
                                 // Short loads fit both networks into the ten-second wait below.
                                 // The 15-second video is deliberately longer than the offer's
                                 // ten-second fallback, which the Vidora test depends on.
                                 sdk::SimSettings::Ads().loadSeconds = 1;
                                 sdk::SimSettings::Ads().videoSeconds = 15;
                                 // Runs after the default timings, so a test's script can still
                                 // override them, and before the hub starts using the networks.
                                 if (script) script();
                             }});
        // As a player would: the hub gets its configuration and its first videos, then a game
        // opens.
        ASSERT_TRUE(h->RunUntil(
            [] {
                // The managers are null until the hub has created them, hence the pointer checks
                // before the flags. Both networks must be ready, whichever one the test picks.
                return FacebookAdsManager::Inst && FacebookAdsManager::Inst->VideoisLoaded &&
                       VidoraAdsManager::inst && VidoraAdsManager::inst->IsLoded("rewardedVideo");
            },
            10));
        // Chosen before the game scene opens, so the offer made there already sees the network
        // under test.
        PreferenceStore::SetString(PrefKeys::Rewarded_Ads, network);
        h->engine().LoadScene("AvoidBox");
        ASSERT_TRUE(h->RunUntil([&] { return h->engine().ActiveSceneName() == "AvoidBox"; }, 1));
        h->Frame();
    }
    // Looked up on each call instead of being kept, since loading a scene replaces its objects.
    UiManager* Ui() const { return h->Object("Canvas")->GetComponent<UiManager>(); }
    // True only if the object and its parents are active. A missing object counts as hidden, so a
    // false result does not prove that the object exists.
    bool Shown(const std::string& name) const {
        SceneObject* o = h->Object(name);
        return o && o->ActiveInHierarchy();
    }
    std::string TimeText() const { return h->Object("TimeText")->GetComponent<Text>()->text; }
    // A run that collected kRunCoins of the coins its game made ends.
    void EndRichRun() {
        // 30 coins made against 25 collected, so the run never claims more than its game created.
        TempData::HowMuchCreated_Data_c = kRunCoins + 5;
        for (int i = 0; i < kRunCoins; ++i) Actionmanagment::temp();
        MainGameManager::gameMode = GameMode::Over;
        Ui()->Retry_Btn_Press();
    }
    void OpenOffer() {
        EndRichRun();
        ASSERT_TRUE(h->RunUntil([&] { return Shown("GetDoble_Panel"); }, 2));
        h->Frame();  // the first tick
    }
    // Counts the client's log lines that begin with "SetCoins = ", one per upload. The prefix has
    // to be at position 0, so a line that merely mentions it is not counted.
    static int Uploads() {
        int n = 0;
        for (const LogLine& line : Log::Captured())
            if (line.text.rfind("SetCoins = ", 0) == 0) ++n;
        return n;
    }
    // The reference server's own log line for an upload.
    static bool ServerCredited(const std::string& what) {
        for (const LogLine& line : Log::Captured())
            if (line.text.rfind("playGame/", 0) == 0 && line.text.find(what) != std::string::npos)
                return true;
        return false;
    }
    // Lets the answers in, then a while longer: nothing more may be sent or credited.
    void ExpectSettled(int balance) {
        ASSERT_TRUE(h->RunUntil([&] { return MainGameManager::Coins_Counter() == balance; }, 20))
            << "balance " << MainGameManager::Coins_Counter();
        // Longer than any late path: the ten-second fallback plus a full countdown of seven is 17
        // seconds, and a video lasts 15. A second upload would show up within this time.
        h->RunFor(20);
        EXPECT_EQ(MainGameManager::Coins_Counter(), balance);
        // Exactly one: a run that was never sent fails here just like one sent twice.
        EXPECT_EQ(Uploads(), 1);
    }

    std::unique_ptr<Harness> h;
};

TEST_F(DoubleOfferTest, LeftAloneItCountsSevenToZeroThenUploadsThePlainRun) {
    Start("Facebook");
    OpenOffer();
    EXPECT_EQ(h->Object("total_Coins_Text")->GetComponent<Text>()->text, "25");
    for (const TextContrast& c : MeasureTextContrast(h->engine()))
        EXPECT_GE(c.ratio, 4.5) << "offer: \"" << c.text << "\" (" << c.object << ")";
    std::vector<std::string> shown{TimeText()};
    // The first tick already shows 7, so seven more seconds give the eight values down to 0. The
    // upload check comes before each second passes, the last time at "1", so only reaching 0 may
    // send the run.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Uploads(), 0) << "declined early, at " << TimeText();
        h->RunFor(1);
        shown.push_back(TimeText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_FALSE(Shown("GetDoble_Panel"));
    ExpectSettled(10 + kRunCoins);
    EXPECT_TRUE(Shown("Over_Panel"));
    EXPECT_TRUE(Log::Contains("SetCoins = "));
}

TEST_F(DoubleOfferTest, AcceptedVideoThatPaysUploadsTwiceTheCoinsOnceAndOffersAReload) {
    // A faulty network repeats the impression: it still pays once.
    Start("Facebook", [] { sdk::AudienceNetwork::Script().NextShow({15, 2, true, false, false}); });
    ASSERT_TRUE(FacebookAdsManager::Inst->VideoisLoaded);
    OpenOffer();
    // Lets the countdown move before accepting, so the video is requested from an offer that is
    // already running.
    h->RunFor(2);
    ASSERT_TRUE(h->TapUi("WatchVideoButton"));
    EXPECT_TRUE(Shown("Lodding_Panel"));
    ASSERT_TRUE(h->RunUntil([] { return sdk::SimOverlay::OpenCount() == 1; }, 1.5));
    // 10 + 2 * 25 = 60. The settling time inside also outlasts the 15-second video, which is why
    // the overlay can be expected closed further down.
    ExpectSettled(10 + 2 * kRunCoins);
    // The server must see a single credit of 50, not the plain 25 followed by another 25.
    EXPECT_TRUE(ServerCredited("DD_DD_AvoidBox + Reward credited 50"));
    EXPECT_FALSE(Shown("GetDoble_Panel"));
    ASSERT_TRUE(Shown("GetRewarded_Panel"));
    EXPECT_EQ(h->Object("Title_txt")->GetComponent<Text>()->text, "Get Reward");
    EXPECT_EQ(h->Object("Value_txt")->GetComponent<Text>()->text, "50");
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0) << "the video ended by itself";
    EXPECT_FALSE(Shown("Over_Panel"));
    for (const TextContrast& c : MeasureTextContrast(h->engine()))
        EXPECT_GE(c.ratio, 4.5) << "reward panel: \"" << c.text << "\" (" << c.object << ")";

    ASSERT_TRUE(h->TapUi("RewardContinueButton"));
    h->Frame();
    EXPECT_EQ(h->engine().ActiveSceneName(), "AvoidBox");
    EXPECT_FALSE(Shown("GetRewarded_Panel")) << "the scene was not reloaded";
    // The collected count is back at zero, so the coins just paid cannot be carried into the next
    // run.
    EXPECT_EQ(Actionmanagment::gm_c, 0);
}

TEST_F(DoubleOfferTest, AcceptedWithNothingToShowFallsBackToTheCountdownWhereItStopped) {
    Start("Facebook", [] { sdk::AudienceNetwork::Script().NextShow({-1, 1, true, true, false}); });
    OpenOffer();
    h->RunFor(3);
    ASSERT_EQ(TimeText(), "4");
    ASSERT_TRUE(h->TapUi("WatchVideoButton"));
    // Stops just short of ten seconds after the tap: the loading panel still covers the offer and
    // the countdown holds at 4.
    h->RunFor(9.8);
    EXPECT_TRUE(Shown("Lodding_Panel"));
    EXPECT_EQ(TimeText(), "4") << "the countdown ran while waiting for the video";
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0);
    // Now 10.1 seconds after the tap. The fallback closes the loading panel and the next tick
    // takes 4 to 3, not back to 7.
    h->RunFor(0.3);
    EXPECT_FALSE(Shown("Lodding_Panel"));
    EXPECT_EQ(TimeText(), "3");
    EXPECT_EQ(Uploads(), 0);
    h->RunFor(3.1);
    EXPECT_EQ(TimeText(), "0");
    ExpectSettled(10 + kRunCoins);
    // The failed show did not leave the placement dead: it loads again like a failed load.
    EXPECT_TRUE(h->RunUntil([] { return FacebookAdsManager::Inst->VideoisLoaded; }, 25));
}

TEST_F(DoubleOfferTest, APayThatComesAfterTheFallbackDeclinedUploadsNothingMore) {
    Start("Facebook", [] { sdk::AudienceNetwork::Script().NextShow({-1, 1, true, true, false}); });
    OpenOffer();
    ASSERT_TRUE(h->TapUi("WatchVideoButton"));
    // The fallback comes at 10 seconds and ticks 7 down to 6 at once, so 0 is reached at about 16.
    // At 17.5 the plain run has been sent, and the reward below is truly late.
    h->RunFor(10 + 7.5);
    ASSERT_EQ(Uploads(), 1);
    // The network reports the reward of the request after all.
    FacebookAdsManager::Inst->Reward();
    ExpectSettled(10 + kRunCoins);
    // Shows that the late pay reached the settled-run check and was turned away there.
    EXPECT_TRUE(Log::Contains("came after the run was settled"));
    EXPECT_FALSE(Shown("GetRewarded_Panel"));
}

TEST_F(DoubleOfferTest, DeclinedThenAPaidVideoOfTheSameRunUploadsNothingMore) {
    Start("Facebook");
    OpenOffer();
    ASSERT_TRUE(h->TapUi("NoThanksButton"));
    EXPECT_FALSE(Shown("GetDoble_Panel"));
    // Set by hand because the watch button, which starts the request in the other tests, is never
    // tapped here. Without it the reward would not be tied to the double offer.
    FacebookAdsManager::Inst->Key = "Getdouble";
    FacebookAdsManager::Inst->Reward();
    ExpectSettled(10 + kRunCoins);
}

TEST_F(DoubleOfferTest, VidoraPaysWhenTheVideoFinishesEvenPastTheTenSecondFallback) {
    Start("Vidora");
    ASSERT_TRUE(VidoraAdsManager::inst->IsLoded("rewardedVideo"));
    OpenOffer();
    ASSERT_TRUE(h->TapUi("WatchVideoButton"));
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 1);
    // Past the ten-second fallback but one second before the 15-second video ends, so neither a
    // decline nor a pay may have gone out.
    h->RunFor(14);
    EXPECT_EQ(Uploads(), 0) << "the countdown declined under a video still playing";
    ExpectSettled(10 + 2 * kRunCoins);
    // Vidora's run name lacks the " + Reward" that the Facebook upload carries, so the server log
    // tells the two apart.
    EXPECT_TRUE(ServerCredited("DD_DD_AvoidBox credited 50"));
    EXPECT_TRUE(Log::Contains("Ad Finished. Rewarding player..."));
    EXPECT_TRUE(Shown("GetRewarded_Panel"));
}

TEST_F(DoubleOfferTest, ASkippedVidoraVideoPaysNothingAndTheOfferResumes) {
    Start("Vidora");
    OpenOffer();
    ASSERT_TRUE(h->TapUi("WatchVideoButton"));
    h->RunFor(6);
    ASSERT_TRUE(h->TapUi("SdkOverlay_Skip"));
    // 6 + 3.8 = 9.8 seconds after the tap. Skipping does not restart the countdown at once; it
    // stays at 7 until the ten seconds are over.
    h->RunFor(3.8);
    EXPECT_TRUE(Log::Contains("Ad skipped. Son, I am dissapointed in you"));
    EXPECT_EQ(TimeText(), "7");
    h->RunFor(0.3);
    EXPECT_EQ(TimeText(), "6") << "resumes from where it stopped";
    ExpectSettled(10 + kRunCoins);
}

TEST_F(DoubleOfferTest, WithNoRewardedNetworkThereIsNeverAnOffer) {
    for (const char* network : {"", "Unity"}) {
        SCOPED_TRACE(network);
        Start(network);
        // EndRichRun instead of OpenOffer, which would fail waiting for a panel that must not
        // appear.
        EndRichRun();
        ASSERT_TRUE(h->RunUntil([&] { return Shown("Over_Panel"); }, 10));
        EXPECT_FALSE(Log::Contains("Show Vidora Ads"));
        EXPECT_EQ(Uploads(), 1);
        EXPECT_EQ(MainGameManager::Coins_Counter(), 10 + kRunCoins);
        // Tears the old application down before the next pass builds another. Plain reassignment
        // in Start would construct the new harness while the old one was still alive.
        h.reset();
    }
}

}  // namespace
}  // namespace ah::test
