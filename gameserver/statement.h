#pragma once
// A prepared SQLite statement. Values only ever reach SQL through Bind, never through the text.
#include <cstdint>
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

class Statement {
public:
    /// Prepares `sql` on `db`; throws LedgerError when it does not compile.
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// Clears earlier bindings and results so the statement can run again.
    Statement& Reset();
    /// Parameters are numbered from 1, as in SQLite.
    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, std::string_view value);
    /// Runs one step: true while a row is available, false when done. Throws on failure.
    bool Step();
    /// Runs to the end, ignoring rows.
    void Run();

    int64_t Int(int column) const;
    std::string Text(int column) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace ah::gameserver
