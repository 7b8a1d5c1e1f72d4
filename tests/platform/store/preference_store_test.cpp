/*
 * Exercises the preference store against real SQLite files in a throwaway folder: typed reads,
 * persistence, recovery from damaged files and the fallback to memory. The store is one static
 * object for the whole process, so the fixture closes it around each test. Persistence tests
 * write, close and open again, which forces the values to come from disk. Damage tests plant a bad
 * file first, then open the store and look for the copy that was moved aside. The crash test does
 * its writing in a child process that exits without closing the store.
 */
#include "platform/store/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/log.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// Stream buffer iterators copy the bytes unformatted, so whitespace and zero bytes survive. A file
// that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes on return, so the bytes are on disk before the store opens the file.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a database file outside the store, to build files the store must cope with.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed here so that no second connection holds the file when the store opens it.
    sqlite3_close(db);
}

// Damaged copies sit beside the store as preferences.db.damaged-<seconds>[-n].
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // A damaged database takes its -wal and -shm files along under the same new name. Skipping
        // those makes one damaged store count as one, however many files moved.
        if (name.starts_with("preferences.db.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            found.push_back(e.path());
    }
    return found;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        // An earlier test may have left the static store open on its own folder.
        PreferenceStore::Close();
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/ah_prefs_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        // Closed before the folder is removed, so the database is not deleted under an open
        // connection. The error_code form below keeps a failed cleanup from throwing.
        PreferenceStore::Close();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path DbPath() const { return m_dir / "preferences.db"; }

    fs::path m_dir;
};

TEST_F(PreferenceStoreTest, ValuesAndDefaultsInMemoryWhenNeverOpened) {
    EXPECT_FALSE(PreferenceStore::IsOpen());
    EXPECT_EQ(PreferenceStore::Path(), "");
    EXPECT_EQ(PreferenceStore::GetInt("Wq5Hn2Ze7Bk9#Tc4Mv6Lp", 10), 10);
    EXPECT_EQ(PreferenceStore::GetString("Vibration", "true"), "true");
    EXPECT_EQ(PreferenceStore::GetString("MobileNumber"), "");
    EXPECT_FALSE(PreferenceStore::HasKey("MobileNumber"));

    PreferenceStore::SetInt("min", INT_MIN);
    PreferenceStore::SetInt("max", INT_MAX);
    PreferenceStore::SetString("empty", "");
    const char raw[] = "a\0b \xE2\x82\xB9 '; DROP TABLE preferences; --";
    // The explicit length keeps the zero byte inside the text and drops the final terminator.
    // Built from the pointer alone, the string would end after "a".
    const std::string odd(raw, sizeof raw - 1);
    // The same string serves as key and value, so both paths must carry a zero byte, UTF-8 and a
    // quote followed by SQL without cutting or running any of it.
    PreferenceStore::SetString(odd, odd);

    EXPECT_EQ(PreferenceStore::GetInt("min", 1), INT_MIN);
    EXPECT_EQ(PreferenceStore::GetInt("max", 1), INT_MAX);
    EXPECT_TRUE(PreferenceStore::HasKey("empty"));
    // A stored empty string is a value, not a missing key, so the default is not used.
    EXPECT_EQ(PreferenceStore::GetString("empty", "def"), "");
    EXPECT_EQ(PreferenceStore::GetString(odd), odd);
    // The key "a" is what would exist if the odd key had been cut at its zero byte.
    EXPECT_FALSE(PreferenceStore::HasKey(std::string_view(odd.data(), 1)));
}

TEST_F(PreferenceStoreTest, ReadingAKeyAsTheOtherTypeGivesTheDefault) {
    ASSERT_TRUE(PreferenceStore::Open(m_dir.string()));
    PreferenceStore::SetInt("HowMuchTimePlayGame_Couter", 3);
    PreferenceStore::SetString("GetIntwoValue", "25");
    EXPECT_EQ(PreferenceStore::GetString("HowMuchTimePlayGame_Couter", "d"), "d");
    // The text "25" is not converted to a number. A value of the other type counts as absent and
    // the caller's default comes back.
    EXPECT_EQ(PreferenceStore::GetInt("GetIntwoValue", 7), 7);
    EXPECT_EQ(PreferenceStore::GetInt("HowMuchTimePlayGame_Couter", 0), 3);

    // A later Set of the other type replaces the value, as the engine's PlayerPrefs does.
    PreferenceStore::SetString("HowMuchTimePlayGame_Couter", "x");
    EXPECT_EQ(PreferenceStore::GetInt("HowMuchTimePlayGame_Couter", -1), -1);
    EXPECT_EQ(PreferenceStore::GetString("HowMuchTimePlayGame_Couter"), "x");
}

TEST_F(PreferenceStoreTest, ValuesSurviveCloseAndReopenAndDeleteAllClears) {
    // Neither folder exists yet, so Open has to create the whole path.
    const fs::path nested = m_dir / "a" / "b";
    ASSERT_TRUE(PreferenceStore::Open(nested.string()));
    EXPECT_TRUE(PreferenceStore::IsOpen());
    EXPECT_EQ(PreferenceStore::Path(), (nested / "preferences.db").string());
    PreferenceStore::SetInt("Wq5Hn2Ze7Bk9#Tc4Mv6Lp", 250);
    PreferenceStore::SetString("RateUs", "Yes");
    PreferenceStore::Close();
    EXPECT_FALSE(PreferenceStore::IsOpen());
    EXPECT_FALSE(PreferenceStore::HasKey("RateUs"))
        << "after Close the store is a fresh memory one";

    ASSERT_TRUE(PreferenceStore::Open(nested.string()));
    EXPECT_EQ(PreferenceStore::GetInt("Wq5Hn2Ze7Bk9#Tc4Mv6Lp", 10), 250);
    EXPECT_EQ(PreferenceStore::GetString("RateUs", "No"), "Yes");

    PreferenceStore::DeleteAll();
    EXPECT_FALSE(PreferenceStore::HasKey("RateUs"));
    EXPECT_EQ(PreferenceStore::GetInt("Wq5Hn2Ze7Bk9#Tc4Mv6Lp", 10), 10);
}

TEST_F(PreferenceStoreTest, EverySetSurvivesAProcessThatDiesWithoutSaveOrClose) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child reports through its exit code, because a gtest failure recorded in the child would
    // not reach the parent's results.
    if (pid == 0) {
        bool ok = PreferenceStore::Open(m_dir.string());
        PreferenceStore::SetInt("Wq5Hn2Ze7Bk9#Tc4Mv6Lp", 42);
        PreferenceStore::SetString("PlayDate", "3/7/2024 5:06:07 PM");
        _exit(ok ? 0 : 1);  // no Save, no Close, no destructors
    }
    int status = 0;
    // The child must be gone before the parent opens the same database, or the two would hold it
    // at once.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // SQLite removes the -wal file when the last connection closes cleanly. Finding it here proves
    // that the child really died without closing, so the reopening below tests recovery from the
    // log.
    EXPECT_TRUE(fs::exists(m_dir / "preferences.db-wal")) << "the writes were left in the log";

    ASSERT_TRUE(PreferenceStore::Open(m_dir.string()));
    EXPECT_EQ(PreferenceStore::GetInt("Wq5Hn2Ze7Bk9#Tc4Mv6Lp", 10), 42);
    EXPECT_EQ(PreferenceStore::GetString("PlayDate"), "3/7/2024 5:06:07 PM");
}

TEST_F(PreferenceStoreTest, SaveMovesTheLogIntoTheDatabaseFile) {
    ASSERT_TRUE(PreferenceStore::Open(m_dir.string()));
    PreferenceStore::SetString("Version_code", "12");
    PreferenceStore::Save();

    // The database file alone, without its -wal, must now hold the value.
    const fs::path copyDir = m_dir / "copy";
    fs::create_directory(copyDir);
    // Copied while the store is still open. A clean close moves the log into the database by
    // itself, which would hide whether Save had done it.
    fs::copy_file(DbPath(), copyDir / "preferences.db");
    PreferenceStore::Close();
    ASSERT_TRUE(PreferenceStore::Open(copyDir.string()));
    EXPECT_EQ(PreferenceStore::GetString("Version_code"), "12");
}

// One way to spoil the database. make must leave a file at the given path, since the test reads it
// back before opening the store; name labels the test and selects the extra check for the log.
struct DamageCase {
    const char* name;
    void (*make)(const fs::path& db);
};

// The file lacks SQLite's header. The log planted beside it shows that companion files move
// together with the database.
void Garbage(const fs::path& db) {
    WriteBytes(db, "this is not a database at all, just some bytes \x01\x02\x03");
    WriteBytes(db.string() + "-wal", "garbage log");
}

// A sound SQLite file that belongs to something else. Without a preferences table it is treated
// like damage, and its contents are kept in the copy.
void ForeignSchema(const fs::path& db) {
    RunSql(db,
           "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
}

// The table has the right name but lacks the columns the store uses, so checking for the table's
// name alone would not catch it.
void WrongColumns(const fs::path& db) {
    RunSql(db, "CREATE TABLE preferences (k TEXT, v TEXT);");
}

// The schema on the first page stays intact and the damage sits further in, so reading the schema
// alone does not reveal it. About 400 rows of 100 characters make the file large enough to
// overwrite its middle.
void CorruptPages(const fs::path& db) {
    RunSql(db,
           "PRAGMA page_size=1024;"
           "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
           "int_value INTEGER, text_value TEXT);"
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
           "INSERT INTO preferences SELECT 'key' || i, 1, NULL, printf('%.100c', 'x') FROM n;");
    std::string bytes = ReadBytes(db);
    ASSERT_GT(bytes.size(), 8192u);
    // With 1024-byte pages, bytes 2048 to 6143 are pages 3 to 6. The value changes with i: 2048
    // gives 0xA5 and 2049 gives 0xBA.
    for (size_t i = 2048; i < 6144; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    WriteBytes(db, bytes);
}

class PreferenceStoreDamageTest : public PreferenceStoreTest,
                                  public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PreferenceStoreDamageTest, DamagedFileIsMovedAsideAndAFreshStoreOpens) {
    GetParam().make(DbPath());
    // Read before Open, which will replace the file at this path.
    const std::string original = ReadBytes(DbPath());

    EXPECT_TRUE(PreferenceStore::Open(m_dir.string()));
    EXPECT_TRUE(PreferenceStore::IsOpen());

    std::vector<fs::path> aside = AsideFiles(m_dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the damaged bytes are kept, not rewritten";
    // Garbage is the one case that plants a log, so the others have none to compare.
    if (std::string(GetParam().name) == "Garbage") {
        EXPECT_EQ(ReadBytes(aside[0].string() + "-wal"), "garbage log");
    }
    EXPECT_TRUE(Log::Contains(LogLevel::Error, DbPath().string()));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, aside[0].string()));

    // CorruptPages had stored key1. The new store starts empty and salvages nothing from the
    // damaged file.
    EXPECT_FALSE(PreferenceStore::HasKey("key1"));
    PreferenceStore::SetInt("Wq5Hn2Ze7Bk9#Tc4Mv6Lp", 99);
    PreferenceStore::Close();
    // Opening a second time checks that the replacement is itself accepted as sound, with its
    // value kept and no second copy made.
    ASSERT_TRUE(PreferenceStore::Open(m_dir.string()));
    EXPECT_EQ(PreferenceStore::GetInt("Wq5Hn2Ze7Bk9#Tc4Mv6Lp", 10), 99);
    EXPECT_EQ(AsideFiles(m_dir).size(), 1u) << "a healthy store is not moved";
}

// The last argument turns each case's name into the test's suffix. gtest needs those names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Files, PreferenceStoreDamageTest,
                         ::testing::Values(DamageCase{"Garbage", Garbage},
                                           DamageCase{"ForeignSchema", ForeignSchema},
                                           DamageCase{"WrongColumns", WrongColumns},
                                           DamageCase{"CorruptPages", CorruptPages}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, SecondDamageInTheSameSecondKeepsTheFirstCopy) {
    Garbage(DbPath());
    ASSERT_TRUE(PreferenceStore::Open(m_dir.string()));
    PreferenceStore::Close();
    // The copy's name holds the time in seconds, so two copies within one second need the extra
    // number. If the clock ticks over in between, the names differ anyway and the count is still
    // 2.
    Garbage(DbPath());
    ASSERT_TRUE(PreferenceStore::Open(m_dir.string()));
    EXPECT_EQ(AsideFiles(m_dir).size(), 2u);
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeOpenedIsLeftAloneAndMemoryIsUsed) {
    // A folder where the database should be: not damage, so nothing may be moved or removed.
    fs::create_directory(DbPath());
    EXPECT_FALSE(PreferenceStore::Open(m_dir.string()));
    EXPECT_FALSE(PreferenceStore::IsOpen());
    EXPECT_TRUE(fs::is_directory(DbPath()));
    EXPECT_TRUE(AsideFiles(m_dir).empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "in memory"));
    // Open returned false, yet the store still takes and returns values. A caller that ignores the
    // result loses persistence, not function.
    PreferenceStore::SetString("Music", "false");
    EXPECT_EQ(PreferenceStore::GetString("Music", "true"), "false");

    // So is a data directory that cannot be created.
    WriteBytes(m_dir / "plain-file", "x");
    // A plain file stands where a parent folder would have to be, so the path cannot be created.
    EXPECT_FALSE(PreferenceStore::Open((m_dir / "plain-file" / "sub").string()));
    PreferenceStore::SetInt("MutePreference", 1);
    EXPECT_EQ(PreferenceStore::GetInt("MutePreference", 0), 1);
}

}  // namespace
}  // namespace ah
