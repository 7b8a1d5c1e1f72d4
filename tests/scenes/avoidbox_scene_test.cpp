// Avoid Box played headless through the whole application, from the first tap to game over.
#include <gtest/gtest.h>

#include "core/Actionmanagment.h"
#include "core/GameMode.h"
#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "games/avoidbox/EnamyCreatorForAvoidBox.h"
#include "platform/crypto/envelope.h"
#include "platform/engine/log.h"
#include "screens/UiManager.h"
#include "tests/support/avoidbox_pilot.h"
#include "tests/support/harness.h"
#include "tests/support/show_counter.h"

namespace ah::test {
namespace {

// Plays Avoid Box from the first tap to the game-over panel, with a canned answer to the run
// upload in place of a server. The fixture starts the scene and registers that answer before a run
// can end. The tests then tap to start and either let the pilot steer or leave the player standing
// until a box hits. MainGameManager::gameMode shows the phase, and the coins counted are checked
// against the pickup lines this function finds in the log.
size_t PickupLines() {
    size_t n = 0;
    for (const LogLine& l : Log::Captured())
        if (l.text == "<color=Yellow>Call</color>") ++n;
    return n;
}

// The game server's answer to a run upload, sealed as the server would.
HttpResponse UploadAnswer(const Harness& h, bool success, int balance) {
    // The new balance travels in the "junkdata" field, next to the success flag and two times left
    // blank.
    std::string record = std::string("{\"success\":") + (success ? "true" : "false") +
                         ",\"junkdata\":" + std::to_string(balance) +
                         ",\"time\":\"\",\"endtime\":\"\"}";
    // Sealed with the harness's own protocol key, so the client can open it like a real answer.
    return HttpResponse{true, 200, crypto::SealEnvelope(record, h.protocolKey()), ""};
}

class AvoidBoxPlay : public ::testing::Test {
protected:
    AvoidBoxPlay() : h(Harness::Options{.scene = "AvoidBox", .seed = 1}) {
        // Every upload gets the same answer, a success with a balance of 250, however many runs a
        // test plays.
        h.http().RespondAlways("playGame/", UploadAnswer(h, true, 250));
    }

    Harness h;
    // Declared after the harness because it is built from it; members are constructed in this
    // order.
    AvoidBoxPilot pilot{h};
};

TEST_F(AvoidBoxPlay, FromTheFirstTapToGameOverCountsTheCoinsAndShowsTheRunOverPanelOnce) {
    ASSERT_EQ(h.engine().ActiveSceneName(), "AvoidBox");
    SceneObject* over = h.Object("Over_Panel");
    ASSERT_TRUE(over);
    over->AddComponent<ShowCounter>();
    // The counter is static and would otherwise keep the showings of an earlier test.
    ShowCounter::shown = 0;
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    h.RunFor(1);
    EXPECT_TRUE(h.engine().FindAllWithTag("Enamy").empty())
        << "nothing spawns before the first tap";

    h.Tap(540, 700);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_FALSE(h.Object("TapToStart")->ActiveSelf());

    pilot.PlayRun();
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Over);
    EXPECT_GT(Actionmanagment::gm_c, 0) << "the run picked up coins";
    // Each pickup logs one line and adds one coin, so a coin counted twice or missed breaks the
    // equality.
    EXPECT_EQ(static_cast<size_t>(Actionmanagment::gm_c), PickupLines());
    EXPECT_GE(TempData::HowMuchCreated_Data_c, Actionmanagment::gm_c);
    EXPECT_FALSE(h.Object("PlayerPicture")->ActiveSelf()) << "the player's picture goes at the hit";
    EXPECT_TRUE(h.engine().Find("Blast"));

    // Boxes keep arriving while the run is over; the sequence still runs once.
    h.RunFor(3);
    // One showing, although boxes go on hitting the spot where the run ended.
    EXPECT_EQ(ShowCounter::shown, 1);
    EXPECT_TRUE(over->ActiveSelf());
}

TEST_F(AvoidBoxPlay, BoxesFallFasterAndComeMoreOften) {
    auto* spawner = h.Object("EnamySpawner")->GetComponent<EnamyCreatorForAvoidBox>();
    // Read before the first tap, while the rate has not yet begun to climb.
    float startRate = spawner->EnamyGanarateRate;
    h.Tap(540, 700);
    // The extra 0.05 seconds let the step due at 20 seconds happen. By then the spawn rate has
    // risen by 1 and the fall speed from 3 to 5.
    h.RunFor(20.05);
    EXPECT_NEAR(spawner->EnamyGanarateRate, startRate + 1.0f, 1e-4);
    EXPECT_NEAR(spawner->FallSpeed(), 3 + 2.0f, 1e-4);
}

TEST_F(AvoidBoxPlay, NextRunButtonStartsANewRunAndHomeReturnsToTheHub) {
    h.Tap(540, 700);
    // Stand still in the middle until something ends the run.
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 120));
    // The panel follows the hit only after the closing sequence, so it gets a wait of its own.
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveInHierarchy(); }, 30));
    ASSERT_TRUE(h.TapUi("NextRunButton"));
    h.RunFor(0.1);
    EXPECT_EQ(h.engine().ActiveSceneName(), "AvoidBox");
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start) << "a fresh run waits for its tap";
    EXPECT_FALSE(h.Object("Over_Panel")->ActiveSelf());

    // The second run must be as playable as the first; its panel is then left by the home button
    // instead.
    h.Tap(540, 700);
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 120));
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveInHierarchy(); }, 30));
    ASSERT_TRUE(h.TapUi("OverHomeButton"));
    ASSERT_TRUE(h.RunUntil([&] { return h.engine().ActiveSceneName() == "Hub"; }, 3));
    h.RunFor(0.1);
    auto* balance = h.Object("BalanceText");
    ASSERT_TRUE(balance);
    // Compared with the counter instead of a fixed number, so the check is that the hub's label
    // and the stored balance agree.
    EXPECT_EQ(balance->GetComponent<Text>()->text,
              std::to_string(MainGameManager::Coins_Counter()));
}

TEST_F(AvoidBoxPlay, PauseFreezesTheRunAndResumeGoesOn) {
    h.Tap(540, 700);
    h.RunFor(1.6);  // the first boxes are still high above the player
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    ASSERT_TRUE(h.TapUi("PauseButton"));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause);
    EXPECT_TRUE(h.Object("Pause_Panel")->ActiveSelf());
    // Ref turns null when its object is destroyed, so the loop after the pause can skip boxes that
    // are gone instead of reading freed memory.
    std::vector<std::pair<Ref<SceneObject>, float>> heights;
    for (SceneObject* o : h.engine().FindAllWithTag("Enamy"))
        heights.push_back({o, o->Position().y});
    // With no boxes on screen the height comparison would pass without checking anything.
    ASSERT_FALSE(heights.empty());
    h.RunFor(2);
    for (auto& [o, y] : heights)
        if (o) {
            EXPECT_FLOAT_EQ(o->Position().y, y) << "boxes hang in place while paused";
        }
    // Resume has to lead back to Play, not to Start, which would wait for another tap.
    ASSERT_TRUE(h.TapUi("ResumeButton"));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_FALSE(h.Object("Pause_Panel")->ActiveSelf());
}

}  // namespace
}  // namespace ah::test
