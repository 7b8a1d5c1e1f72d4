// arcadehub-server serve as an operator (or systemd) runs it: its terminal, its log file, and a
// graceful stop on SIGTERM while clients are still connected.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/gameserver/server_fixture.h"

namespace ah::gameserver::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using Serve = ServerFixture;

TEST_F(Serve, RequestsGoToTheLogFileAndTheTerminalOnlyWhenVerbose) {
    const auto settings = m_dir / "arcadehub.toml";
    std::ofstream(settings) << "protocol_key = \"" << kTestKey << "\"\n[server]\nlisten = "
                            << "\"127.0.0.1:0\"\nconfig_document = \"" << options.configDocumentPath
                            << "\"\ndata_dir = \"" << options.dataDir << "\"\n";
    std::filesystem::permissions(
        settings, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        const auto terminal = m_dir / (verbose ? "verbose.err" : "quiet.err");
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::freopen(terminal.c_str(), "w", stderr);
            std::freopen("/dev/null", "w", stdout);
            const std::string config = settings.string();
            if (verbose)
                ::execl(ARCADEHUB_SERVER_BIN, "arcadehub-server", "serve", "--config",
                        config.c_str(), "--verbose", nullptr);
            else
                ::execl(ARCADEHUB_SERVER_BIN, "arcadehub-server", "serve", "--config",
                        config.c_str(), nullptr);
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        int port = 0;
        const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        for (const auto end = Clock::now() + std::chrono::seconds(10);
             port == 0 && Clock::now() < end;) {
            std::smatch m;
            const std::string text = ReadFile(terminal);
            if (std::regex_search(text, m, listening)) port = std::stoi(m[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GT(port, 0) << ReadFile(terminal);

        httplib::Client client("127.0.0.1", port);
        const auto answer = client.Post("/login/", crypto::SealEnvelope(Record().dump(), kTestKey),
                                        "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // A kept-alive idle client, and one posting as the stop comes.
        httplib::Client idle("127.0.0.1", port);
        idle.set_keep_alive(true);
        idle.Get("/v1/admin/public/Tandimo_Game");
        httplib::Client stuck("127.0.0.1", port);
        std::thread slow([&] { stuck.Post("/login/", std::string(5000, 'x'), "text/plain"); });

        const auto stopAt = Clock::now();
        ::kill(pid, SIGTERM);
        int status = -1;
        while (::waitpid(pid, &status, WNOHANG) == 0 &&
               Clock::now() - stopAt < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double took = std::chrono::duration<double>(Clock::now() - stopAt).count();
        slow.join();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_LT(took, 2.0);

        const std::string echoed = ReadFile(terminal);
        EXPECT_EQ(echoed.find("login/ device=" + std::string(kDevice)) != std::string::npos,
                  verbose)
            << echoed;
        EXPECT_EQ(echoed.find("final"), std::string::npos) << "envelopes are never printed";
        const std::string logged =
            ReadFile(std::filesystem::path(options.dataDir) / "arcadehub-server.log");
        EXPECT_NE(logged.find("login/ device=" + std::string(kDevice)), std::string::npos);
        EXPECT_NE(logged.find("stopping on SIGTERM"), std::string::npos);
        EXPECT_EQ(logged.find("final"), std::string::npos);
    }
}

}  // namespace
}  // namespace ah::gameserver::testing
