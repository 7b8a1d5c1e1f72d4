// arcadehub-server serve as an operator (or systemd) runs it: its terminal, its log file, and a
// graceful stop on SIGTERM while clients are still connected.
#include <httplib.h>

#include <thread>

#include "tests/gameserver/server_fixture.h"
#include "tests/gameserver/server_process.h"

namespace ah::gameserver::testing {
namespace {

using Serve = ServerFixture;

TEST_F(Serve, RequestsGoToTheLogFileAndTheTerminalOnlyWhenVerbose) {
    const auto settings = m_dir / "arcadehub.toml";
    std::ofstream(settings) << "protocol_key = \"" << kTestKey << "\"\n[server]\nlisten = "
                            << "\"127.0.0.1:0\"\nconfig_document = \"" << options.configDocumentPath
                            << "\"\ndata_dir = \"" << options.dataDir << "\"\n";
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        ServerProcess process(
            settings, m_dir / (verbose ? "verbose.err" : "quiet.err"),
            verbose ? std::vector<std::string>{"--verbose"} : std::vector<std::string>{});
        ASSERT_GT(process.Port(), 0) << process.Terminal();

        httplib::Client client("127.0.0.1", process.Port());
        const auto answer = client.Post("/login/", crypto::SealEnvelope(Record().dump(), kTestKey),
                                        "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // A kept-alive idle client, and one posting as the stop comes.
        httplib::Client idle("127.0.0.1", process.Port());
        idle.set_keep_alive(true);
        idle.Get("/v1/admin/public/Tandimo_Game");
        httplib::Client posting("127.0.0.1", process.Port());
        std::thread slow([&] { posting.Post("/login/", std::string(5000, 'x'), "text/plain"); });

        const auto [status, took] = process.Stop();
        slow.join();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_LT(took, 2.0);

        const std::string echoed = process.Terminal();
        EXPECT_EQ(echoed.find("login/ device=" + std::string(kDevice)) != std::string::npos,
                  verbose)
            << echoed;
        EXPECT_EQ(echoed.find("final"), std::string::npos) << "envelopes are never printed";
        const std::string logged =
            ReadWholeFile(std::filesystem::path(options.dataDir) / "arcadehub-server.log");
        EXPECT_NE(logged.find("login/ device=" + std::string(kDevice)), std::string::npos);
        EXPECT_NE(logged.find("stopping on SIGTERM"), std::string::npos);
        EXPECT_EQ(logged.find("final"), std::string::npos);
    }
}

}  // namespace
}  // namespace ah::gameserver::testing
