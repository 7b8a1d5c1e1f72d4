// Dip Dop, Bumpy Wheel and Pass The Line against the reference game server: a pilot plays until
// it has a coin, then lets the run end; the coins are credited to the wallet and the balance
// comes back to the run-over panel.
#include <gtest/gtest.h>

#include <functional>

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "platform/ui/text.h"
#include "tests/support/course_pilots.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

TEST(EndlessGamesServer, ARunsCoinsAreCreditedAndTheBalanceReachesTheRunOverPanel) {
    struct Game {
        const char* scene;
        float tapY;
        std::function<double(Harness&)> play;  // one second of piloting
    } games[] = {
        {"DipDop", 300, [](Harness& h) { return DipDopPilot(h).Play(1); }},
        {"BumpyWheel", 1400, [](Harness& h) { return BumpyWheelPilot(h).Play(1); }},
        {"PassTheLine", 300, [](Harness& h) { return PassTheLinePilot(h).Play(1); }},
    };
    for (const Game& g : games) {
        SCOPED_TRACE(g.scene);
        Harness h(Harness::Options{.scene = g.scene, .seed = 2, .realServer = true});
        h.Tap(540, g.tapY);
        ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
        for (double played = 0; played < 300 && Actionmanagment::gm_c == 0;) played += g.play(h);
        ASSERT_GT(Actionmanagment::gm_c, 0);
        // Left alone, every one of these runs ends soon.
        ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 60));
        const int coins = Actionmanagment::gm_c;
        ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveSelf(); }, 30));
        EXPECT_EQ(MainGameManager::Coins_Counter(), 10 + coins)
            << "a new device starts with 10 on the server";
        EXPECT_EQ(h.Object("TotalCoinsText")->GetComponent<Text>()->text,
                  std::to_string(10 + coins));
    }
}

}  // namespace
}  // namespace ah::test
