/*
 * Puts PostgreSQL, through libpq, behind the database interface that the ledger uses.
 * ConnectPostgres opens a connection, which compiles SQL into statements; a statement is prepared
 * on the server when it first executes and is then reused with new values. The connection and its
 * statements share one waiting BEGIN, which goes out in a pipeline with the first statement or is
 * dropped if the transaction ends without one. Failures are thrown, with lost races told apart so
 * that the transaction can be run again; TryExec returns false instead.
 */
#include "gameserver/postgres.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <vector>

namespace ah::gameserver {
namespace {

// 40001 serialization failure, 40P01 deadlock, 23505 a unique key another process took first.
bool LostRace(const char* state) {
    if (!state) return false;
    const std::string code = state;
    return code == "40001" || code == "40P01" || code == "23505";
}

// Takes ownership of result, which may be null; the message then comes from the connection. The
// SQLSTATE and the error text point into result, so both are used before PQclear frees it.
[[noreturn]] void Throw(PGconn* conn, PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    const bool lost = LostRace(state);
    PQclear(result);
    if (lost) throw LedgerConflict("storage conflict: " + message);
    throw LedgerError("storage error: " + message);
}

// A null result counts as failed too, since PQresultStatus reports it as PGRES_FATAL_ERROR.
bool Succeeded(PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// "?1" in the ledger's SQL is "$1" here.
std::string Numbered(const char* sql) {
    std::string text = sql;
    for (char& c : text)
        if (c == '?') c = '$';
    return text;
}

// A transaction's BEGIN waits to go out with its first statement, in one round trip.
struct PendingBegin {
    // Only the pointer is kept, so the text must live until the BEGIN is sent. Null means that
    // none is waiting.
    const char* sql = nullptr;
};

class PgStatement final : public Statement {
public:
    PgStatement(PGconn* conn, PendingBegin& begin, std::string name, const char* sql)
        : m_conn(conn), m_begin(begin), m_name(std::move(name)), m_sql(Numbered(sql)) {}
    ~PgStatement() override { PQclear(m_result); }

    Statement& Reset() override {
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
        m_values.clear();
        return *this;
    }
    Statement& Bind(int index, int64_t value) override { return Set(index, std::to_string(value)); }
    Statement& Bind(int index, std::string_view value) override {
        return Set(index, std::string(value));
    }
    // The first call executes and receives all the rows; each call then moves on by one. With two
    // rows, m_row goes 0, 1, 2 and the third call returns false. Columns may be read only after a
    // true.
    bool Step() override {
        if (!m_result) Execute();
        ++m_row;
        return m_row < PQntuples(m_result);
    }
    void Run() override {
        Execute();
        Reset();
    }
    int64_t Int(int column) const override {
        if (PQgetisnull(m_result, m_row, column)) return 0;
        return std::strtoll(PQgetvalue(m_result, m_row, column), nullptr, 10);
    }
    std::string Text(int column) const override {
        return std::string(PQgetvalue(m_result, m_row, column),
                           static_cast<size_t>(PQgetlength(m_result, m_row, column)));
    }

private:
    Statement& Set(int index, std::string value) {
        // Parameters count from 1, as in "?1", and may be bound in any order. Binding 3 first
        // makes room for three values, and the two not yet bound are empty strings, not NULL.
        if (index < 1)
            throw LedgerError("cannot bind a value: no parameter " + std::to_string(index));
        if (m_values.size() < static_cast<size_t>(index))
            m_values.resize(static_cast<size_t>(index));
        m_values[static_cast<size_t>(index - 1)] = std::move(value);
        return *this;
    }
    void Execute() {
        if (m_begin.sql) return ExecuteAfterBegin();
        if (!m_prepared) {
            PGresult* prepared = PQprepare(m_conn, m_name.c_str(), m_sql.c_str(), 0, nullptr);
            if (!Succeeded(prepared)) Throw(m_conn, prepared);
            PQclear(prepared);
            m_prepared = true;
        }
        std::vector<const char*> values;
        for (const std::string& v : m_values) values.push_back(v.c_str());
        PQclear(m_result);
        m_result = PQexecPrepared(m_conn, m_name.c_str(), static_cast<int>(values.size()),
                                  values.data(), nullptr, nullptr, 0);
        m_row = -1;
        if (!Succeeded(m_result)) {
            PGresult* failed = m_result;
            // Cleared first because Throw frees the result; otherwise the destructor would free it
            // a second time.
            m_result = nullptr;
            Throw(m_conn, failed);
        }
    }

    // BEGIN, the statement's preparation the first time, and the statement, sent as one
    // pipeline; every result is read before the connection leaves pipeline mode.
    void ExecuteAfterBegin() {
        const char* begin = m_begin.sql;
        // Cleared before sending, so a failure does not leave the BEGIN to be sent again, and the
        // ROLLBACK that follows really goes to the server.
        m_begin.sql = nullptr;
        std::vector<const char*> values;
        for (const std::string& v : m_values) values.push_back(v.c_str());
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
        const bool prepare = !m_prepared;
        bool sent =
            PQenterPipelineMode(m_conn) == 1 &&
            PQsendQueryParams(m_conn, begin, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
            (!prepare || PQsendPrepare(m_conn, m_name.c_str(), m_sql.c_str(), 0, nullptr) == 1) &&
            PQsendQueryPrepared(m_conn, m_name.c_str(), static_cast<int>(values.size()),
                                values.data(), nullptr, nullptr, 0) == 1 &&
            PQpipelineSync(m_conn) == 1;
        PGresult* failed = nullptr;
        PGresult* last = nullptr;
        const int queries = prepare ? 3 : 2;
        for (int q = 0; sent && q < queries; ++q) {
            PGresult* result = PQgetResult(m_conn);
            if (!result) {
                sent = false;
                break;
            }
            while (PGresult* extra = PQgetResult(m_conn)) PQclear(extra);  // up to the NULL
            // After an error the server skips the rest of the pipeline and marks it aborted. If
            // the preparation fails, query 1 is kept as failed and query 2 arrives aborted and is
            // cleared, so the error thrown is the real cause.
            if (!Succeeded(result) && !failed && PQresultStatus(result) != PGRES_PIPELINE_ABORTED)
                failed = result;
            else if (q == queries - 1 && Succeeded(result))
                last = result;
            else if (result != failed)
                PQclear(result);
        }
        // The sync's own result closes the pipeline.
        while (PGresult* result = PQgetResult(m_conn)) {
            const bool sync = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
            PQclear(result);
            if (sync) break;
        }
        // libpq refuses to leave pipeline mode while results are unread, so this has to follow the
        // loop that reads up to the sync.
        PQexitPipelineMode(m_conn);
        if (failed || !sent || !last) {
            PQclear(last);
            Throw(m_conn, failed);
        }
        if (prepare) m_prepared = true;
        m_result = last;
    }

    PGconn* m_conn;
    PendingBegin& m_begin;
    std::string m_name;
    std::string m_sql;
    std::vector<std::string> m_values;
    PGresult* m_result = nullptr;
    int m_row = -1;
    bool m_prepared = false;
};

// Only the whole text counts: a "ROLLBACK TO" for a savepoint does not end the transaction and
// must reach the server.
bool EndsTransaction(const char* sql) {
    const std::string_view text = sql;
    return text == "COMMIT" || text == "ROLLBACK";
}

class PgConnection final : public DatabaseConnection {
public:
    explicit PgConnection(PGconn* conn) : m_conn(conn) {}
    ~PgConnection() override {
        // The statements sit in the base class and would outlive m_begin, to which they hold a
        // reference, so they go first.
        statements.clear();
        PQfinish(m_conn);
    }
    void Exec(const char* sql) override {
        if (m_begin.sql) {
            // A transaction that ran no statement has nothing to end.
            if (EndsTransaction(sql)) {
                m_begin.sql = nullptr;
                return;
            }
            const char* begin = m_begin.sql;
            // Cleared before the inner Exec, which would otherwise find it again and recurse
            // without end.
            m_begin.sql = nullptr;
            Exec(begin);
        }
        PGresult* result = PQexec(m_conn, sql);
        if (!Succeeded(result)) Throw(m_conn, result);
        PQclear(result);
    }
    bool TryExec(const char* sql) noexcept override {
        if (m_begin.sql && EndsTransaction(sql)) {
            m_begin.sql = nullptr;
            return true;
        }
        m_begin.sql = nullptr;
        PGresult* result = PQexec(m_conn, sql);
        const bool ok = Succeeded(result);
        PQclear(result);
        return ok;
    }
    // Sends nothing, so a BEGIN that fails shows up as an error of the first statement.
    void Begin(const char* sql) override { m_begin.sql = sql; }
    std::unique_ptr<Statement> Compile(const char* sql) override {
        // Names run s0, s1 and so on. PostgreSQL keeps prepared names per session, so two
        // connections may each have an s0.
        return std::make_unique<PgStatement>(m_conn, m_begin, "s" + std::to_string(m_next++), sql);
    }
    // Reads libpq's last known state without a round trip: a link that broke while idle looks
    // healthy until it is next used.
    bool Healthy() const override { return PQstatus(m_conn) == CONNECTION_OK; }

private:
    PGconn* m_conn;
    PendingBegin m_begin;
    int m_next = 0;
};

// Notices (such as "relation already exists, skipping") are not the operator's concern.
void Quiet(void*, const char*) {}

}  // namespace

std::unique_ptr<DatabaseConnection> ConnectPostgres(const std::string& url, std::string& error) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (!conn) {
        error = "cannot connect to the PostgreSQL database: out of memory";
        return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        // Copied before PQfinish, which frees the message and is needed even after a failed
        // connect.
        std::string message = PQerrorMessage(conn);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        PQfinish(conn);
        error = "cannot connect to the PostgreSQL database: " + message;
        return nullptr;
    }
    PQsetNoticeProcessor(conn, Quiet, nullptr);
    return std::make_unique<PgConnection>(conn);
}

}  // namespace ah::gameserver
