// Books written before credited runs kept their answers in the ledger open as they are: the old
// answers still come back, and new credits go into the new columns.
#include <sqlite3.h>

#include "tests/gameserver/server_fixture.h"

namespace ah::gameserver::testing {
namespace {

using LedgerUpgrade = ServerFixture;

constexpr const char* kOldRun = "0123456789abcdef0123456789abcdef";

// The tables as they were, with one device, its credit and the kept answer of that run.
constexpr const char* kOldBooks = R"sql(
CREATE TABLE devices(id TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '', balance INTEGER NOT NULL,
    wheel_end INTEGER NOT NULL, blocked INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL);
CREATE TABLE ledger(id INTEGER PRIMARY KEY, device TEXT NOT NULL REFERENCES devices(id),
    kind TEXT NOT NULL CHECK(kind IN ('credit', 'debit')), game TEXT NOT NULL,
    amount INTEGER NOT NULL, balance_after INTEGER NOT NULL, at INTEGER NOT NULL);
CREATE INDEX ledger_by_device ON ledger(device, id);
CREATE TABLE runs(device TEXT NOT NULL REFERENCES devices(id), run TEXT NOT NULL,
    at INTEGER NOT NULL, answer TEXT NOT NULL, PRIMARY KEY(device, run)) WITHOUT ROWID;
CREATE INDEX runs_by_time ON runs(at);
INSERT INTO devices VALUES('A1B2C3D4E5F6', '', 22, 0, 0, 0);
INSERT INTO ledger(device, kind, game, amount, balance_after, at)
    VALUES('A1B2C3D4E5F6', 'credit', 'signup', 10, 10, 0),
          ('A1B2C3D4E5F6', 'credit', 'DD_AvoidBox', 12, 22, 0);
INSERT INTO runs VALUES('A1B2C3D4E5F6', '0123456789abcdef0123456789abcdef', 0, 'the old answer');
)sql";

TEST_F(LedgerUpgrade, OldBooksKeepTheirRunsAndTakeNewCredits) {
    std::filesystem::create_directories(options.dataDir);
    const std::string path = (std::filesystem::path(options.dataDir) / kDatabaseFileName).string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kOldBooks, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    Ledger& books = H().Books();
    {
        auto tx = books.Begin(false);
        EXPECT_EQ(books.FindRun(tx, kDevice, kOldRun), "the old answer");
        EXPECT_EQ(books.Entries(tx, kDevice).size(), 2u);
    }
    auto copy = Upload("DD_AvoidBox", 12);
    copy["run"] = kOldRun;
    EXPECT_EQ(Post("playGame/", copy).status, 200);
    EXPECT_EQ(Balance(), 22) << "the old run is not paid again";

    auto fresh = Upload("DD_AvoidBox", 5);
    fresh["run"] = "fedcba9876543210fedcba9876543210";
    const auto first = Post("playGame/", fresh);
    EXPECT_EQ(Balance(), 27);
    EXPECT_EQ(Post("playGame/", fresh).body, first.body);
    EXPECT_EQ(Balance(), 27);
    EXPECT_EQ(EntryCount(), 3u);
}

}  // namespace
}  // namespace ah::gameserver::testing
