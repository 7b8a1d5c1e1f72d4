// The wallet under fire: arcadehub-server is killed with SIGKILL at random moments and started
// again, while devices upload runs with run ids and resend each unanswered one after 6 to 9 s
// (past the five seconds an upload without a run id is protected for). Every acknowledged run
// must be in the books exactly once.
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "gameserver/ledger.h"
#include "tests/gameserver/server_fixture.h"
#include "tests/gameserver/server_process.h"
#include "tests/support/loopback.h"

namespace ah::gameserver::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Runs six device threads that upload to a server process while the main thread kills and restarts
// it for 24 seconds, then opens the ledger file directly and compares it with the answers the
// devices received. A device has one run open at a time and resends it until it gets a 200, so its
// list of acknowledged runs is complete and in order. The lists are shared under a mutex during
// the chaos and read without it after the threads have joined. The order at the end matters: chaos
// off, devices joined, server stopped, books opened.
std::string RunId(std::mt19937_64& random) {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

// The balance is the one the server gave in its answer, kept so that the last of them can be
// checked against the books.
struct Acknowledged {
    std::string run;
    int coins = 0;
    int64_t balance = 0;
};

TEST(KillTest, EveryAcknowledgedRunIsCreditedExactlyOnceAcrossKills) {
    const auto dir = MakeTempDir();
    // The port is fixed in the settings file, so the devices find the restarted server at the same
    // address.
    const int port = test::ClosedPort();  // the server takes it, again after every kill
    const auto settings = dir / "arcadehub.toml";
    std::ofstream(settings) << "protocol_key = \"" << kTestKey << "\"\n[server]\nlisten = "
                            << "\"127.0.0.1:" << port << "\"\ndata_dir = \""
                            << (dir / "data").string() << "\"\nconfig_document = \""
                            << (dir / "remote-config.json").string() << "\"\n";
    ::chmod(settings.c_str(), 0600);
    ServerProcess server(settings, dir / "terminal.txt");
    ASSERT_EQ(server.Start(), port) << server.Terminal();

    constexpr int kDevices = 6;
    constexpr auto kChaos = 24s;
    std::atomic<bool> chaos{true};
    std::atomic<int> kills{0}, resends{0}, mismatches{0};
    std::mutex acksMutex;
    std::map<std::string, std::vector<Acknowledged>> acks;

    const auto device = [&](int index) {
        char mac[13];
        std::snprintf(mac, sizeof mac, "C0FFEE0000%02d", index);
        // Each device has its own seed, so its coins, run ids and pauses differ from those of the
        // others.
        std::mt19937_64 random(1000 + index);
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(2);
        client.set_read_timeout(5);
        // The flag is looked at between runs only. A run already begun is still sent until it is
        // acknowledged, so the books hold no credit that is missing from the list.
        while (chaos) {
            auto record = Upload("DD_AvoidBox", 1 + static_cast<int>(random() % 40), true, mac);
            record["run"] = RunId(random);
            // Sealed once per run, outside the resend loop, so every copy carries the same bytes
            // and the same run id.
            const std::string body = crypto::SealEnvelope(record.dump(), kTestKey);
            std::string first;
            for (;;) {  // until acknowledged, however long the server is away
                const auto res = client.Post("/playGame/", body, "application/json");
                // No answer may mean that the upload was lost or that it was credited and the
                // answer was lost. The device cannot tell which, so it sends the same run again.
                if (res && res->status == 200) {
                    first = res->body;
                    break;
                }
                resends++;
                std::this_thread::sleep_for(std::chrono::milliseconds(6000 + random() % 3000));
            }
            const auto opened = crypto::OpenEnvelope(first, kTestKey);
            ASSERT_TRUE(opened.ok());
            const auto answer = nlohmann::json::parse(opened.value->plaintext);
            EXPECT_TRUE(answer["success"].get<bool>());
            {
                // All devices add to the same map, and a first insertion changes its structure, so
                // the lock covers the lookup as well as the append.
                std::lock_guard lock(acksMutex);
                acks[mac].push_back({record["run"], record["junkdata"], answer["junkdata"]});
            }
            // Now and then a late copy of an answered run: the same bytes, and no more coins.
            if (random() % 8 == 0) {
                const auto again = client.Post("/playGame/", body, "application/json");
                // A late copy that gets no answer is ignored, as the server may be down at that
                // moment. One that gets a 200 must match the first answer byte for byte.
                if (again && again->status == 200 && again->body != first) mismatches++;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 80));
        }
    };
    std::vector<std::thread> devices;
    for (int i = 0; i < kDevices; ++i) devices.emplace_back(device, i);

    std::mt19937 random(7);
    // A round waits 200 to 1999 ms before the kill and up to 499 ms before the restart, about 1.35
    // s on average plus the start itself. Each round ends with the server running, so the devices
    // can finish their last runs after the loop.
    for (const auto end = Clock::now() + kChaos; Clock::now() < end;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 1800));
        server.Kill();
        kills++;
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 500));
        ASSERT_EQ(server.Start(), port) << server.Terminal();
    }
    chaos = false;
    // The server has to stay up until the join is done, because a device may still be waiting to
    // resend its last run.
    for (std::thread& t : devices) t.join();
    ASSERT_TRUE(server.Stop());

    Ledger books;
    std::string error;
    ASSERT_TRUE(books.Open((dir / "data" / kDatabaseFileName).string(), false, error)) << error;
    auto tx = books.Begin(false);
    size_t total = 0;
    for (const auto& [mac, list] : acks) {
        SCOPED_TRACE(mac);
        int64_t sum = 0;
        for (const Acknowledged& a : list) {
            sum += a.coins;
            EXPECT_TRUE(books.FindRun(tx, mac, a.run)) << a.run;
        }
        size_t credits = 0;
        // The comparison adds 1 for each entry that is not the sign-up credit. A run credited
        // twice would make the count larger than the list.
        for (const LedgerEntry& e : books.Entries(tx, mac)) credits += e.game != "signup";
        EXPECT_EQ(credits, list.size()) << "one credit for each acknowledged run, no more";
        const auto found = books.FindDevice(tx, mac);
        ASSERT_TRUE(found);
        // Ten is the sign-up credit. Acknowledged runs of 5 and 12 coins, for example, must leave
        // 27 in the books and 27 in the last answer.
        EXPECT_EQ(found->balance, 10 + sum);
        EXPECT_EQ(list.back().balance, found->balance) << "the last answer is the balance";
        total += list.size();
    }
    RecordProperty("kills", kills.load());
    RecordProperty("resends", resends.load());
    RecordProperty("acknowledged", static_cast<int>(total));
    EXPECT_EQ(mismatches.load(), 0);
    // These lower bounds make sure the test saw enough kills, resends and runs for the exact
    // checks above to mean something.
    EXPECT_GE(kills.load(), 10);
    EXPECT_GT(resends.load(), 0) << "the kills hit uploads";
    EXPECT_GT(total, 100u);
    // Reached even when an EXPECT has failed. A failed ASSERT in the test body returns earlier and
    // leaves the folder in place.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ah::gameserver::testing
