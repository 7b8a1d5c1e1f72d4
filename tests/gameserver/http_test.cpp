// The server over real HTTP on 127.0.0.1, spoken to by a plain client.
#include <httplib.h>

#include "gameserver/game_server.h"
#include "tests/gameserver/server_fixture.h"

namespace ah::gameserver::testing {
namespace {

using Http = ServerFixture;

// Sends sealed requests with an ordinary HTTP client to a GameServer on a loopback port, and
// checks status codes, decrypted answers and the start and stop states. Successful answers pass
// through OpenAnswer, which checks and decrypts them; refusals are checked by status alone. The
// requests in the first test build on one another, since the sign-in credit is part of the balance
// after the upload. The second test needs one server still running while another tries to take its
// port.
nlohmann::json OpenAnswer(const httplib::Result& res) {
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns json.
    EXPECT_TRUE(res);
    // Without a response there is nothing behind res-> to read, so the function leaves before the
    // status check.
    if (!res) return {};
    EXPECT_EQ(res->status, 200) << res->body;
    const auto opened = crypto::OpenEnvelope(res->body, kTestKey);
    EXPECT_TRUE(opened.ok());
    return opened.ok() ? nlohmann::json::parse(opened.value->plaintext) : nlohmann::json();
}

TEST_F(Http, SignInUploadAndRefusalsOverLoopback) {
    options.port = 0;
    options.maxBodyBytes = 2048;
    GameServer server;
    std::string error;
    ASSERT_TRUE(server.Start(options, error)) << error;
    // The server's clock is tied to the fixture's now, which lets the time in the sign-in answer
    // be compared exactly below.
    server.SetClock([this] { return now; });
    ASSERT_TRUE(server.Running());
    ASSERT_GT(server.Port(), 0);

    httplib::Client client("127.0.0.1", server.Port());
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    const auto post = [&](const std::string& path, const std::string& body) {
        return client.Post(path.c_str(), body, "application/json");
    };
    const auto seal = [](const nlohmann::ordered_json& r) {
        return crypto::SealEnvelope(r.dump(), kTestKey);
    };

    auto login = Record();
    login["name"] = "Player";
    const auto signedIn = OpenAnswer(post("/login/", seal(login)));
    EXPECT_EQ(signedIn["junkdata"], 10);
    EXPECT_EQ(DateTime::Parse(signedIn["time"].get<std::string>()), now);

    const auto uploaded = OpenAnswer(post("/playGame/", seal(Upload("DD_AvoidBox", 12))));
    EXPECT_EQ(uploaded["success"], true);
    // The sign-in left a balance of 10 and the run adds 12, so the answer carries 22.
    EXPECT_EQ(uploaded["junkdata"], 22);

    const auto wrongKey = post(
        "/playGame/", crypto::SealEnvelope(Upload("DD_AvoidBox", 30).dump(), "FEDCBA9876543210"));
    ASSERT_TRUE(wrongKey);
    EXPECT_EQ(wrongKey->status, 400);

    auto big = Record();
    // The name alone has 4000 characters, well over the body limit of 2048 set above.
    big["name"] = std::string(4000, 'x');
    const auto tooLarge = post("/login/", seal(big));
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 400);

    const auto document = client.Get("/v1/admin/public/Tandimo_Game");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->status, 200);
    EXPECT_EQ(nlohmann::json::parse(document->body)["status"], true);

    // A known path with the wrong method gives 400, while the unknown path below gives 404.
    const auto get = client.Get("/login/");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 400);
    const auto unknown = post("/cheat/", seal(Record()));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);

    // The connection still works after the refusals.
    const auto block = OpenAnswer(post("/getBlock/", seal(Record())));
    EXPECT_EQ(block["block"], false);
    EXPECT_EQ(server.Handler().Config()->SpinnerPrizes().size(), 15u);

    server.Stop();
    EXPECT_FALSE(server.Running());
    // After Stop the port reads 0 again, so a caller cannot go on using the old number.
    EXPECT_EQ(server.Port(), 0);
    server.Stop();  // twice is harmless
}

TEST_F(Http, ABusyPortIsReportedNotHidden) {
    options.port = 0;
    GameServer first;
    std::string error;
    ASSERT_TRUE(first.Start(options, error)) << error;
    ServerOptions second = options;
    // The real port is copied from the running server. Asking for 0 again would just get another
    // free port and the start would succeed.
    second.port = first.Port();
    // Its own data folder leaves the port as the one thing the two servers compete for.
    second.dataDir = (m_dir / "other").string();
    GameServer other;
    EXPECT_FALSE(other.Start(second, error));
    EXPECT_NE(error.find(std::to_string(first.Port())), std::string::npos) << error;
}

}  // namespace
}  // namespace ah::gameserver::testing
