// The faults found when the server was tried under fire: oversized chunked bodies, records with
// a member given twice, uploads under the ledger's own names, control characters reaching the
// operator's terminal, a FIFO for a key file, and files other users could read.
#include <httplib.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/settings/settings.h"
#include "tests/gameserver/server_fixture.h"
#include "tests/gameserver/server_process.h"
#include "tests/support/run_command.h"

namespace ah::gameserver::testing {
namespace {

unsigned Mode(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

class Hardening : public ServerFixture {
protected:
    /// A settings file for arcadehub-server (mode 0600, as it holds the key).
    std::filesystem::path Settings(bool withKey = true) {
        const auto path = m_dir / "arcadehub.toml";
        std::ofstream out(path);
        if (withKey) out << "protocol_key = \"" << kTestKey << "\"\n";
        out << "[server]\nlisten = \"127.0.0.1:0\"\nconfig_document = \""
            << options.configDocumentPath << "\"\ndata_dir = \"" << options.dataDir << "\"\n";
        out.close();
        ::chmod(path.c_str(), 0600);
        return path;
    }
};

TEST_F(Hardening, AChunkedBodyOf64MegabytesIsRefusedWithoutTheServerGrowing) {
    ServerProcess server(Settings(), m_dir / "terminal.txt");
    const int port = server.Start();
    ASSERT_GT(port, 0) << server.Terminal();
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10);
    client.set_write_timeout(10);
    ASSERT_TRUE(client.Post("/login/", crypto::SealEnvelope(Record().dump(), kTestKey),
                            "application/json"));
    const long before = server.PeakKb();
    ASSERT_GT(before, 0);

    const std::string chunk(64 * 1024, 'x');
    size_t sent = 0;
    const auto res = client.Post(
        "/login/",
        [&](size_t, httplib::DataSink& sink) {
            if (sent >= (64u << 20)) {
                sink.done();
                return true;
            }
            sent += chunk.size();
            return sink.write(chunk.data(), chunk.size());
        },
        "application/json");
    // Refused with a 400 once past the limit, or cut off before the client was through.
    if (res) {
        EXPECT_EQ(res->status, 400) << res->body;
    }
    const long after = server.PeakKb();
    RecordProperty("peak_growth_kb", static_cast<int>(after - before));
    // Tens of kB here; a sanitizer build adds its own bookkeeping of about 11 MB. A server that
    // kept the body would grow by its 64 MB at least.
    EXPECT_LT(after - before, 16 * 1024) << "peak " << before << " kB -> " << after << " kB";

    httplib::Client again("127.0.0.1", port);
    const auto signIn =
        again.Post("/login/", crypto::SealEnvelope(Record().dump(), kTestKey), "application/json");
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->status, 200);
    EXPECT_TRUE(server.Stop());
}

TEST_F(Hardening, AFifoForAKeyFileIsAClearErrorNotAHang) {
    ASSERT_EQ(::mkfifo((m_dir / "protocol.key").c_str(), 0600), 0);
    ServerProcess server(Settings(false), m_dir / "terminal.txt");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server.Start(std::chrono::seconds(5)), 0) << "it must not serve";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_NE(server.Terminal().find("protocol.key is not a regular file"), std::string::npos)
        << server.Terminal();

    // The hub reads the key the same way.
    ah::Settings hub;
    std::string error;
    EXPECT_FALSE(ResolveProtocolKey(hub, (m_dir / "arcadehub.toml").string(), error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
}

TEST_F(Hardening, TheDataFolderAndTheBooksAreTheOwnersOnly) {
    const mode_t umask = ::umask(022);
    ServerProcess server(Settings(), m_dir / "terminal.txt");
    const int port = server.Start();
    ASSERT_GT(port, 0) << server.Terminal();
    httplib::Client client("127.0.0.1", port);
    EXPECT_TRUE(client.Post("/login/", crypto::SealEnvelope(Record().dump(), kTestKey),
                            "application/json"));
    const std::filesystem::path data = options.dataDir;
    EXPECT_EQ(Mode(data), 0700u);
    EXPECT_EQ(Mode(data / kDatabaseFileName), 0600u);
    EXPECT_EQ(Mode(data / (std::string(kDatabaseFileName) + "-wal")), 0600u);
    EXPECT_EQ(Mode(data / "arcadehub-server.log"), 0600u);
    EXPECT_TRUE(server.Stop());

    // Books left readable by an older server are narrowed when it starts again.
    ::chmod((data / kDatabaseFileName).c_str(), 0644);
    ASSERT_GT(server.Start(), 0) << server.Terminal();
    EXPECT_EQ(Mode(data / kDatabaseFileName), 0600u);
    EXPECT_TRUE(server.Stop());
    ::umask(umask);
}

TEST_F(Hardening, ARecordWithAMemberGivenTwiceIsRefused) {
    const std::string twice =
        R"({"mac":"A1B2C3D4E5F6","game":"DD_AvoidBox","junkdata":5,"flag":true,"junkdata":500})";
    const HandlerResult result = H().Handle("playGame/", crypto::SealEnvelope(twice, kTestKey));
    EXPECT_EQ(result.status, 400);
    EXPECT_NE(result.body.find("\"junkdata\" appears twice"), std::string::npos) << result.body;
    EXPECT_EQ(Balance(), -1);
    // The same name in two different objects is no repetition.
    std::string error;
    EXPECT_TRUE(ParseRequestData(R"({"mac":"A1B2C3D4E5F6","x":{"mac":1}})", error)) << error;
    EXPECT_FALSE(ParseRequestData(R"({"mac":"A","x":{"y":1,"y":2}})", error));
}

TEST_F(Hardening, TheLedgersOwnNamesCannotBeUploaded) {
    for (const char* game : {"signup", "Paytm_pack_1", "Paytm_pack_"}) {
        SCOPED_TRACE(game);
        const auto answer = Call("playGame/", Upload(game, 20));
        EXPECT_EQ(answer["success"], true) << "answered, so that the hub stops resending";
        EXPECT_EQ(answer["junkdata"], 10);
    }
    EXPECT_EQ(EntryCount(), 1u) << "the sign-up only";
    EXPECT_TRUE(Log::Contains("a name the ledger keeps for itself"));
    Call("playGame/", Upload("DD_signup", 20));
    EXPECT_EQ(Balance(), 30) << "a game may still have such a word in its name";
}

TEST_F(Hardening, TheBalanceCommandPrintsControlCharactersEscaped) {
    auto login = Record();
    login["name"] = "Eve\x1b]0;owned\x07\r\n";
    Call("login/", login);
    Call("playGame/", Upload("DD_\x1b[2JAvoidBox\\", 5));
    Call("playGame/", Upload("DD_\xc2\x9b"
                             "31m",
                             6));
    handler.reset();

    const std::string out =
        test::RunCommand(std::string(ARCADEHUB_SERVER_BIN) + " balance " + kDevice + " --config " +
                         Settings().string() + " 2>&1");
    EXPECT_NE(out.find("name     Eve\\x1b]0;owned\\x07\\x0d\\x0a\n"), std::string::npos) << out;
    EXPECT_NE(out.find("DD_\\x1b[2JAvoidBox\\\\\n"), std::string::npos) << out;
    EXPECT_NE(out.find("DD_\\u009b31m\n"), std::string::npos) << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\r'), std::string::npos);
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);
}

}  // namespace
}  // namespace ah::gameserver::testing
