/*
 * Wraps one compiled SQLite statement for its whole life: the constructor compiles it, Bind fills
 * its parameters, Step or Run executes it and the destructor finalizes it. A statement that has
 * been stepped needs Reset before new values are bound, since SQLite refuses to bind in mid-run.
 * SQLite failures in preparing, binding and stepping surface as LedgerError with the connection's
 * message.
 */
#include "gameserver/statement.h"

#include <sqlite3.h>

namespace ah::gameserver {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : m_db(db) {
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_stmt, nullptr) != SQLITE_OK)
        throw LedgerError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_stmt);
}

Statement& SqliteStatement::Reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    return *this;
}

Statement& SqliteStatement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        throw LedgerError(std::string("cannot bind a value: ") + sqlite3_errmsg(m_db));
    return *this;
}

Statement& SqliteStatement::Bind(int index, std::string_view value) {
    // An empty view may have no data pointer, which SQLite would store as NULL.
    const char* data = value.data() ? value.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view may end before Step.
    if (sqlite3_bind_text64(m_stmt, index, data, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK)
        throw LedgerError(std::string("cannot bind a value: ") + sqlite3_errmsg(m_db));
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Copied before the reset, because a later call on the connection can replace the message.
    const std::string message = sqlite3_errmsg(m_db);
    sqlite3_reset(m_stmt);
    throw LedgerError("storage error: " + message);
}

void SqliteStatement::Run() {
    while (Step()) {
    }
    sqlite3_reset(m_stmt);
}

int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::string SqliteStatement::Text(int column) const {
    const auto* text = sqlite3_column_text(m_stmt, column);
    // Read after the text, because that call may convert the value and change its byte count.
    const int size = sqlite3_column_bytes(m_stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
                : std::string();
}

}  // namespace ah::gameserver
