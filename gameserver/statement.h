#pragma once
// A prepared statement of the ledger's database (SQLite, or PostgreSQL for several servers on one
// wallet). Values only ever reach SQL through Bind, never through the text.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace ah::gameserver {

/// A storage failure: the request that met it is answered with an error and changes nothing.
class LedgerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A write that lost a race with another server process (a serialization failure or a unique
/// key taken meanwhile): running it again sees the winner's changes.
class LedgerConflict : public LedgerError {
public:
    using LedgerError::LedgerError;
};

class Statement {
public:
    virtual ~Statement() = default;
    /// Clears earlier bindings and results so the statement can run again.
    virtual Statement& Reset() = 0;
    /// Parameters are numbered from 1 ("?1" in the SQL text).
    virtual Statement& Bind(int index, int64_t value) = 0;
    virtual Statement& Bind(int index, std::string_view value) = 0;
    /// Runs one step: true while a row is available, false when done. Throws on failure.
    virtual bool Step() = 0;
    /// Runs to the end, ignoring rows.
    virtual void Run() = 0;

    virtual int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
};

/// One connection to the ledger's database and its prepared statements, keyed by the SQL text's
/// address (every statement is a string literal of the ledger).
struct DatabaseConnection {
    virtual ~DatabaseConnection() = default;
    /// Runs SQL without parameters; throws LedgerError (LedgerConflict for a lost race).
    virtual void Exec(const char* sql) = 0;
    virtual bool TryExec(const char* sql) noexcept = 0;
    /// Runs one statement without parameters (BEGIN, COMMIT, ...), compiled once where that
    /// saves the parse at every transaction.
    virtual void Run(const char* sql) { Exec(sql); }
    /// Starts a transaction with `sql` (a BEGIN); a connection may hold it back to send with the
    /// transaction's first statement.
    virtual void Begin(const char* sql) { Run(sql); }
    virtual std::unique_ptr<Statement> Compile(const char* sql) = 0;
    /// False once the connection is lost; a pool drops it then.
    virtual bool Healthy() const { return true; }
    std::map<const char*, std::unique_ptr<Statement>> statements;
};

class SqliteStatement final : public Statement {
public:
    /// Prepares `sql` on `db`; throws LedgerError when it does not compile.
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    Statement& Reset() override;
    Statement& Bind(int index, int64_t value) override;
    Statement& Bind(int index, std::string_view value) override;
    bool Step() override;
    void Run() override;
    int64_t Int(int column) const override;
    std::string Text(int column) const override;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace ah::gameserver
