// A run of each game, left to end by itself, reports its coins to the real game server as
// "DD_" + the scene's name, and the balance the server returns reaches the run-over panel.
#include <gtest/gtest.h>

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "platform/ui/text.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

TEST(RunUpload, AnIdleRunEndsAndItsCoinsAreCreditedOnce) {
    for (const char* scene : {"TwoCars", "CarRacing"}) {
        SCOPED_TRACE(scene);
        Harness h(Harness::Options{.scene = scene, .seed = 3, .realServer = true});
        h.RunFor(0.5);
        h.Tap(540, 1200);
        ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
        // A pickup of a coin the game has made: the server refuses a run with more coins than
        // its game created.
        ASSERT_TRUE(h.RunUntil([] { return TempData::HowMuchCreated_Data_c >= 1; }, 30));
        Actionmanagment::temp();
        // Nobody steers: the game ends the run itself.
        ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 120));
        ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveSelf(); }, 30));
        const int coins = Actionmanagment::gm_c;
        ASSERT_EQ(coins, 1);
        EXPECT_EQ(MainGameManager::Coins_Counter(), 10 + coins);
        EXPECT_EQ(h.Object("TotalCoinsText")->GetComponent<Text>()->text,
                  std::to_string(10 + coins));
        h.RunFor(5);
        EXPECT_EQ(MainGameManager::Coins_Counter(), 10 + coins) << "credited once";
    }
}

}  // namespace
}  // namespace ah::test
