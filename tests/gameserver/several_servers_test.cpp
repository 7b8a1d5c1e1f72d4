// Three server processes on one PostgreSQL database: copies of one upload sent through different
// processes, at once and late, are paid once and answered alike; many runs at once all count;
// and the one-redemption-a-day rule holds across processes.
#include <httplib.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/gameserver/server_fixture.h"
#include "tests/gameserver/server_process.h"

namespace ah::gameserver::testing {
namespace {

constexpr const char* kRun = "00112233445566778899aabbccddeeff";

// Each process has its own data directory; only the database is shared. `books` is the test's own
// connection to that database, used to see what the servers stored. The inherited handler is not
// opened by these tests, and the fixture's `now` does not set the servers' time.
class SeveralServers : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        database = PostgresCluster::Get().FreshDatabase();
        for (int i = 0; i < 3; ++i) {
            const auto settings = m_dir / ("server" + std::to_string(i) + ".toml");
            std::ofstream(settings)
                << "protocol_key = \"" << kTestKey << "\"\n[server]\n"
                << "listen = \"127.0.0.1:0\"\nconfig_document = \"" << options.configDocumentPath
                << "\"\ndata_dir = \"" << (m_dir / ("data" + std::to_string(i))).string()
                << "\"\ndatabase = \"" << database << "\"\n";
            std::filesystem::permissions(
                settings, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            servers.push_back(std::make_unique<ServerProcess>(
                settings, m_dir / ("server" + std::to_string(i) + ".err")));
            ports.push_back(servers.back()->Start());
            // Start returns only when the server listens or has failed, so the servers come up one
            // after another; a failure ends SetUp and the test body is skipped.
            ASSERT_GT(ports.back(), 0) << servers.back()->Terminal();
        }
        std::string error;
        ASSERT_TRUE(books.Open(database, false, error)) << error;
    }
    void TearDown() override {
        // The servers stop first, while the database and the temporary directory are still there;
        // an exit status other than 0 fails the test.
        for (auto& server : servers) EXPECT_TRUE(server->Stop()) << server->Terminal();
        books.Close();
        ServerFixture::TearDown();
    }
    /// The raw answer of a POST through server `i`; empty unless a 200.
    std::string Send(int i, const std::string& path, const nlohmann::ordered_json& record) {
        httplib::Client client("127.0.0.1", ports[static_cast<size_t>(i)]);
        client.set_read_timeout(10);
        const auto res = client.Post(path.c_str(), crypto::SealEnvelope(record.dump(), kTestKey),
                                     "application/json");
        return res && res->status == 200 ? res->body : std::string();
    }
    // This hides the fixture's Open(), which starts a handler; calls in this class reach the
    // version that opens an envelope.
    nlohmann::json Open(const std::string& body) {
        const auto opened = crypto::OpenEnvelope(body, kTestKey);
        EXPECT_TRUE(opened.ok());
        return opened.ok() ? nlohmann::json::parse(opened.value->plaintext) : nlohmann::json();
    }
    int64_t BalanceOf(const std::string& id) {
        auto tx = books.Begin(false);
        const auto device = books.FindDevice(tx, id);
        return device ? device->balance : -1;
    }

    std::string database;
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<int> ports;
    Ledger books;
};

TEST_F(SeveralServers, CopiesThroughDifferentProcessesArePaidOnceAndAnsweredAlike) {
    auto upload = Upload("DD_AvoidBox", 40);
    upload["run"] = kRun;
    // Nine copies at once, three through each process, racing for the first answer.
    std::vector<std::string> answers(9);
    // Each thread writes only its own slot of a vector sized beforehand, so the answers need no
    // lock.
    std::vector<std::thread> copies;
    for (int c = 0; c < 9; ++c)
        copies.emplace_back(
            [&, c] { answers[static_cast<size_t>(c)] = Send(c % 3, "/playGame/", upload); });
    for (auto& copy : copies) copy.join();
    // Checked first, since nine failed requests would give nine equal empty strings and pass the
    // comparison below.
    ASSERT_FALSE(answers[0].empty());
    for (const std::string& answer : answers) EXPECT_EQ(answer, answers[0]);
    // The answer's junkdata carries the new balance: one credit of 40, where nine would add 360.
    EXPECT_EQ(Open(answers[0])["junkdata"], RequestHandler::kInitialBalance + 40);

    // A copy that comes late, through yet another process than the one that paid.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_EQ(Send(2, "/playGame/", upload), answers[0]);
    EXPECT_EQ(BalanceOf(kDevice), RequestHandler::kInitialBalance + 40);
    auto tx = books.Begin(false);
    EXPECT_EQ(books.Entries(tx, kDevice).size(), 2u) << "the signup and one credit";
}

// Twelve clients send ten runs of one coin each, so the balance must rise by exactly 120; a credit
// overwritten by another process would leave it lower.
TEST_F(SeveralServers, RunsOfOneDeviceThroughAllProcessesAllCount) {
    constexpr int kClients = 12;
    constexpr int kRuns = 10;
    std::vector<std::thread> clients;
    std::vector<int> failed(kClients, 0);
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int r = 0; r < kRuns; ++r) {
                auto upload = Upload("DD_AvoidBox", 1);
                char run[33];
                // Sixteen hex digits for the client and sixteen for the run give 32 characters and
                // a terminator, hence 33. Client 11, run 3 gives 000000000000000b0000000000000003,
                // so no two runs share an id.
                std::snprintf(run, sizeof run, "%016x%016x", c, r);
                upload["run"] = run;
                // The sum moves every client through all three processes: client 1 uses 1, 2, 0, 1
                // and so on.
                if (Send((c + r) % 3, "/playGame/", upload).empty())
                    ++failed[static_cast<size_t>(c)];
            }
        });
    for (auto& client : clients) client.join();
    for (int c = 0; c < kClients; ++c) EXPECT_EQ(failed[static_cast<size_t>(c)], 0) << c;
    EXPECT_EQ(BalanceOf(kDevice), RequestHandler::kInitialBalance + kClients * kRuns);
}

TEST_F(SeveralServers, OneRedemptionADayHoldsAcrossProcesses) {
    ASSERT_FALSE(Send(0, "/login/", Record()).empty());
    books.Write([&](Ledger::Transaction& tx) { books.Post(tx, kDevice, "DD_Test", 5990, now); });
    // Thirty tries for pack 2 (2,500 coins) at once, ten through each process, on connections
    // opened beforehand: the coins would pay for two, the day's rule allows one.
    constexpr int kTries = 30;
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (int t = 0; t < kTries; ++t) {
        clients.push_back(
            std::make_unique<httplib::Client>("127.0.0.1", ports[static_cast<size_t>(t % 3)]));
        clients.back()->set_keep_alive(true);
        clients.back()->set_read_timeout(10);
        // This request makes the connection, so the race below starts with the posts themselves.
        clients.back()->Get("/v1/admin/public/Tandimo_Game");
    }
    const std::string body = crypto::SealEnvelope(Redemption(25).dump(), kTestKey);
    // Threads spin on this flag until all have been created, so the thirty posts leave close
    // together.
    std::atomic<bool> go{false};
    std::vector<std::string> answers(kTries);
    std::vector<std::thread> tries;
    for (int t = 0; t < kTries; ++t)
        tries.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            const auto res =
                clients[static_cast<size_t>(t)]->Post("/redeem/", body, "application/json");
            if (res && res->status == 200) answers[static_cast<size_t>(t)] = res->body;
        });
    go = true;
    for (auto& t : tries) t.join();
    int paid = 0;
    for (const std::string& answer : answers) {
        // A refused redemption is still a 200 with an answer; only its `success` tells, and a true
        // one adds 1 to `paid`.
        ASSERT_FALSE(answer.empty());
        paid += Open(answer)["success"] == true;
    }
    EXPECT_EQ(paid, 1);
    // After one pack at least 3,490 of the 5,990 coins remain, enough for a second, so it was the
    // day's rule that stopped the others.
    EXPECT_EQ(BalanceOf(kDevice), RequestHandler::kInitialBalance + 5990 - 2500);
    auto tx = books.Begin(false);
    EXPECT_EQ(books.RedemptionCount(tx, kDevice), 1);
}

// The database, not process memory, decides: two processes that both check "no redemption
// today" and then both record one cannot both commit; the loser's Write runs again and sees
// the winner's redemption.
TEST(SeveralLedgers, TwoThatCheckThenWriteTheSameRowsCannotBothCommit) {
    const std::string database = PostgresCluster::Get().FreshDatabase();
    // Two ledgers on one database stand in for two processes; one thread interleaves them, so the
    // order is the same in every run.
    Ledger first, second;
    std::string error;
    ASSERT_TRUE(first.Open(database, true, error)) << error;
    ASSERT_TRUE(second.Open(database, true, error)) << error;
    const DateTime now = *DateTime::FromParts(2026, 3, 14, 10, 0, 0);
    first.Write([&](Ledger::Transaction& tx) { first.CreateDevice(tx, kDevice, "", 5000, now); });

    // Begin is used rather than Write, which would run the loser again and hide the conflict.
    auto a = first.Begin(true);
    auto b = second.Begin(true);
    // Both checks come before either write, so each transaction has read a state that the other is
    // about to change.
    EXPECT_FALSE(first.LastRedemption(a, kDevice));
    EXPECT_FALSE(second.LastRedemption(b, kDevice));
    first.AddRedemption(a, kDevice, 25, 2500, "9876543210", now);
    second.AddRedemption(b, kDevice, 25, 2500, "9876543210", now);
    a.Commit();
    EXPECT_THROW(b.Commit(), LedgerConflict);

    auto check = second.Begin(false);
    EXPECT_EQ(second.RedemptionCount(check, kDevice), 1);
}

}  // namespace
}  // namespace ah::gameserver::testing
