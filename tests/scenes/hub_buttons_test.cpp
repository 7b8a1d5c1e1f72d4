// Every game button of the Hub opens its game behind the fade, as a player's tap would.
#include <gtest/gtest.h>

#include "core/MainGameManager.h"
#include "scenes/hub_games.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

TEST(HubButtons, EveryGameButtonOpensItsGame) {
    for (const scenes::HubGame& game : scenes::HubGames()) {
        SCOPED_TRACE(game.scene);
        Harness h(Harness::Options{.scene = "Hub"});
        h.RunFor(0.3);
        ASSERT_TRUE(h.TapUi(game.scene + "Button"));
        ASSERT_TRUE(h.RunUntil([&] { return h.engine().ActiveSceneName() == game.scene; }, 3));
        h.RunFor(0.3);
        EXPECT_TRUE(h.engine().Find("Canvas"));
        EXPECT_TRUE(MainGameManager::gameMode == GameMode::Start ||
                    MainGameManager::gameMode == GameMode::Pause)
            << "a game waits for its first tap";
    }
}

}  // namespace
}  // namespace ah::test
