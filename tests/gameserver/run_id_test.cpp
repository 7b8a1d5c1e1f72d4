// Uploads that carry a run id, sent to the real server over loopback: every copy of one run is
// answered with the first answer, byte for byte, and paid once.
#include <httplib.h>

#include "gameserver/game_server.h"
#include "tests/gameserver/server_fixture.h"

namespace ah::gameserver::testing {
namespace {

constexpr const char* kRunA = "0123456789abcdef0123456789abcdef";
constexpr const char* kRunB = "fedcba9876543210fedcba9876543210";

nlohmann::ordered_json RunUpload(const std::string& game, int coins, const std::string& run) {
    auto r = Upload(game, coins);
    r["run"] = run;
    return r;
}

class RunIds : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        options.port = 0;
        StartServer();
    }
    void TearDown() override {
        server.reset();
        ServerFixture::TearDown();
    }
    void StartServer() {
        server.reset();
        server = std::make_unique<GameServer>();
        std::string error;
        ASSERT_TRUE(server->Start(options, error)) << error;
        server->SetClock([this] { return now; });
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_connection_timeout(5);
        client->set_read_timeout(5);
    }
    /// The raw answer body of a POST; empty when the request failed or was not a 200.
    std::string Send(const nlohmann::ordered_json& record, const std::string& path = "/playGame/") {
        const auto res = client->Post(path.c_str(), crypto::SealEnvelope(record.dump(), kTestKey),
                                      "application/json");
        EXPECT_TRUE(res);
        if (!res) return {};
        EXPECT_EQ(res->status, 200) << res->body;
        return res->status == 200 ? res->body : std::string();
    }
    int64_t Books() {
        auto tx = server->Handler().Books().Begin(false);
        const auto device = server->Handler().Books().FindDevice(tx, kDevice);
        return device ? device->balance : -1;
    }
    size_t Entries() {
        auto tx = server->Handler().Books().Begin(false);
        return server->Handler().Books().Entries(tx, kDevice).size();
    }

    std::unique_ptr<GameServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_P(RunIds, ACopyIsAnsweredAsTheFirstHoweverLateAndAcrossARestart) {
    const std::string first = Send(RunUpload("DD_AvoidBox", 12, kRunA));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Books(), 22);

    for (double late : {1.0, 6.0, 60.0}) {
        now = now.AddSeconds(late);
        EXPECT_EQ(Send(RunUpload("DD_AvoidBox", 12, kRunA)), first) << "after " << late << " s";
    }
    // The copy is the run's, whatever else it says (the flag is recomputed at every resend).
    auto changed = RunUpload("DD_AvoidBox", 12, "0123456789ABCDEF0123456789ABCDEF");
    changed["flag"] = false;
    EXPECT_EQ(Send(changed), first) << "run ids are read without regard to case";

    StartServer();  // a new process on the same books
    now = now.AddSeconds(3600 * 24 * 6.9);
    EXPECT_EQ(Send(RunUpload("DD_AvoidBox", 12, kRunA)), first);
    EXPECT_EQ(Books(), 22);
    EXPECT_EQ(Entries(), 2u) << "the sign-up and the one credit";
}

TEST_P(RunIds, TwoRunsWithEqualCoinsAreBothPaidAndEachKeepsItsAnswer) {
    const std::string a = Send(RunUpload("DD_AvoidBox", 12, kRunA));
    now = now.AddSeconds(1);
    const std::string b = Send(RunUpload("DD_AvoidBox", 12, kRunB));
    EXPECT_EQ(Books(), 34);
    EXPECT_NE(a, b);
    EXPECT_EQ(Send(RunUpload("DD_AvoidBox", 12, kRunA)), a);
    EXPECT_EQ(Send(RunUpload("DD_AvoidBox", 12, kRunB)), b);
    EXPECT_EQ(Books(), 34);

    // A refused run keeps its answer too: the wheel is not due again after a paid prize.
    now = now.AddSeconds(10);
    Send(RunUpload("RPL_Spinner", 50, "11111111111111111111111111111111"));
    const std::string early =
        Send(RunUpload("RPL_Spinner", 50, "22222222222222222222222222222222"));
    EXPECT_EQ(Books(), 84);
    now = now.AddSeconds(3600 * 25);
    EXPECT_EQ(Send(RunUpload("RPL_Spinner", 50, "22222222222222222222222222222222")), early)
        << "a refused copy is not paid once the wheel is due";
    EXPECT_EQ(Books(), 84);
}

TEST_P(RunIds, UploadsWithoutARunKeepTheTimeRule) {
    const std::string first = Send(Upload("DD_AvoidBox", 12));
    now = now.AddSeconds(3);
    EXPECT_EQ(Send(Upload("DD_AvoidBox", 12)), first);
    auto emptyRun = Upload("DD_AvoidBox", 12);
    emptyRun["run"] = "";  // how a client that never set the field may write it
    EXPECT_EQ(Send(emptyRun), first);
    EXPECT_EQ(Books(), 22);
    now = now.AddSeconds(6);
    Send(Upload("DD_AvoidBox", 12));
    EXPECT_EQ(Books(), 34);
}

TEST_P(RunIds, MalformedRunIdsAreRefusedAndChangeNothing) {
    for (const char* run :
         {"0123", "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0"}) {
        const auto res = client->Post(
            "/playGame/", crypto::SealEnvelope(RunUpload("DD_AvoidBox", 12, run).dump(), kTestKey),
            "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << run;
    }
    auto number = Upload("DD_AvoidBox", 12);
    number["run"] = 12;
    const auto res = client->Post("/playGame/", crypto::SealEnvelope(number.dump(), kTestKey),
                                  "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(Books(), -1) << "no device was even created";
}

// A credited run's answer is kept with its credit for good; one that credited nothing is kept a
// week, then forgotten.
TEST_P(RunIds, RefusedRunsAreKeptAWeekThenForgottenAndCreditedOnesStay) {
    auto flagged = RunUpload("DD_AvoidBox", 12, kRunA);
    flagged["flag"] = false;
    Send(flagged);
    const std::string paid = Send(RunUpload("DD_AvoidBox", 5, kRunB));
    options.runKeepDays = 1;  // a shorter setting is raised to the week
    StartServer();
    now = now.AddSeconds(3600 * 24 * 6);
    Send(RunUpload("DD_AvoidBox", 0, "44444444444444444444444444444444"));
    {
        auto tx = server->Handler().Books().Begin(false);
        EXPECT_TRUE(server->Handler().Books().FindRun(tx, kDevice, kRunA));
    }
    now = now.AddSeconds(3600 * 24 * 2);
    Send(RunUpload("DD_AvoidBox", 0, "33333333333333333333333333333333"));
    {
        auto tx = server->Handler().Books().Begin(false);
        EXPECT_FALSE(server->Handler().Books().FindRun(tx, kDevice, kRunA));
        EXPECT_TRUE(
            server->Handler().Books().FindRun(tx, kDevice, "44444444444444444444444444444444"));
    }
    now = now.AddSeconds(3600 * 24 * 300);
    EXPECT_EQ(Send(RunUpload("DD_AvoidBox", 5, kRunB)), paid);
    EXPECT_EQ(Books(), 15);
}

INSTANTIATE_TEST_SUITE_P(Backends, RunIds, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         BackendName);

}  // namespace
}  // namespace ah::gameserver::testing
