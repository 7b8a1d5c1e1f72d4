// The operator's commands, given the hub's data folder, read the built-in server's books kept in
// its "gameserver" folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "gameserver/game_server.h"
#include "tests/support/harness.h"
#include "tests/support/run_command.h"

namespace ah::test {
namespace {

TEST(OperatorDataDir, TheHubsDataFolderLeadsToTheBuiltInServersBooks) {
    TempDir dir;
    const std::string hubData = dir.path() + "/data";
    {
        // The books where the hub's built-in server keeps them.
        gameserver::ServerOptions options;
        options.port = 0;
        options.dataDir = hubData + "/gameserver";
        options.protocolKey = "0123456789ABCDEF";
        gameserver::GameServer server;
        std::string error;
        ASSERT_TRUE(server.Start(options, error)) << error;
        server.Stop();
    }
    const std::string config = " --config " + dir.path() + "/arcadehub.toml 2>&1";
    const std::string bin = ARCADEHUB_SERVER_BIN;
    const std::string viaHub = RunCommand(bin + " block 02FC00000001 --data-dir " + hubData + config);
    const std::string direct =
        RunCommand(bin + " block 02FC00000001 --data-dir " + hubData + "/gameserver" + config);
    EXPECT_EQ(viaHub, direct);
    EXPECT_EQ(viaHub.find("no game-server database"), std::string::npos) << viaHub;

    // A folder with neither is still refused, naming where it looked.
    const std::string empty = RunCommand(bin + " balance 02FC00000001 --data-dir " + dir.path() +
                                         "/nowhere" + config);
    EXPECT_NE(empty.find("no game-server database"), std::string::npos) << empty;
}

}  // namespace
}  // namespace ah::test
