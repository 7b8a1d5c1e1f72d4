// The simulated rewarded-video networks: timing and fill from the settings or a script, the
// events in the networks' order on the main thread, the overlay and its buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_component.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/render/draw_list.h"
#include "platform/sdk/audience_network.h"
#include "platform/sdk/sim_clock.h"
#include "platform/sdk/sim_overlay.h"
#include "platform/sdk/sim_settings.h"
#include "platform/sdk/simulators.h"
#include "platform/sdk/vidora.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_rect.h"
#include "tests/platform/ui/ui_fixture.h"

namespace ah::test {
namespace {

using sdk::AudienceNetwork;
using sdk::RewardedVideoAd;
using sdk::SimSettings;
using sdk::Vidora;

// Settings, scripts, the clock and the random seed are shared by the whole program, so the fixture
// resets them to keep one test's choices out of the next.
class AdSimulatorTest : public UiTest {
protected:
    void SetUp() override {
        Time::Reset();
        sdk::ResetSimulators();
        Random::Seed(7);
        UiTest::SetUp();
        owner = engine().CreateObject("Adsmanager");
    }
    void TearDown() override {
        // Takes down the base fixture first and resets the simulators after it, the reverse of
        // SetUp.
        UiTest::TearDown();
        sdk::ResetSimulators();
    }

    void RunFor(double seconds) {
        // Runs whole 1/60 s frames, so 1.95 s takes 117. The small margin keeps rounding in the
        // running sum from adding a frame.
        for (double t = 0; t + 1e-9 < seconds; t += 1 / 60.0) Frame();
    }
    // Taps the object's place on the screen, not the object itself, so whatever covers it gets the
    // tap. A missing object returns false, which makes the calling assertion fail.
    bool TapObject(const std::string& name) {
        SceneObject* obj = engine().Find(name);
        if (!obj) return false;
        Tap(Canvas::ScreenCentreOf(*obj));
        return true;
    }

    // An ad whose eight events are written into `events`.
    std::shared_ptr<RewardedVideoAd> RecordingAd() {
        auto ad = std::make_shared<RewardedVideoAd>("VID_HD#123");
        // Ties the ad to the owner object; destroying that object is what silences the ad in a
        // later test.
        ad->Register(*owner);
        // All ads made here write into the one events list, so tests clear it before following
        // another ad.
        ad->RewardedVideoAdDidLoad = [this] { events.push_back("load"); };
        ad->RewardedVideoAdDidFailWithError = [this](const std::string& e) {
            events.push_back("error:" + e);
        };
        ad->RewardedVideoAdWillLogImpression = [this] { events.push_back("impression"); };
        ad->RewardedVideoAdDidClick = [this] { events.push_back("click"); };
        ad->RewardedVideoAdDidSucceed = [this] { events.push_back("succeed"); };
        ad->RewardedVideoAdDidFail = [this] { events.push_back("fail"); };
        ad->RewardedVideoAdDidClose = [this] { events.push_back("close"); };
        ad->RewardedVideoAdActivityDestroyed = [this] { events.push_back("destroyed"); };
        return ad;
    }

    SceneObject* owner = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(AdSimulatorTest, AudienceNetworkLoadsAfterTheLoadTimeAndPlaysInTheNetworksOrder) {
    SimSettings::Ads().loadSeconds = 2;
    SimSettings::Ads().videoSeconds = 10;
    auto ad = RecordingAd();
    ad->LoadAd();
    // The two runs bracket the 2 s load: nothing at 1.95 s, loaded by 2.05 s.
    RunFor(1.95);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->IsValid());
    RunFor(0.1);
    EXPECT_EQ(events, Events{"load"});
    ASSERT_TRUE(ad->IsValid());

    ASSERT_TRUE(ad->Show());
    // Showing uses the ad up at once, before the video has ended.
    EXPECT_FALSE(ad->IsValid());
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 1);
    Frame();
    EXPECT_EQ(events, (Events{"load", "impression"}));
    // With the frame above this is just under the 10 s video, so neither the reward nor the
    // closing may have arrived. The next 0.2 s crosses the end.
    RunFor(9.9);
    EXPECT_EQ(events.size(), 2u);
    ASSERT_NE(engine().Find("SdkOverlay_Countdown"), nullptr);
    RunFor(0.2);
    EXPECT_EQ(events, (Events{"load", "impression", "succeed", "close", "destroyed"}));
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0);
    EXPECT_FALSE(ad->Show()) << "a shown ad is spent";
}

TEST_F(AdSimulatorTest, TheOverlayCoversEveryCanvasAndTakesTheTaps) {
    SceneObject* canvas = UiCanvas("Canvas", 10);
    int gameClicks = 0;
    // The button fills the whole reference screen, so a tap that got past the overlay would be
    // counted wherever it landed.
    UiButton(canvas, "GameButton", {0, 0}, {1080, 1920}, Sprite{}, "", [&] { ++gameClicks; });
    SimSettings::Ads().loadSeconds = 0;
    auto ad = RecordingAd();
    ad->LoadAd();
    Frame();
    ASSERT_TRUE(ad->Show());
    Frame();
    DrawList list;
    engine().CollectDrawList(list);
    // Both start at the losing extreme, so if either group draws nothing the comparison below
    // fails.
    int overlayOrder = 0, gameOrder = 1 << 30;
    for (const DrawCommand& c : list.commands) {
        // Each canvas has a band of kOrdersPerCanvas draw orders, so this product is where the
        // overlay's band begins.
        if (c.sortingOrder >= sdk::SimOverlay::kSortingOrder * Canvas::kOrdersPerCanvas)
            overlayOrder = std::max(overlayOrder, c.sortingOrder);
        else
            gameOrder = std::min(gameOrder, c.sortingOrder);
    }
    EXPECT_GT(overlayOrder, gameOrder);

    ASSERT_TRUE(TapObject("SdkOverlay_Learn"));
    // A tap on the video itself is swallowed: the final list holds one click, from the Learn
    // button.
    ASSERT_TRUE(TapObject("SdkOverlay_Video"));
    EXPECT_EQ(gameClicks, 0) << "the game behind the video got a tap";
    // Closed early: the impression came first, the reward check never does.
    ASSERT_TRUE(TapObject("SdkOverlay_Close"));
    Frame();
    EXPECT_EQ(events, (Events{"load", "impression", "click", "close", "destroyed"}));
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0);
}

// A game that reads the pointer itself (a tap that starts a run) sees nothing behind a video.
class PointerWatcher : public SceneComponent {
    AH_COMPONENT(PointerWatcher)
public:
    int downs = 0;
    // Reads Input directly and not through a UI button, so covering the canvas is not enough; the
    // overlay must also hide the press from Input.
    void OnFrame() override { downs += Input::PointerDown() ? 1 : 0; }
};

TEST_F(AdSimulatorTest, NoVideoLetsATapThroughToTheGame) {
    auto* watcher = engine().CreateObject("Game")->AddComponent<PointerWatcher>();
    SimSettings::Ads().loadSeconds = 0;
    auto ad = RecordingAd();
    ad->LoadAd();
    // Both networks are made ready here, so the single frame below serves the two halves of the
    // test.
    Vidora::Initialize("1234567", false);
    Frame();
    Tap({10, 10});
    // Without this baseline a watcher that never counted anything would pass the checks that
    // follow.
    const int before = watcher->downs;
    EXPECT_EQ(before, 1) << "the watcher sees taps while nothing covers the game";

    ASSERT_TRUE(ad->Show());
    Frame();
    ASSERT_TRUE(TapObject("SdkOverlay_Video"));
    EXPECT_EQ(watcher->downs, before) << "a tap on the network's video reached the game";
    ASSERT_TRUE(TapObject("SdkOverlay_Close"));
    // The first overlay has to be gone before the second opens, because both use the same object
    // names and Find could return the wrong one.
    Frame();

    Vidora::Show("rewardedVideo", [](Vidora::ShowResult) {});
    Frame();
    ASSERT_TRUE(TapObject("SdkOverlay_Video"));
    EXPECT_EQ(watcher->downs, before) << "a tap on Vidora's video reached the game";
}

TEST_F(AdSimulatorTest, AudienceNetworkFailuresFromTheScriptAndTheFillRate) {
    // A scripted answer serves one load and brings its own delay of 0.5 s. Later loads go back to
    // the settings.
    AudienceNetwork::Script().NextLoad({false, "Network Error", 0.5});
    auto first = RecordingAd();
    first->LoadAd();
    RunFor(0.6);
    EXPECT_EQ(events, Events{"error:Network Error"});
    // A failed ad may load again; the fill rate now decides, and 0 never fills.
    SimSettings::Ads().fillRate = 0;
    SimSettings::Ads().noFillError = "No fill";
    events.clear();
    first->LoadAd();
    RunFor(2);
    EXPECT_EQ(events, Events{"error:No fill"});
    // Counts attempts, not fills: both the scripted failure and the unfilled load are included.
    EXPECT_EQ(AudienceNetwork::LoadsStarted(), 2);
    EXPECT_FALSE(first->Show());
}

TEST_F(AdSimulatorTest, ScriptedShowsRepeatTheImpressionFailTheCheckOrLoseTheScreen) {
    SimSettings::Ads().loadSeconds = 0;
    // Scripts queue up and each Show takes the next. As the results show, the values are the
    // length in seconds, the number of impressions, whether the reward check passes, whether Show
    // itself fails, and whether the screen is lost before the close event.
    AudienceNetwork::Script().NextShow({3, 2, false, false, false});
    AudienceNetwork::Script().NextShow({3, 1, true, false, true});
    AudienceNetwork::Script().NextShow({3, 1, true, true, false});
    auto ad = RecordingAd();
    ad->LoadAd();
    Frame();
    ASSERT_TRUE(ad->Show());
    RunFor(3.1);
    EXPECT_EQ(events, (Events{"load", "impression", "impression", "fail", "close", "destroyed"}));

    events.clear();
    auto second = RecordingAd();
    second->LoadAd();
    Frame();
    ASSERT_TRUE(second->Show());
    RunFor(3.1);
    // When the screen is lost there is no close event, only destroyed, so a game that waits for
    // close alone would hang here.
    EXPECT_EQ(events, (Events{"load", "impression", "succeed", "destroyed"}));

    events.clear();
    auto third = RecordingAd();
    third->LoadAd();
    Frame();
    // A show that fails to open returns false and sends no event at all, so the caller must act on
    // the return value.
    EXPECT_FALSE(third->Show());
    RunFor(1);
    EXPECT_EQ(events, Events{"load"});
}

TEST_F(AdSimulatorTest, DisposedAdsAndAdsOfRemovedOwnersStaySilent) {
    auto disposed = RecordingAd();
    disposed->LoadAd();
    // Disposed while its load is still pending, so the load's result must be dropped.
    disposed->Dispose();
    auto orphan = RecordingAd();
    orphan->LoadAd();
    // Both ads are still held by the test, so the silence comes from the dispose and the lost
    // owner, not from the ads being freed.
    engine().Destroy(owner);
    RunFor(3);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(disposed->GetState(), RewardedVideoAd::State::Disposed);
}

TEST_F(AdSimulatorTest, TheSeededFillRateReproduces) {
    SimSettings::Ads().fillRate = 0.5;
    SimSettings::Ads().loadSeconds = 0;
    auto run = [&] {
        // Reseeding inside the run gives both passes the same random sequence.
        Random::Seed(99);
        std::string fills;
        for (int i = 0; i < 12; ++i) {
            events.clear();
            auto ad = RecordingAd();
            ad->LoadAd();
            Frame();
            // Exactly one load event counts as a fill; an error or nothing at all is written as 0.
            fills += events == Events{"load"} ? '1' : '0';
        }
        return fills;
    };
    const std::string first = run();
    EXPECT_EQ(first, run());
    // Both digits must appear, or a rate treated as all or nothing would also reproduce and pass.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}

TEST_F(AdSimulatorTest, VidoraNeedsASevenDigitGameIdAndKeepsItsPlacementReady) {
    Vidora::Initialize("12ab", false);
    RunFor(3);
    EXPECT_FALSE(Vidora::IsInitialized());
    EXPECT_FALSE(Vidora::IsReady("rewardedVideo"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "\"12ab\" is not seven digits"));

    SimSettings::Ads().loadSeconds = 1;
    SimSettings::Ads().retrySeconds = 30;
    // The first load fails at 1 s, the retry starts 30 s later and takes the 1 s load time, so the
    // placement is ready at about 32 s. The checks fall at 1.1, 30.6 and 32.1 s.
    Vidora::Script().NextLoad({false, "", 1});
    // A rejected id does not block a later call with a valid one.
    Vidora::Initialize("1234567", true);
    RunFor(1.1);
    EXPECT_FALSE(Vidora::IsReady("rewardedVideo"));
    RunFor(29.5);
    EXPECT_FALSE(Vidora::IsReady("rewardedVideo")) << "retried before the retry time";
    RunFor(1.5);
    EXPECT_TRUE(Vidora::IsReady("rewardedVideo"));
    EXPECT_FALSE(Vidora::IsReady("video"));
}

TEST_F(AdSimulatorTest, VidoraReportsFinishedSkippedOrFailed) {
    SimSettings::Ads().loadSeconds = 0;
    SimSettings::Ads().videoSeconds = 8;
    SimSettings::Ads().skipAfterSeconds = 5;
    std::vector<Vidora::ShowResult> results;
    // Results from every show gather in one list, so a second report for the same show would be
    // noticed.
    auto record = [&](Vidora::ShowResult r) { results.push_back(r); };
    Vidora::Initialize("1234567", false);
    Frame();
    ASSERT_TRUE(Vidora::IsReady("rewardedVideo"));

    Vidora::Show("rewardedVideo", record);
    EXPECT_FALSE(Vidora::IsReady("rewardedVideo"));
    RunFor(7.9);
    EXPECT_TRUE(results.empty());
    RunFor(0.2);
    EXPECT_EQ(results, std::vector{Vidora::ShowResult::Finished});
    EXPECT_TRUE(Vidora::IsReady("rewardedVideo")) << "the placement reloads after a show";

    Vidora::Show("rewardedVideo", record);
    // The skip button is due at 5 s of the 8 s video: absent at 4.9 s, present at 5.1 s.
    RunFor(4.9);
    EXPECT_EQ(engine().Find("SdkOverlay_Skip"), nullptr) << "skippable too early";
    RunFor(0.2);
    ASSERT_TRUE(TapObject("SdkOverlay_Skip"));
    // Runs well past the video's natural end, to make sure a skipped show does not report Finished
    // as well.
    RunFor(10);
    EXPECT_EQ(results.back(), Vidora::ShowResult::Skipped);
    EXPECT_EQ(results.size(), 2u) << "one result per show";

    // Fails the next show by script. The unknown placement after it fails by itself, and both
    // still answer through the callback, so a game waiting for a result always gets one here.
    Vidora::Script().NextShow({-1, 1, true, true, false});
    Vidora::Show("rewardedVideo", record);
    Vidora::Show("nowhere", record);
    Frame();
    EXPECT_EQ(results, (std::vector{Vidora::ShowResult::Finished, Vidora::ShowResult::Skipped,
                                    Vidora::ShowResult::Failed, Vidora::ShowResult::Failed}));
    EXPECT_EQ(sdk::SimOverlay::OpenCount(), 0);
}

}  // namespace
}  // namespace ah::test
