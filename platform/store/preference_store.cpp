/*
 * Keeps int and text values in one SQLite table behind a process-wide state object guarded by a
 * single mutex. Opening tests the file's header, integrity and schema and sorts a failure in two:
 * damage moves the file aside and tries once more, anything else falls back to memory. Reads and
 * writes take the lock, get the connection through Db, then bind, step and reset a statement
 * prepared at open time. An empty path in the state marks the in-memory store, which checkpoints
 * skip. The mutex is not recursive: apart from Put, the helpers that work on the state take no
 * lock and expect the caller to hold it.
 */
#include "platform/store/preference_store.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/private_files.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "preferences.db";
// These numbers are stored in the `kind` column, so changing them would make rows in existing
// files read back as the other type.
constexpr int kKindInt = 0;
constexpr int kKindText = 1;

// Why an attempt to open a file failed: a damaged file is moved aside and replaced, any other
// failure (locked, unreadable, no space) must leave the file alone so nothing is lost.
enum class OpenResult { Ok, Damaged, Failed };

// The statements belong to one connection and are either all prepared or all null. Nothing frees
// them on destruction, so they must go through Finalize before that connection closes.
struct Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* clear = nullptr;
};

// The mutex guards the other fields. A null `db` means nothing is open yet, and the next access
// through Db then opens a store in memory.
struct StoreState {
    std::mutex mutex;
    sqlite3* db = nullptr;
    Statements statements;
    std::string path;  // empty while in memory
};

StoreState& State() {
    // Built on the first call, and the language makes that thread-safe, so the store has no
    // initialization order to respect.
    static StoreState state;
    return state;
}

std::string ErrorText(sqlite3* db) {
    // SQLite hands back a null connection when it cannot allocate one, so there is no handle to
    // ask for a message.
    return db ? sqlite3_errmsg(db) : "out of memory";
}

bool IsDamageCode(int code) {
    // Extended result codes carry detail above the low byte, so the mask recovers the primary
    // code: 267 (SQLITE_CORRUPT_VTAB) & 0xff = 11, which is SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void Finalize(Statements& s) {
    // Finalizing a null statement does nothing, so a partly prepared set can be passed here too.
    // Nulling the fields afterwards makes a second call harmless.
    for (sqlite3_stmt* stmt : {s.get, s.put, s.has, s.clear}) sqlite3_finalize(stmt);
    s = Statements{};
}

void CloseDb(StoreState& st) {
    // Statements go first: sqlite3_close_v2 keeps a connection alive in the background while any
    // of its statements is unfinalized.
    Finalize(st.statements);
    if (st.db) sqlite3_close_v2(st.db);
    st.db = nullptr;
    st.path.clear();
}

// Runs statements that return no rows we need; reports the SQLite code.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a one-column query and collects its rows as text.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    // A finished query ends with SQLITE_DONE, which is mapped to SQLITE_OK so callers have one
    // success value. On an error, rows read before it stay in `rows`.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks that the table, if present, is ours; `missing` tells that the database is empty.
OpenResult CheckSchema(sqlite3* db, bool& missing, std::string& reason) {
    std::vector<std::string> tables;
    int rc = QueryTexts(db, "SELECT name FROM sqlite_master WHERE type='table'", tables);
    if (rc != SQLITE_OK) {
        reason = ErrorText(db);
        return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    bool hasOurs = false;
    for (const std::string& t : tables) hasOurs = hasOurs || t == "preferences";
    // No tables at all means a new database, and extra tables beside `preferences` are accepted.
    // For example {"preferences", "x"} passes, while {"x"} alone counts as damage.
    if (!hasOurs && !tables.empty()) {
        reason = "it holds other tables and no preferences table";
        return OpenResult::Damaged;
    }
    missing = !hasOurs;
    if (missing) return OpenResult::Ok;

    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(preferences)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = ErrorText(db);
        return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    std::vector<std::string> columns;
    int keyPk = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(stmt, 1);
        columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "");
        // Column 5 of table_info is the column's 1-based position in the primary key, or 0 when it
        // is not part of it.
        if (columns.back() == "key") keyPk = sqlite3_column_int(stmt, 5);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        reason = ErrorText(db);
        return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    const std::vector<std::string> expected{"key", "kind", "int_value", "text_value"};
    // Names and order must both match. The key has to be the primary key because the upsert's ON
    // CONFLICT(key) needs a uniqueness constraint to refer to.
    if (columns != expected || keyPk != 1) {
        reason = "its preferences table has a different layout";
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

// Fills `s` completely or leaves it all null, so the caller can close the connection straight
// after a failure.
OpenResult Prepare(sqlite3* db, Statements& s, std::string& reason) {
    struct Item {
        sqlite3_stmt** target;
        const char* sql;
    };
    const Item items[] = {
        {&s.get, "SELECT kind, int_value, text_value FROM preferences WHERE key = ?1"},
        {&s.put,
         "INSERT INTO preferences (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
         "text_value = excluded.text_value"},
        {&s.has, "SELECT 1 FROM preferences WHERE key = ?1"},
        {&s.clear, "DELETE FROM preferences"},
    };
    for (const Item& item : items) {
        int rc =
            sqlite3_prepare_v3(db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.target, nullptr);
        if (rc != SQLITE_OK) {
            // The message is copied before Finalize makes further SQLite calls on this connection.
            reason = ErrorText(db);
            Finalize(s);
            return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
        }
    }
    return OpenResult::Ok;
}

// SQLite may rewrite or delete a -wal beside a file it cannot read, so a file that does not even
// start like a database is recognised here, before SQLite opens it.
bool HasForeignHeader(const std::string& path, std::string& reason) {
    // A file that cannot be opened, most often because it does not exist yet, is not judged here;
    // OpenDb decides what happens to it.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char header[16] = {};
    in.read(header, sizeof header);
    std::streamsize got = in.gcount();
    if (got == 0) return false;  // an empty file is a new database
    // The literal has 15 characters plus its terminating zero, which is exactly the 16-byte magic
    // of an SQLite file. A file of 1 to 15 bytes fails the length test and counts as foreign.
    if (got == sizeof header && std::memcmp(header, "SQLite format 3", sizeof header) == 0)
        return false;
    reason = "file is not a database";
    return true;
}

// Opens one database (a file path or ":memory:") and leaves it ready for use in `st`.
OpenResult OpenDb(StoreState& st, const std::string& path, std::string& reason) {
    // Owner only, whatever the umask: SQLite gives its -wal and -shm files this mode too.
    if (path != ":memory:" && !MakePrivateFile(path, reason)) return OpenResult::Failed;
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // Shared exit for failures after the open call. It keeps a reason a helper has already written
    // and otherwise asks SQLite, which must happen before the handle is closed. The handle needs
    // closing even when opening itself failed.
    auto fail = [&](OpenResult result) {
        if (reason.empty()) reason = ErrorText(db);
        sqlite3_close_v2(db);
        return result;
    };
    if (rc != SQLITE_OK) return fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed);
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 2000 ms for another connection's lock. If it is still held, the code is
    // SQLITE_BUSY, which is no damage code, so the file stays in place.
    sqlite3_busy_timeout(db, 2000);

    // Everything is checked before the first write, so a damaged file is moved aside unchanged.
    // A file that is not a database first fails here, on the first read of its header.
    std::vector<std::string> check;
    rc = QueryTexts(db, "PRAGMA integrity_check", check);
    if (rc != SQLITE_OK) return fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed);
    // A healthy database answers with the single row "ok"; otherwise the rows describe problems,
    // and the first one becomes the reason.
    if (check.size() != 1 || check[0] != "ok") {
        reason = "integrity check failed: " + (check.empty() ? std::string("no answer") : check[0]);
        return fail(OpenResult::Damaged);
    }
    bool missing = false;
    OpenResult schema = CheckSchema(db, missing, reason);
    if (schema != OpenResult::Ok) return fail(schema);

    std::vector<std::string> mode;
    // The answered mode is not compared with "wal": an in-memory database keeps its own journal
    // mode and answers "memory", which is fine here.
    rc = QueryTexts(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed);
    // FULL makes each commit survive a power cut as well as a crash of the process.
    rc = Exec(db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(OpenResult::Failed);
    if (missing) {
        rc = Exec(db,
                  "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, "
                  "kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT)");
        if (rc != SQLITE_OK)
            return fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed);
    }

    Statements statements;
    OpenResult prepared = Prepare(db, statements, reason);
    if (prepared != OpenResult::Ok) return fail(prepared);

    // The shared state is written only once everything has succeeded, so a failed attempt leaves
    // it closed and ready for the fallback.
    st.db = db;
    st.statements = statements;
    st.path = path == ":memory:" ? std::string() : path;
    return OpenResult::Ok;
}

// Falls back to a store in memory so the program keeps running without a file.
void OpenMemory(StoreState& st) {
    // Closing first also clears the path, so IsOpen and Path report no file from here on.
    CloseDb(st);
    std::string reason;
    if (OpenDb(st, ":memory:", reason) != OpenResult::Ok)
        Log::Error("Preference store: cannot open even an in-memory store: " + reason);
}

// The store in use; an in-memory one is made on first use when nothing was opened.
sqlite3* Db(StoreState& st) {
    // If even the in-memory open fails, `db` stays null: callers must test the result, and the
    // next call tries again.
    if (!st.db) OpenMemory(st);
    return st.db;
}

// Picks an unused name for the damaged copy so that an earlier one is never overwritten.
std::string AsideName(const std::string& path) {
    std::string base =
        path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string candidate = base;
    std::error_code ec;
    // A taken name gets a counter starting at 2, as in `.damaged-1700000000`, then
    // `.damaged-1700000000-2`. The -wal name is tested as well, so a leftover log is not
    // overwritten or paired with the wrong copy.
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate + "-wal", ec); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

bool MoveAside(const std::string& path, std::string& aside) {
    aside = AsideName(path);
    std::error_code ec;
    // The database goes first: if this rename fails, the side files are still beside it and
    // nothing has been split up.
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("Preference store " + path + " is damaged and could not be moved to " + aside +
                   ": " + ec.message());
        return false;
    }
    // Suffixes go after the new name because SQLite finds a log by database name plus suffix, so
    // the copy keeps its unmerged commits. A side file that cannot be moved is logged but does not
    // make the whole move fail.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code sideEc;
        if (fs::exists(path + suffix, sideEc)) fs::rename(path + suffix, aside + suffix, sideEc);
        if (sideEc)
            Log::Error("Preference store: could not move " + path + suffix + " to " + aside +
                       suffix + ": " + sideEc.message());
    }
    return true;
}

void Reset(sqlite3_stmt* stmt) {
    // Resetting ends the statement's read or write transaction but keeps its bindings. Without the
    // second call, a SetInt after a SetString would store the old text beside the new number.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    // The length is passed because a string_view need not end in a zero. SQLITE_TRANSIENT makes
    // SQLite take its own copy, so the caller's buffer may go away.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Callers pass one of the two pointers and null for the other, whose column is then stored as
// NULL. The upsert also rewrites `kind`, so a key can change type. Failures are logged, not
// returned.
void Put(std::string_view key, int kind, const int* intValue, const std::string_view* textValue) {
    StoreState& st = State();
    std::lock_guard lock(st.mutex);
    if (!Db(st)) return;
    sqlite3_stmt* stmt = st.statements.put;
    BindKey(stmt, key);
    sqlite3_bind_int(stmt, 2, kind);
    if (intValue) sqlite3_bind_int(stmt, 3, *intValue);
    if (textValue)
        sqlite3_bind_text(stmt, 4, textValue->data(), static_cast<int>(textValue->size()),
                          SQLITE_TRANSIENT);
    // No transaction is open, so this one step inserts or updates the row and commits it.
    int rc = sqlite3_step(stmt);
    Reset(stmt);
    if (rc != SQLITE_DONE)
        Log::Error("Preference store: could not store key \"" + std::string(key) +
                   "\": " + ErrorText(st.db));
}

}  // namespace

bool PreferenceStore::Open(const std::string& directory) {
    StoreState& st = State();
    std::lock_guard lock(st.mutex);
    // The earlier store is closed before anything is checked, so even a failed Open leaves the old
    // file and ends in memory.
    CloseDb(st);

    if (directory.empty()) {
        Log::Error("Preference store: no data directory given; keeping preferences in memory only");
        OpenMemory(st);
        return false;
    }
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        Log::Error("Preference store: cannot create the directory " + directory + ": " +
                   ec.message() + "; keeping preferences in memory only");
        OpenMemory(st);
        return false;
    }

    const std::string path = (fs::path(directory) / kFileName).string();
    std::string reason;
    OpenResult result =
        HasForeignHeader(path, reason) ? OpenResult::Damaged : OpenDb(st, path, reason);
    if (result == OpenResult::Damaged) {
        std::string aside;
        if (MoveAside(path, aside)) {
            Log::Error("Preference store " + path + " is damaged (" + reason + "); moved it to " +
                       aside + " and opened a fresh store");
            // OpenDb's failure exit keeps a non-empty reason, so the old one is cleared to let a
            // second failure report its own cause. There is no third attempt: damage found again
            // ends in the in-memory store.
            reason.clear();
            result = OpenDb(st, path, reason);
        } else {
            result = OpenResult::Failed;
        }
    }
    if (result != OpenResult::Ok) {
        Log::Error("Preference store: cannot open " + path + " (" + reason +
                   "); keeping preferences in memory only");
        OpenMemory(st);
        return false;
    }
    return true;
}

void PreferenceStore::Close() {
    StoreState& st = State();
    std::lock_guard lock(st.mutex);
    // Must run before CloseDb, which drops the handle and the path. TRUNCATE copies the log into
    // the database and then cuts the -wal file to zero bytes.
    if (st.db && !st.path.empty())
        sqlite3_wal_checkpoint_v2(st.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    CloseDb(st);
}

bool PreferenceStore::IsOpen() {
    StoreState& st = State();
    std::lock_guard lock(st.mutex);
    // Reads the state without going through Db, so asking does not create an in-memory store.
    return st.db && !st.path.empty();
}

std::string PreferenceStore::Path() {
    StoreState& st = State();
    std::lock_guard lock(st.mutex);
    return st.path;
}

int PreferenceStore::GetInt(std::string_view key, int def) {
    StoreState& st = State();
    std::lock_guard lock(st.mutex);
    if (!Db(st)) return def;
    sqlite3_stmt* stmt = st.statements.get;
    BindKey(stmt, key);
    int result = def;
    int rc = sqlite3_step(stmt);
    // Both the kind and the actual column type must say integer. After SetString("a", "5"),
    // GetInt("a", 7) returns 7: text is not converted, and the mismatch is not logged. SQLITE_DONE
    // means the key is absent, also without a log entry.
    if (rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) == kKindInt &&
        sqlite3_column_type(stmt, 1) == SQLITE_INTEGER)
        result = sqlite3_column_int(stmt, 1);
    else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("Preference store: could not read key \"" + std::string(key) +
                   "\": " + ErrorText(st.db));
    Reset(stmt);
    return result;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Put(key, kKindInt, &value, nullptr);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) {
    StoreState& st = State();
    std::lock_guard lock(st.mutex);
    std::string result(def);
    if (!Db(st)) return result;
    sqlite3_stmt* stmt = st.statements.get;
    BindKey(stmt, key);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) == kKindText &&
        sqlite3_column_type(stmt, 2) != SQLITE_NULL) {
        // Reading bytes and a length keeps zeros inside the text. An empty value may come back as
        // a null pointer, hence the "" with size 0. The copy must be made before Reset, which
        // invalidates the pointer.
        const void* text = sqlite3_column_blob(stmt, 2);
        int size = sqlite3_column_bytes(stmt, 2);
        result.assign(text ? static_cast<const char*>(text) : "", static_cast<size_t>(size));
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::Error("Preference store: could not read key \"" + std::string(key) +
                   "\": " + ErrorText(st.db));
    }
    Reset(stmt);
    return result;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Put(key, kKindText, nullptr, &value);
}

bool PreferenceStore::HasKey(std::string_view key) {
    StoreState& st = State();
    std::lock_guard lock(st.mutex);
    if (!Db(st)) return false;
    sqlite3_stmt* stmt = st.statements.has;
    BindKey(stmt, key);
    // An error while stepping gives false as well, the same answer as for an absent key.
    bool found = sqlite3_step(stmt) == SQLITE_ROW;
    Reset(stmt);
    return found;
}

void PreferenceStore::Save() {
    StoreState& st = State();
    std::lock_guard lock(st.mutex);
    // Nothing to do in memory, and testing the fields directly avoids opening a store just to save
    // it.
    if (!st.db || st.path.empty()) return;
    // Earlier writes are already committed in the log, so a failed checkpoint loses nothing and is
    // only a warning. FULL waits for other readers and writers, within the busy timeout, to copy
    // the whole log.
    int rc = sqlite3_wal_checkpoint_v2(st.db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Log::Warning("Preference store: checkpoint of " + st.path + " failed: " + ErrorText(st.db));
}

void PreferenceStore::DeleteAll() {
    StoreState& st = State();
    std::lock_guard lock(st.mutex);
    if (!Db(st)) return;
    // Deletes the rows in one committed step; the table and the prepared statements stay usable
    // for later calls.
    int rc = sqlite3_step(st.statements.clear);
    Reset(st.statements.clear);
    if (rc != SQLITE_DONE)
        Log::Error("Preference store: could not delete all keys: " + ErrorText(st.db));
}

}  // namespace ah
