// arcadehub-server serve as an operator (or systemd) runs it: its terminal, its log file, and a
// graceful stop on SIGTERM while clients are still connected.
#include <httplib.h>

#include <thread>

#include "tests/gameserver/server_fixture.h"
#include "tests/gameserver/server_process.h"

namespace ah::gameserver::testing {
namespace {

using Serve = ServerFixture;

// Returns an empty string when the file cannot be opened, so a missing log fails the checks for
// required lines below.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(Serve, RequestsGoToTheLogFileAndTheTerminalOnlyWhenVerbose) {
    const auto settings = m_dir / "arcadehub.toml";
    std::ofstream(settings) << "protocol_key = \"" << kTestKey << "\"\n[server]\nlisten = "
                            << "\"127.0.0.1:0\"\nconfig_document = \"" << options.configDocumentPath
                            << "\"\ndata_dir = \"" << options.dataDir << "\"\n";
    // The default option replaces the mode, so the file that holds the key ends as 0600 whatever
    // the umask was.
    std::filesystem::permissions(
        settings, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        ServerProcess process(
            settings, m_dir / (verbose ? "verbose.err" : "quiet.err"),
            verbose ? std::vector<std::string>{"--verbose"} : std::vector<std::string>{});
        // The settings ask for port 0, which lets the system pick a free one; Start reads the real
        // port from the terminal file.
        const int port = process.Start();
        ASSERT_GT(port, 0) << process.Terminal();

        httplib::Client client("127.0.0.1", port);
        const auto answer = client.Post("/login/", crypto::SealEnvelope(Record().dump(), kTestKey),
                                        "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // A kept-alive idle client, and one posting as the stop comes.
        httplib::Client idle("127.0.0.1", port);
        idle.set_keep_alive(true);
        // The client connects at its first request, so without this GET no idle connection would
        // be open when the stop comes.
        idle.Get("/v1/admin/public/Tandimo_Game");
        httplib::Client posting("127.0.0.1", port);
        // The stop may cut this request off, so its result is not checked.
        std::thread slow([&] { posting.Post("/login/", std::string(5000, 'x'), "text/plain"); });

        const auto stopAt = std::chrono::steady_clock::now();
        EXPECT_TRUE(process.Stop());
        EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::seconds(2));
        // Joined before `slow` leaves scope: destroying a thread that is still joinable ends the
        // test program.
        slow.join();

        const std::string echoed = process.Terminal();
        // One comparison covers both rounds: quiet needs the line absent, verbose needs it
        // present.
        EXPECT_EQ(echoed.find("login/ device=" + std::string(kDevice)) != std::string::npos,
                  verbose)
            << echoed;
        EXPECT_EQ(echoed.find("final"), std::string::npos) << "envelopes are never printed";
        // The log must name the request in both rounds, quiet or not; it is read after the process
        // has ended.
        const std::string logged =
            ReadFile(std::filesystem::path(options.dataDir) / "arcadehub-server.log");
        EXPECT_NE(logged.find("login/ device=" + std::string(kDevice)), std::string::npos);
        EXPECT_NE(logged.find("stopping on SIGTERM"), std::string::npos);
        EXPECT_EQ(logged.find("final"), std::string::npos);
    }
}

}  // namespace
}  // namespace ah::gameserver::testing
