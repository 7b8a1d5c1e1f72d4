/*
 * Lets tests talk to a RequestHandler directly, without a network: a record is built, sealed with
 * the test key, passed to Handle, and the answer opened again. The fixture opens the handler at
 * the first use of H(), so a test can still change `options` between SetUp and that call. The
 * clock reads `now` each time, so a test moves time by assigning to it. Balance, EntryCount and
 * SetBlocked go past the protocol straight to the handler's ledger.
 */
#pragma once
// A request handler over a temporary database, a fixed clock, and helpers that speak the
// protocol the way the hub does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "gameserver/request_handler.h"
#include "platform/crypto/envelope.h"
#include "platform/engine/log.h"
#include "platform/time/date_time.h"
#include "tests/gameserver/postgres_cluster.h"

namespace ah::gameserver::testing {

inline constexpr const char* kTestKey = "0123456789ABCDEF";
inline constexpr const char* kDevice = "A1B2C3D4E5F6";

/// The hub's request record: every member, in declaration order.
inline nlohmann::ordered_json Record(const std::string& mac = kDevice) {
    // ordered_json writes members in the order they were first assigned, where plain json would
    // sort them by name.
    nlohmann::ordered_json r;
    r["mac"] = mac;
    r["game"] = "";
    r["junkdata"] = 0;
    r["name"] = "";
    r["number"] = "";
    r["package"] = 0;
    r["ver"] = "1.0";
    r["flag"] = false;
    r["time"] = "";
    r["endtime"] = "";
    return r;
}

inline nlohmann::ordered_json Upload(const std::string& game, int coins, bool flag = true,
                                     const std::string& mac = kDevice) {
    // Assigning to a member that exists keeps its place, so only values differ from Record().
    auto r = Record(mac);
    r["game"] = game;
    r["junkdata"] = coins;
    r["flag"] = flag;
    return r;
}

inline nlohmann::ordered_json Redemption(int cash, const std::string& number = "9876543210",
                                         const std::string& mac = kDevice) {
    auto r = Record(mac);
    r["name"] = "Player";
    r["number"] = number;
    r["package"] = cash;
    return r;
}

inline std::filesystem::path MakeTempDir() {
    // The process id keeps test programs running at once apart; the counter does the same for
    // directories within one program.
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("ah-gameserver-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can come round again, so leftovers under the same name are cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        m_dir = MakeTempDir();
        options.dataDir = (m_dir / "data").string();
        options.configDocumentPath = (m_dir / "remote-config.json").string();
        options.protocolKey = kTestKey;
        now = *DateTime::FromParts(2026, 3, 14, 10, 0, 0);
    }
    void TearDown() override {
        // The handler is destroyed before the directory that holds its data is removed.
        handler.reset();
        std::filesystem::remove_all(m_dir);
    }

    /// Opens a fresh handler on the current options and the fixture's clock.
    RequestHandler& Open() {
        // The old handler is gone before a new one opens the same data, as after a restart.
        handler.reset();
        handler = std::make_unique<RequestHandler>();
        handler->SetClock([this] { return now; });
        std::string error;
        EXPECT_TRUE(handler->Open(options, error)) << error;
        return *handler;
    }
    RequestHandler& H() {
        if (!handler) Open();
        return *handler;
    }

    HandlerResult Post(const std::string& path, const nlohmann::ordered_json& record) {
        return H().Handle(path, crypto::SealEnvelope(record.dump(), kTestKey));
    }
    /// Posts and opens the answer; fails the test unless it is a 200 that opens.
    nlohmann::ordered_json Call(const std::string& path, const nlohmann::ordered_json& record) {
        const HandlerResult result = Post(path, record);
        EXPECT_EQ(result.status, 200) << result.body;
        // EXPECT does not leave the function, so a failed call returns here with a null value
        // instead of parsing.
        if (result.status != 200) return {};
        const auto opened = crypto::OpenEnvelope(result.body, kTestKey);
        EXPECT_TRUE(opened.ok());
        if (!opened.ok()) return {};
        return nlohmann::ordered_json::parse(opened.value->plaintext);
    }

    int64_t Balance(const std::string& id = kDevice) {
        auto tx = H().Books().Begin(false);
        const auto device = H().Books().FindDevice(tx, id);
        // -1 marks a device the books do not know, apart from one whose balance is 0.
        return device ? device->balance : -1;
    }
    size_t EntryCount(const std::string& id = kDevice) {
        auto tx = H().Books().Begin(false);
        return H().Books().Entries(tx, id).size();
    }
    /// Gives a device coins straight in the books, as earlier runs would have.
    void Grant(int64_t coins, const std::string& id = kDevice) {
        // The sign-in creates a device that is new, so the coins come on top of its starting
        // balance; with 0 coins that is all.
        Call("login/", Record(id));
        if (coins == 0) return;
        auto tx = H().Books().Begin(true);
        H().Books().Post(tx, id, "DD_Test", coins, now);
        tx.Commit();
    }
    void SetBlocked(bool blocked, const std::string& id = kDevice) {
        auto tx = H().Books().Begin(true);
        H().Books().SetBlocked(tx, id, blocked);
        tx.Commit();
    }
    static DateTime ParseDate(const nlohmann::ordered_json& text) {
        const auto date = DateTime::Parse(text.get<std::string>());
        EXPECT_TRUE(date.has_value()) << text;
        // Text that is no date fails the test, yet the caller still gets a default DateTime to go
        // on with.
        return date.value_or(DateTime());
    }

    ServerOptions options;
    DateTime now;
    std::unique_ptr<RequestHandler> handler;
    std::filesystem::path m_dir;
};

enum class Backend { SQLite, PostgreSQL };

// gtest puts this into the test's name, where only letters, digits and underscores are allowed.
inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

/// A ServerFixture whose books are in SQLite or PostgreSQL: the rules hold on both.
class BackendFixture : public ServerFixture, public ::testing::WithParamInterface<Backend> {
protected:
    // The base SetUp runs first; with SQLite `options.database` keeps its default.
    void SetUp() override {
        ServerFixture::SetUp();
        if (GetParam() == Backend::PostgreSQL)
            options.database = PostgresCluster::Get().FreshDatabase();
    }
};

}  // namespace ah::gameserver::testing
