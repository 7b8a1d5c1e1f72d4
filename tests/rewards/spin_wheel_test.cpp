// The daily spin wheel in the Hub against the reference server: the countdown, the slot a speed
// stops on, the prize paid, the locked wheel and its wait-shortening videos.
#include <gtest/gtest.h>

#include <string>

#include "ads/FacebookAdsManager.h"
#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "core/Timer.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/sdk/sim_settings.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/ManageDailySpinner.h"
#include "rewards/ShowAdsToDecreseTimemanagment.h"
#include "rewards/SpinWheel.h"
#include "scenes/hub_wheel.h"
#include "server/BackEndSide.h"
#include "tests/support/contrast.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// Plays the hub's daily wheel from the press to the paid prize and the wait that follows. A test
// picks the slot through the stored preferences, opens the panel, spins, and reads the result from
// the "Prize = " log line. A paid spin makes the server set a new target time, which locks the
// wheel and swaps the spin button for the video button. The static Timer times are the shared
// state behind this: Lock and some tests write them directly, and the videos move the target
// earlier. Button swaps happen on a physics step, so a step must pass before they are checked.
class SpinWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<Harness>(
            Harness::Options{.scene = "Hub", .seed = 11, .realServer = true, .beforeHub = [] {
                                 sdk::SimSettings::Ads().loadSeconds = 1;
                                 // With the one-second load, a video and its successor take 5 + 1
                                 // = 6 seconds, the pause the three-video test leaves between
                                 // rounds.
                                 sdk::SimSettings::Ads().videoSeconds = 5;
                             }});
        // Waits on the _cpm flag, which is separate from the VideoisLoaded flag of the double
        // offer.
        ASSERT_TRUE(h->RunUntil(
            [] { return FacebookAdsManager::Inst && FacebookAdsManager::Inst->VideoisLoaded_cpm; },
            10));
        // A plain pointer is enough, because these tests stay in the Hub scene that holds the
        // spinner.
        spinner = ManageDailySpinner::inst.Get();
        ASSERT_NE(spinner, nullptr);
        wheel = h->Object("Wheel")->GetComponent<SpinWheel>();
    }
    // Opens the panel and lets one physics step pass (a 60 Hz frame does not always hold one).
    void Open() {
        spinner->SpinWheelBtn_press();
        // One step plus one frame always contains a physics step. With a 0.02-second step that is
        // about 0.037 seconds, while a single 0.017-second frame could fall between two steps.
        h->RunFor(Time::FixedDeltaTime() + 1 / 60.0);
    }
    bool Shown(const std::string& name) const {
        SceneObject* o = h->Object(name);
        return o && o->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& name) const {
        return h->Object(name)->GetComponent<Text>()->text;
    }
    // Returns "(none)" for a missing label, so a wrong hierarchy fails as a readable text mismatch
    // instead of a null access.
    std::string PrizeLabel(int slot) const {
        SceneObject* label =
            h->Object("Wheel")->FindChild("Slot" + std::to_string(slot) + "/Prize");
        return label ? label->GetComponent<Text>()->text : "(none)";
    }
    // Spins and waits for the stop; returns the slot the log names.
    int SpinToTheEnd() {
        wheel->Spin_btn();
        EXPECT_TRUE(h->RunUntil([&] { return !wheel->Spinning(); }, 30));
        // Keeps the last match, since lines of earlier spins are still captured. The 8 skips
        // "Prize = ". If nothing matches, the value of the previous spin stays, or -1 before the
        // first.
        for (const LogLine& line : Log::Captured())
            if (line.text.rfind("Prize = ", 0) == 0) last = std::stoi(line.text.substr(8));
        return last;
    }
    // Sets the wait relative to the current server time and starts the clock on it. Fractions
    // work: 5.5 hours shows as "5 : 30 : 0".
    void Lock(double hours) {
        Timer::TargetTime = Timer::CurrantTime + TimeSpan::FromHours(hours);
        Timer::Inst->StartTimer();
    }

    std::unique_ptr<Harness> h;
    ManageDailySpinner* spinner = nullptr;
    SpinWheel* wheel = nullptr;
    int last = -1;
};

// Checks the speed table by arithmetic alone, without a scene. A wheel that loses 1 of speed per
// step turns step * s * (s - 1) / 2 degrees in total. For example, s = 61 at a step of 0.02 gives
// 36.6 degrees, inside slot 1, which spans 24 to 48. The step changes the angle, so the table has
// to be computed for the step in use.
TEST(WheelSpeeds, EachSpeedStopsInsideItsSlotAtTheEnginesStep) {
    for (float step : {0.02f, 1 / 60.f}) {
        const std::vector<int> speeds = scenes::WheelSpeeds(step);
        ASSERT_EQ(speeds.size(), 15u);
        for (int slot = 0; slot < 15; ++slot) {
            const double s = speeds[static_cast<size_t>(slot)];
            const double angle = std::fmod(step * s * (s - 1) / 2, 360);
            // Both bounds are strict: an angle exactly on a border would belong to the lower slot
            // and leave no margin for rounding.
            EXPECT_GT(angle, 24.0 * slot) << "slot " << slot << " at step " << step;
            EXPECT_LT(angle, 24.0 * (slot + 1)) << "slot " << slot << " at step " << step;
        }
    }
}

TEST_F(SpinWheelTest, EverySlotIsReachedByItsOwnSpeed) {
    for (int slot = 0; slot < SpinWheel::kSlots; ++slot) {
        SCOPED_TRACE(slot);
        // A list with a single index leaves the wheel no choice, so the expected slot is certain.
        PreferenceStore::SetString(PrefKeys::Spinner_P_Index, std::to_string(slot));
        Open();
        EXPECT_EQ(SpinToTheEnd(), slot);
        // Closed so that the next pass opens the panel afresh.
        spinner->Spinner_Panel->SetActive(false);
    }
}

TEST_F(SpinWheelTest, ASpinForSlotSevenPaysItsPrizeAndLocksTheWheel) {
    PreferenceStore::SetString(PrefKeys::Spinner_P_Index, "7");
    Open();
    EXPECT_EQ(PrizeLabel(7), "5");
    EXPECT_EQ(PrizeLabel(14), "200");
    wheel->Spin_btn();
    // The speed right after the press. A second press that restarted the spin would bring it back
    // up to this value, so being lower later proves the press was ignored.
    const float started = wheel->speed;
    h->RunFor(Time::FixedDeltaTime() + 1 / 60.0);
    // The panel cannot be closed while the wheel turns; the button comes back once it stops.
    EXPECT_FALSE(h->Object("Close_Btn")->GetComponent<Button>()->IsInteractable());
    // A second press during the spin changes nothing.
    wheel->Spin_btn();
    EXPECT_LT(wheel->speed, started);
    ASSERT_TRUE(h->RunUntil([&] { return !wheel->Spinning(); }, 30));
    EXPECT_TRUE(h->Object("Close_Btn")->GetComponent<Button>()->IsInteractable());
    ASSERT_TRUE(h->RunUntil([&] { return Shown("GetRewarded_Panel"); }, 10));
    EXPECT_EQ(TextOf("Title_txt"), "Get Reward");
    EXPECT_EQ(TextOf("Value_txt"), "5");
    // The starting 10 coins plus the prize of 5.
    EXPECT_EQ(MainGameManager::Coins_Counter(), 15);
    EXPECT_EQ(TextOf("BalanceText"), "15");
    int prizes = 0;
    // Each comparison adds 0 or 1, so the sum is the number of stops logged. Two would mean the
    // second press had spun again.
    for (const LogLine& line : Log::Captured()) prizes += line.text.rfind("Prize = ", 0) == 0;
    EXPECT_EQ(prizes, 1);

    // The server's answer started the next wait.
    h->RunFor(0.1);
    EXPECT_TRUE(Shown("Timer_txt"));
    // Only the start of the text is compared, because the seconds depend on how long the answer
    // took. The new wait is a full day, just begun.
    EXPECT_EQ(TextOf("TimerInSpinerPanel_txt").rfind("23 : 59 : ", 0), 0u)
        << TextOf("TimerInSpinerPanel_txt");
    EXPECT_TRUE(Shown("Ads_Btn"));
    EXPECT_FALSE(Shown("Spin_Btn"));
    // Continue on a prize only closes the panel.
    ASSERT_TRUE(h->TapUi("RewardContinueButton"));
    EXPECT_FALSE(Shown("GetRewarded_Panel"));
    EXPECT_TRUE(Shown("Spinner_Panel"));
    EXPECT_EQ(h->engine().ActiveSceneName(), "Hub");
}

TEST_F(SpinWheelTest, TheCountdownShowsTheLastSecondThenGivesTheSpinBack) {
    Lock(1);
    h->RunFor(0.1);  // the running clock's first tick has passed
    // Moves the target without calling StartTimer again, so the clock that is already running has
    // to pick it up. Its last tick was moments ago, which leaves time to open the panel before the
    // next one.
    Timer::TargetTime = Timer::CurrantTime.AddSeconds(1);
    Open();
    EXPECT_EQ(TextOf("Timer_txt"), "0 : 0 : 1");
    EXPECT_EQ(TextOf("TimerInSpinerPanel_txt"), "0 : 0 : 1");
    EXPECT_TRUE(Shown("Timer_txt"));
    EXPECT_TRUE(Shown("Ads_Btn"));
    EXPECT_FALSE(Shown("Spin_Btn"));
    // Long enough for the next tick, which uses up the last second and unlocks the wheel.
    h->RunFor(1);
    EXPECT_FALSE(Shown("Timer_txt"));
    EXPECT_FALSE(Shown("TimerInSpinerPanel_txt"));
    EXPECT_TRUE(Shown("Spin_Btn"));
    EXPECT_FALSE(Shown("Ads_Btn"));
}

TEST_F(SpinWheelTest, OpeningWhileLockedShowsTheVideoButtonWithinOneStep) {
    Lock(5.5);
    h->Frame();
    EXPECT_EQ(TextOf("Timer_txt"), "5 : 30 : 0");
    spinner->SpinWheelBtn_press();
    // The panel opens with the spin button; the first physics step swaps it.
    EXPECT_TRUE(h->Object("Spin_Btn")->ActiveSelf());
    h->RunFor(Time::FixedDeltaTime() + 1 / 60.0);
    EXPECT_FALSE(Shown("Spin_Btn"));
    EXPECT_TRUE(Shown("Ads_Btn"));
}

TEST_F(SpinWheelTest, AStopExactlyOnABorderGoesToTheLowerSlot) {
    // With every speed at zero the wheel stops without turning, so the angle can be set by hand.
    wheel->Speeds.assign(15, 0);
    Open();
    wheel->Spin_btn();
    // 48 is 2 * 24, the border between slots 1 and 2. It is set after the press and before the
    // next physics step, so the stop is judged on exactly this angle.
    h->Object("Wheel")->SetLocalEulerAngles({0, 0, 48});
    h->RunFor(Time::FixedDeltaTime() + 1 / 60.0);
    EXPECT_TRUE(Log::Contains("a = 48"));
    EXPECT_TRUE(Log::Contains("Prize = 1"));
    EXPECT_FALSE(Log::Contains("Prize = 2"));
}

TEST_F(SpinWheelTest, AConfigurationWithNothingToSpinIsRefusedWithAMessage) {
    struct Case {
        const char* prizes;
        const char* slots;
        const char* key;  // named in the error; empty: the wheel spins
        int slot;
    };
    // A prize list needs exactly 15 whole numbers: 3 or 16 entries, or an "x" among them, are
    // refused. A slot list needs at least one index from 0 to 14, so "15,-1,abc" has none, while
    // "99, 3 ,x" still yields 3 despite the spaces and the bad neighbours. The working case comes
    // last, so it also proves that the message of the refused ones goes away.
    const Case cases[] = {
        {"1,2,3", "0", "\"Spinner_Prizes\"", -1},
        {"10,20,5,50,15,25,100,5,30,10,40,20,75,15,x", "0", "\"Spinner_Prizes\"", -1},
        {"10,20,5,50,15,25,100,5,30,10,40,20,75,15,200,1", "0", "\"Spinner_Prizes\"", -1},
        {"10,20,5,50,15,25,100,5,30,10,40,20,75,15,200", "15,-1,abc", "\"Spinner_P_Index\"", -1},
        {"10,20,5,50,15,25,100,5,30,10,40,20,75,15,200", "", "\"Spinner_P_Index\"", -1},
        {"10,20,5,50,15,25,100,5,30,10,40,20,75,15,200", "99, 3 ,x", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prizes) + " / " + c.slots);
        PreferenceStore::SetString(PrefKeys::Spinner_Prizes, c.prizes);
        PreferenceStore::SetString(PrefKeys::Spinner_P_Index, c.slots);
        // Otherwise an error logged for the previous case would satisfy the check for this one.
        Log::ClearCapture();
        Open();
        if (c.slot >= 0) {
            EXPECT_EQ(SpinToTheEnd(), c.slot);
            EXPECT_FALSE(Shown("WheelMessage"));
        } else {
            wheel->Spin_btn();
            // Gives a spin that was wrongly accepted time to move the wheel away from 0.
            h->RunFor(0.5);
            EXPECT_FALSE(wheel->Spinning());
            EXPECT_FLOAT_EQ(h->Object("Wheel")->LocalEulerAngles().z, 0);
            EXPECT_TRUE(Log::Contains(LogLevel::Error, c.key));
            EXPECT_TRUE(Shown("WheelMessage"));
            EXPECT_EQ(TextOf("WheelMessage"),
                      "The wheel is not ready yet. Please try again later.");
        }
        spinner->Spinner_Panel->SetActive(false);
    }
}

TEST_F(SpinWheelTest, ThreeVideosSpendAnAllowanceOfThreeAndEachMovesTheWaitEarlier) {
    // The sign-in refills the allowance on both sides; this hub is given 3 of the server's 5.
    BackEndSide::inst->Login();
    ASSERT_TRUE(
        h->RunUntil([] { return ShowAdsToDecreseTimemanagment::SpinnerSkipTime() == 5; }, 5));
    // Only after the sign-in has set 5; an answer arriving later would overwrite the 3. This
    // preference is the daily limit named in the message, the next line sets what is left of it.
    PreferenceStore::SetString(PrefKeys::GetSpinnerCounter, "3");
    ShowAdsToDecreseTimemanagment::SetSpinnerSkipTime(3);
    PreferenceStore::SetString(PrefKeys::Spinner_P_Index, "0");
    Open();
    SpinToTheEnd();
    ASSERT_TRUE(h->RunUntil([&] { return Shown("GetRewarded_Panel"); }, 10));
    // The prize panel has to go before the video button can be used.
    ASSERT_TRUE(h->TapUi("RewardContinueButton"));
    h->RunFor(Time::FixedDeltaTime() + 1 / 60.0);
    ASSERT_TRUE(Shown("Ads_Btn"));
    for (int left = 3; left > 0; --left) {
        SCOPED_TRACE(left);
        // Two buttons differ only in case: "Ads_Btn" on the wheel opens the offer, "Ads_btn"
        // inside the offer starts the video.
        ASSERT_TRUE(h->TapUi("Ads_Btn"));
        ASSERT_TRUE(Shown("Ads_Panel"));
        EXPECT_EQ(TextOf("ShowCounter"), std::to_string(left));
        EXPECT_FALSE(Shown("Message"));
        const DateTime before = Timer::TargetTime;
        ASSERT_TRUE(h->TapUi("Ads_btn"));
        // The video plays, pays at its start, and the server moves the wait.
        ASSERT_TRUE(h->RunUntil([&] { return Timer::TargetTime < before; }, 5));
        // Each video takes 30 minutes off, so the three rounds bring the wait forward by 90.
        EXPECT_DOUBLE_EQ((before - Timer::TargetTime).TotalMinutes(), 30);
        EXPECT_FALSE(Shown("Ads_Panel"));
        EXPECT_EQ(ShowAdsToDecreseTimemanagment::SpinnerSkipTime(), left - 1);
        h->RunFor(6);  // the video ends; the next one loads
    }
    ASSERT_TRUE(h->TapUi("Ads_Btn"));
    EXPECT_EQ(TextOf("ShowCounter"), "0");
    EXPECT_TRUE(Shown("Message"));
    EXPECT_EQ(TextOf("Message"), "You can watch ads only 3 time in one day");
    EXPECT_FALSE(h->Object("Ads_btn")->GetComponent<Button>()->IsInteractable());
    ASSERT_TRUE(h->TapUi("AdsCloseButton"));
    EXPECT_FALSE(Shown("Ads_Panel"));
}

TEST_F(SpinWheelTest, EveryTextOfTheWheelAndItsOfferReadsClearly) {
    // Measures whatever the hub shows at the moment of the call, so each state has to be set up
    // first. The name passed in tells a failure's state.
    auto readable = [&](const char* where) {
        for (const TextContrast& c : MeasureTextContrast(h->engine()))
            EXPECT_GE(c.ratio, 4.5) << where << ": \"" << c.text << "\" (" << c.object << ")";
    };
    readable("hub");
    Open();
    readable("wheel");
    Lock(3);
    h->RunFor(0.1);
    readable("locked wheel");
    // A spent allowance greys its button out, as a disabled control may be.
    ShowAdsToDecreseTimemanagment::SetSpinnerSkipTime(2);
    // With two videos left the offer's button is enabled, and its text is held to the same limit
    // as the rest.
    ASSERT_TRUE(h->TapUi("Ads_Btn"));
    readable("wait-shortening offer");
}

TEST_F(SpinWheelTest, TheAllowanceTheHubShowsIsWhatTheServerStillAccepts) {
    BackEndSide::inst->Login();
    ASSERT_TRUE(
        h->RunUntil([] { return ShowAdsToDecreseTimemanagment::SpinnerSkipTime() == 5; }, 5));
    PreferenceStore::SetString(PrefKeys::Spinner_P_Index, "0");
    Open();
    SpinToTheEnd();
    ASSERT_TRUE(h->RunUntil([&] { return Shown("GetRewarded_Panel"); }, 10));
    const DateTime locked = Timer::TargetTime;
    // Each paid video asks the server; a sixth (a hub that lost count) is refused.
    for (int paid = 1; paid <= 6; ++paid) {
        SCOPED_TRACE(paid);
        const DateTime before = Timer::TargetTime;
        // Asks the server directly, past the hub's own count and disabled button, so the refusal
        // of the sixth request must come from the server.
        BackEndSide::inst->TargetTimeDecrese();
        // The loading panel closes when the request is over, whether it was granted or refused.
        ASSERT_TRUE(h->RunUntil([&] { return !h->Object("Lodding_Panel")->ActiveSelf(); }, 5));
        h->RunFor(0.2);
        EXPECT_DOUBLE_EQ((before - Timer::TargetTime).TotalMinutes(), paid <= 5 ? 30 : 0);
    }
    // 5 * 30 = 150 minutes: the sixth request moved nothing.
    EXPECT_DOUBLE_EQ((locked - Timer::TargetTime).TotalMinutes(), 150);
    EXPECT_TRUE(Log::Contains("no wait-shortening left"));
}

}  // namespace
}  // namespace ah::test
