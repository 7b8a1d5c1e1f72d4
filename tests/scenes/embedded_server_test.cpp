// A fresh install plays against the built-in game server, and the operator's tool sees the same
// wallet.
#include <gtest/gtest.h>

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "gameserver/game_server.h"
#include "server/BackEndSide.h"
#include "tests/support/avoidbox_pilot.h"
#include "tests/support/harness.h"
#include "tests/support/run_command.h"

namespace ah::test {
namespace {

// A pilot plays one AvoidBox run against the server inside the app, and the resulting balance is
// checked from two sides: the game's own counter, and the report of the separate server program
// pointed at the same data directory. The run-over panel must be showing before either is read.
TEST(EmbeddedServer, ARunIsCreditedOnTheBuiltInServerAndTheOperatorSeesTheSameBalance) {
    Harness h(Harness::Options{.scene = "AvoidBox", .seed = 1, .embeddedServer = true});
    if (!h.app().embeddedServer()) GTEST_SKIP() << "something else answers on 127.0.0.1:5000";
    AvoidBoxPilot(h).PlayRun();
    const int coins = Actionmanagment::gm_c;
    ASSERT_GT(coins, 0);
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveSelf(); }, 60));
    // The wallet starts at 10, so a run with 3 coins must end at 13.
    EXPECT_EQ(MainGameManager::Coins_Counter(), 10 + coins);

    std::string report =
        RunCommand(std::string(ARCADEHUB_SERVER_BIN) + " balance " + BackEndSide::inst->MakeAdd +
                   " --data-dir " + h.dataDir() + "/data/gameserver --config " + h.dataDir() +
                   "/config/arcadehub.toml 2>&1");
    EXPECT_NE(report.find(std::to_string(10 + coins)), std::string::npos) << report;
    size_t runs = 0;
    // The search restarts one character past each hit, so a run entered twice would count as 2.
    for (size_t at = report.find("DD_AvoidBox"); at != std::string::npos;
         at = report.find("DD_AvoidBox", at + 1))
        ++runs;
    EXPECT_EQ(runs, 1u) << "one ledger row for the run:\n" << report;
}

}  // namespace
}  // namespace ah::test
