/*
 * Keeps device balances, their ledger rows, redemptions, uploads and run answers in a SQLite file
 * or a PostgreSQL database, chosen by the form of the address given to Open. Data methods work
 * inside a Transaction and share statements that Prepare caches on its connection. On SQLite,
 * RunWrite queues work for one writer thread, which commits many jobs with one COMMIT; on
 * PostgreSQL each write is its own serializable transaction and is retried on conflict. Reads
 * borrow connections from a pool. m_mutex guards the SQLite writer, m_jobsMutex the queue and
 * m_readersMutex the pool. Open has to succeed before anything else, and Close drains the queue
 * first.
 */
#include "gameserver/ledger.h"

#include <pthread.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "gameserver/postgres.h"
#include "platform/store/private_files.h"

namespace ah::gameserver {
namespace {

// Times are stored as microseconds since 0001-01-01 (DateTime::Micros), local time.
constexpr const char* kSqliteSchema = R"sql(
CREATE TABLE IF NOT EXISTS devices(
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL DEFAULT '',
    balance INTEGER NOT NULL,
    wheel_end INTEGER NOT NULL,
    blocked INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS ledger(
    id INTEGER PRIMARY KEY,
    device TEXT NOT NULL REFERENCES devices(id),
    kind TEXT NOT NULL CHECK(kind IN ('credit', 'debit')),
    game TEXT NOT NULL,
    amount INTEGER NOT NULL,
    balance_after INTEGER NOT NULL,
    at INTEGER NOT NULL,
    run TEXT,
    answer TEXT);
CREATE TABLE IF NOT EXISTS redemptions(
    id INTEGER PRIMARY KEY,
    device TEXT NOT NULL REFERENCES devices(id),
    package INTEGER NOT NULL,
    coins INTEGER NOT NULL,
    number TEXT NOT NULL,
    at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS redemptions_by_device ON redemptions(device, at);
CREATE TABLE IF NOT EXISTS uploads(
    device TEXT NOT NULL REFERENCES devices(id),
    game TEXT NOT NULL,
    amount INTEGER NOT NULL,
    at INTEGER NOT NULL,
    answer TEXT NOT NULL,
    PRIMARY KEY(device, game));
CREATE TABLE IF NOT EXISTS runs(
    device TEXT NOT NULL REFERENCES devices(id),
    run TEXT NOT NULL,
    at INTEGER NOT NULL,
    answer TEXT NOT NULL,
    PRIMARY KEY(device, run)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS runs_by_time ON runs(at);
CREATE TABLE IF NOT EXISTS wait_allowances(
    device TEXT PRIMARY KEY REFERENCES devices(id),
    refilled INTEGER NOT NULL,
    used INTEGER NOT NULL);
)sql";

// The same tables for PostgreSQL. Servers starting together take turns creating them.
constexpr const char* kPostgresSchema = R"sql(
SELECT pg_advisory_xact_lock(7311215);
CREATE TABLE IF NOT EXISTS devices(
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL DEFAULT '',
    balance BIGINT NOT NULL,
    wheel_end BIGINT NOT NULL,
    blocked INTEGER NOT NULL DEFAULT 0,
    created BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS ledger(
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    device TEXT NOT NULL REFERENCES devices(id),
    kind TEXT NOT NULL CHECK(kind IN ('credit', 'debit')),
    game TEXT NOT NULL,
    amount BIGINT NOT NULL,
    balance_after BIGINT NOT NULL,
    at BIGINT NOT NULL);
ALTER TABLE ledger ADD COLUMN IF NOT EXISTS run TEXT;
ALTER TABLE ledger ADD COLUMN IF NOT EXISTS answer TEXT;
CREATE TABLE IF NOT EXISTS redemptions(
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    device TEXT NOT NULL REFERENCES devices(id),
    package INTEGER NOT NULL,
    coins INTEGER NOT NULL,
    number TEXT NOT NULL,
    at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS redemptions_by_device ON redemptions(device, at);
CREATE TABLE IF NOT EXISTS uploads(
    device TEXT NOT NULL REFERENCES devices(id),
    game TEXT NOT NULL,
    amount BIGINT NOT NULL,
    at BIGINT NOT NULL,
    answer TEXT NOT NULL,
    PRIMARY KEY(device, game));
CREATE TABLE IF NOT EXISTS runs(
    device TEXT NOT NULL REFERENCES devices(id),
    run TEXT NOT NULL,
    at BIGINT NOT NULL,
    answer TEXT NOT NULL,
    PRIMARY KEY(device, run));
CREATE INDEX IF NOT EXISTS runs_by_time ON runs(at);
CREATE TABLE IF NOT EXISTS wait_allowances(
    device TEXT PRIMARY KEY REFERENCES devices(id),
    refilled BIGINT NOT NULL,
    used BIGINT NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS ledger_by_run ON ledger(device, run);
DROP INDEX IF EXISTS ledger_by_device;
)sql";

// A credited run's id and answer sit in its ledger row, so that a credit writes one row and one
// index entry of the device rather than two of each. Books made before that gain the columns.
constexpr const char* kSqliteLedgerRuns = R"sql(
CREATE UNIQUE INDEX IF NOT EXISTS ledger_by_run ON ledger(device, run);
DROP INDEX IF EXISTS ledger_by_device;
)sql";

// Connections one server process holds on PostgreSQL; the database serves several processes.
constexpr int kPostgresConnections = 16;
// A write that keeps losing races gives up and is answered with an error. Many writers on one
// device's row lose often: they back off, doubling up to 50 ms, at random within that, so
// that they stop colliding rather than retrying in step.
constexpr int kWriteAttempts = 60;

// Picks a random pause between a quarter of the ceiling and the ceiling itself. Attempt 1 gives
// 500 << 1 = 1000, so 250 to 1000 microseconds; attempt 7 would give 64000 and is cut to 50000, so
// 12.5 to 50 ms. The shift stops at 10 so that a high attempt number cannot overflow it.
std::chrono::microseconds ConflictBackoff(int attempt) {
    thread_local std::minstd_rand jitter{std::random_device{}()};
    const int64_t ceiling = std::min<int64_t>(50'000, int64_t{500} << std::min(attempt, 10));
    return std::chrono::microseconds(
        std::uniform_int_distribution<int64_t>(ceiling / 4, ceiling)(jitter));
}

}  // namespace

namespace {

// One SQLite handle with its cached statements. It is opened without SQLite's own mutex, so two
// threads must not use it at once: the writer is guarded by m_mutex, and a reader belongs to
// whoever borrowed it.
struct SqliteConnection final : DatabaseConnection {
    sqlite3* db = nullptr;

    ~SqliteConnection() override {
        // sqlite3_close refuses a handle that still has unfinalized statements, and the base class
        // would destroy the map only after this body, so the statements go first.
        statements.clear();
        sqlite3_close(db);
    }
    void Exec(const char* sql) override {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // The text is copied before sqlite3_free releases the message; without a message the
            // handle's last error is used.
            std::string text = message ? message : sqlite3_errmsg(db);
            sqlite3_free(message);
            throw LedgerError("storage error: " + text);
        }
    }
    // For destructors and catch blocks, where a second exception would end the process or hide the
    // first: failure is only reported as false.
    bool TryExec(const char* sql) noexcept override {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    std::unique_ptr<Statement> Compile(const char* sql) override {
        return std::make_unique<SqliteStatement>(db, sql);
    }
    // Compiles the text on its first use on this connection and reuses the statement afterwards,
    // which suits the BEGIN, SAVEPOINT and COMMIT repeated for each group.
    void Run(const char* sql) override {
        auto& slot = statements[sql];
        if (!slot) slot = Compile(sql);
        slot->Run();
    }
};

}  // namespace

// Takes one of three routes: a single statement on a pooled connection without BEGIN, a PostgreSQL
// transaction on a pooled connection, or a SQLite one, where a write uses the one writer
// connection and a read uses a pooled reader.
Ledger::Transaction::Transaction(Ledger& ledger, bool write, bool single) : m_ledger(ledger) {
    if (single) {
        // No BEGIN: the one statement is a transaction of its own, a round trip fewer.
        m_reader = ledger.BorrowReader();
        m_conn = m_reader.get();
        m_single = true;
        return;
    }
    if (ledger.m_postgres) {
        // Serializable: two processes that check and then write the same rows cannot both win.
        m_reader = ledger.BorrowReader();
        m_conn = m_reader.get();
        // A read gets one snapshot for all its statements, so a balance and the entries read after
        // it agree even while others write.
        m_conn->Begin(write ? "BEGIN ISOLATION LEVEL SERIALIZABLE"
                            : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        m_open = true;
        return;
    }
    if (write) {
        // Held as long as the transaction lives, so a write begun here and a group in RunGroup
        // take turns on the same connection. Keep such a transaction short: queued writes wait
        // behind it.
        m_lock = std::unique_lock(ledger.m_mutex);
        if (!ledger.m_writer) throw LedgerError("the ledger is not open");
        m_conn = ledger.m_writer.get();
    } else {
        m_reader = ledger.BorrowReader();
        m_conn = m_reader.get();
    }
    // IMMEDIATE takes SQLite's write lock at once. A plain BEGIN that read first and wrote later
    // could be refused halfway, after another process had written in between.
    m_conn->Run(write ? "BEGIN IMMEDIATE" : "BEGIN");
    m_open = true;
}

// The view of the group's transaction that RunGroup hands to one job. It owns neither the lock nor
// the connection, and m_job keeps Commit and the destructor from ending what the other jobs share.
Ledger::Transaction::Transaction(Ledger& ledger)
    : m_ledger(ledger), m_conn(ledger.m_writer.get()), m_open(true), m_job(true) {}

// Leaving without Commit undoes the work, also when an exception unwinds. The rollback comes
// before the connection goes back, so the next borrower does not start inside an old transaction.
Ledger::Transaction::~Transaction() {
    if (m_job) return;
    if (m_open) m_conn->TryExec("ROLLBACK");
    if (m_reader) m_ledger.ReturnReader(std::move(m_reader));
}

void Ledger::Transaction::Commit() {
    // A COMMIT here would end the whole group's transaction, making other jobs' work final too
    // early and leaving later ones without a transaction.
    if (m_job) throw LedgerError("a write job is committed with its group");
    if (m_single) return;
    if (!m_open) throw LedgerError("the transaction is already closed");
    m_conn->Run("COMMIT");
    // Cleared only once COMMIT has succeeded; if it throws, the destructor still sends ROLLBACK.
    m_open = false;
}

Ledger::Ledger() = default;

Ledger::~Ledger() {
    // Joins the writer thread, since destroying a std::thread that is still joinable ends the
    // process. Transactions hold a reference to the ledger and must be gone by now.
    Close();
}

// Opens one connection, or returns null with the reason in `error`. readOnly counts only for
// SQLite; a PostgreSQL connection from the pool serves reads and writes alike.
std::unique_ptr<Ledger::Connection> Ledger::Connect(bool readOnly, std::string& error) {
    if (m_postgres) return ConnectPostgres(m_path, error);
    auto conn = std::make_unique<SqliteConnection>();
    const int flags = readOnly ? SQLITE_OPEN_READONLY
                               : SQLITE_OPEN_READWRITE | (m_createFlag ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(m_path.c_str(), &conn->db, flags | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and the reason is read from
        // it; the connection's destructor then closes it.
        error = "cannot open the database " + m_path + ": " +
                (conn->db ? sqlite3_errmsg(conn->db) : "out of memory");
        return nullptr;
    }
    // Another process (the operator's commands) may hold the lock for a moment.
    sqlite3_busy_timeout(conn->db, 5000);
    return conn;
}

void Ledger::PrepareServingProcess() {
    // SQLite counts every allocation under one process-wide mutex unless told not to; with many
    // threads reading at once that mutex is where they would queue. Refused (harmlessly) once
    // SQLite has started.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

// No limit for SQLite means that BorrowReader opens another reader whenever none is idle, instead
// of making the caller wait.
std::optional<int> Ledger::ConnectionLimit() const {
    return m_postgres ? std::optional<int>(kPostgresConnections) : std::nullopt;
}

// The match is on the exact lower-case prefix; any other text is taken as the path of a SQLite
// file.
bool Ledger::IsDatabaseUrl(std::string_view text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

// Closes whatever was open, then connects, brings the tables up to date and only at the end marks
// the ledger open. On failure the new connection is dropped and the ledger stays closed.
bool Ledger::Open(const std::string& path, bool create, std::string& error) {
    // Has to come before m_mutex is taken: Close takes that mutex itself and joins the writer
    // thread, which needs it to finish its last group.
    Close();
    std::lock_guard lock(m_mutex);
    m_path = path;
    m_createFlag = create;
    m_postgres = IsDatabaseUrl(path);
    // The address may carry a password: reasons name the database by kind only.
    const std::string name = m_postgres ? std::string("the PostgreSQL database") : path;
    // The books hold names and wallet numbers: owner only. SQLite gives the -wal and -shm files
    // it creates the database's mode; ones left by an older server are narrowed too.
    if (create && !m_postgres) {
        // Done before Connect, so that the files' mode is settled by the time SQLite opens them.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const std::string file = path + suffix;
            std::error_code ec;
            if (*suffix && !std::filesystem::exists(file, ec)) continue;
            if (!MakePrivateFile(file, error)) return false;
        }
    }
    auto writer = Connect(false, error);
    if (!writer) return false;
    if (m_postgres) {
        try {
            // The advisory lock at the head of the schema lasts until its transaction ends, so the
            // explicit BEGIN and COMMIT make a second server wait until all the tables exist. A
            // failure partway leaves none of the changes behind.
            writer->Exec("BEGIN");
            writer->Exec(kPostgresSchema);
            writer->Exec("COMMIT");
        } catch (const LedgerError& e) {
            error = name + ": " + e.what();
            return false;
        }
        // The connection that made the tables serves like any other: every write on PostgreSQL
        // is a transaction of its own, taken from the pool.
        std::lock_guard readers(m_readersMutex);
        m_idleReaders.push_back(std::move(writer));
        m_isOpen = true;
        return true;
    }
    try {
        // WAL lets readers go on while the writer commits, and FULL syncs the log at each commit,
        // so a write reported as done survives a power loss. SQLite checks foreign keys only on
        // connections that ask for it, and this is the one that writes.
        writer->Exec("PRAGMA journal_mode=WAL");
        writer->Exec("PRAGMA synchronous=FULL");
        writer->Exec("PRAGMA foreign_keys=ON");
        writer->Exec(kSqliteSchema);
        {
            // SQLite has no ADD COLUMN IF NOT EXISTS, so the table is asked first: a ledger just
            // made by the schema counts 1 and is left alone, an older one counts 0 and gains both
            // columns.
            SqliteStatement has(
                static_cast<SqliteConnection&>(*writer).db,
                "SELECT count(*) FROM pragma_table_info('ledger') WHERE name = 'run'");
            if (has.Step() && has.Int(0) == 0)
                writer->Exec(
                    "ALTER TABLE ledger ADD COLUMN run TEXT; "
                    "ALTER TABLE ledger ADD COLUMN answer TEXT");
        }
        // Comes after the columns, because the unique index names `run`. Its leading column,
        // device, also serves the lookups by device that the dropped index served.
        writer->Exec(kSqliteLedgerRuns);
        // quick_check answers with the single row "ok" when it finds nothing wrong; any other
        // answer stops the start. It reads through the database, so opening takes longer as the
        // books grow.
        SqliteStatement check(static_cast<SqliteConnection&>(*writer).db, "PRAGMA quick_check");
        if (!check.Step() || check.Text(0) != "ok") throw LedgerError("the database is damaged");
    } catch (const LedgerError& e) {
        error = path + ": " + e.what();
        return false;
    }
    m_writer = std::move(writer);
    m_isOpen = true;
    m_quit = false;
    // Started last, when nothing can fail any more, so an Open that returns false leaves no thread
    // behind.
    m_writerThread = std::thread([this] {
        pthread_setname_np(pthread_self(), "ah-ledger");
        WriterLoop();
    });
    return true;
}

namespace {
// A group stops growing here; what waits beyond goes into the next one.
constexpr size_t kMaxGroup = 512;
}  // namespace

// Runs `work` in a write transaction and returns once it is committed, or throws what went wrong.
// On PostgreSQL `work` may run up to 60 times, so whatever it changes outside the transaction must
// bear being done again. On SQLite it runs once, on the writer thread and not the caller's, so it
// must not count on the caller's thread-local state.
void Ledger::RunWrite(const std::function<void(Transaction&)>& work) {
    if (m_postgres) {
        for (int attempt = 1;; ++attempt) {
            try {
                Transaction tx(*this, true, false);
                work(tx);
                tx.Commit();
                return;
            } catch (const LedgerConflict&) {
                // Only a conflict is retried; any other exception leaves at once. The sixtieth
                // conflict is passed on, after 59 pauses.
                if (attempt >= kWriteAttempts) throw;
                // The transaction has already been destroyed by the unwinding, so its connection
                // is back in the pool and others can use it during the pause.
                std::this_thread::sleep_for(ConflictBackoff(attempt));
            }
        }
    }
    // Each caller sleeps on a waiter of its own thread: a commit wakes the writes it carried,
    // not every caller that waits (which would then queue on the writer's mutex). The waiter
    // outlives the job, so the writer never touches a job its caller has already left.
    thread_local JobWaiter waiter;
    // The job lives on this stack and the queue holds only its address, so this function must not
    // return between queuing it and seeing `done`.
    WriteJob job{&work, nullptr, &waiter, false};
    {
        std::lock_guard lock(m_jobsMutex);
        // Checked under the mutex that StopWriter holds to set m_quit. A job that gets in is
        // therefore seen by WriterLoop, which leaves only when the queue is empty.
        if (!m_writerThread.joinable() || m_quit) throw LedgerError("the ledger is not open");
        m_jobs.push_back(&job);
    }
    m_jobsWaiting.notify_one();
    {
        std::unique_lock lock(waiter.mutex);
        // The condition covers a wake-up without cause as well as a job finished before the wait
        // began.
        waiter.woken.wait(lock, [&] { return job.done; });
    }
    // `error` is written before `done` is set under the waiter's mutex, so it is final here. The
    // caller gets the exception that `work` threw, with its type.
    if (job.error) std::rethrow_exception(job.error);
}

// Counts the groups the writer has finished, including those whose BEGIN or COMMIT failed. It
// stays still on PostgreSQL, where no writer thread runs.
uint64_t Ledger::GroupCommits() const {
    std::lock_guard lock(m_jobsMutex);
    return m_groupCommits;
}

// While one group is being committed the next one gathers in the queue, so a group carries
// every write that arrived during the previous fsync.
void Ledger::WriterLoop() {
    std::vector<WriteJob*> group;
    std::unique_lock lock(m_jobsMutex);
    for (;;) {
        m_jobsWaiting.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
        // Tests the queue and not m_quit: after a stop request the remaining jobs are still
        // carried out, group by group.
        if (m_jobs.empty()) return;  // quitting with nothing left
        group.clear();
        // Takes jobs in order of arrival. With 600 waiting, 512 go into this group and 88 stay for
        // the next.
        while (!m_jobs.empty() && group.size() < kMaxGroup) {
            group.push_back(m_jobs.front());
            m_jobs.pop_front();
        }
        // Released while the group runs, so that callers can go on queuing during the commit.
        lock.unlock();
        RunGroup(group);
        lock.lock();
        ++m_groupCommits;
        lock.unlock();
        for (WriteJob* job : group) {
            // Fetched before `done` is set, because the job may vanish as soon as its caller sees
            // that. Notifying under the mutex keeps the caller from returning, and its thread from
            // ending and taking the waiter along, until notify_one is through.
            JobWaiter& waiter = *job->waiter;
            std::lock_guard done(waiter.mutex);
            job->done = true;
            waiter.woken.notify_one();
        }
        lock.lock();
    }
}

// Puts all the jobs in one transaction with a savepoint around each, so they share a single sync
// while one failure stays its own. If the second of three jobs throws, the first and third are
// still committed. The outcome is left in each job's `error`, where null means committed.
void Ledger::RunGroup(std::vector<WriteJob*>& jobs) {
    std::lock_guard turn(m_mutex);
    Connection& conn = *m_writer;
    try {
        conn.Run("BEGIN IMMEDIATE");
    } catch (const LedgerError&) {
        // Without a transaction no job can run, so each one gets the same reason.
        for (WriteJob* job : jobs) job->error = std::current_exception();
        return;
    }
    for (WriteJob* job : jobs) {
        try {
            conn.Run("SAVEPOINT job");
        } catch (const LedgerError&) {
            job->error = std::current_exception();
            continue;
        }
        try {
            Transaction tx(*this);
            (*job->work)(tx);
            // Folds the job's changes into the group's transaction; they become durable only with
            // the COMMIT below.
            conn.Run("RELEASE job");
        } catch (...) {
            job->error = std::current_exception();
            // ROLLBACK TO undoes the job but leaves the savepoint in place, so RELEASE has to
            // follow before the next job sets its own.
            conn.TryExec("ROLLBACK TO job; RELEASE job");
        }
    }
    try {
        conn.Run("COMMIT");
    } catch (const LedgerError&) {
        // Nothing of the group is durable: every write in it fails, none is answered as done.
        const auto failed = std::current_exception();
        conn.TryExec("ROLLBACK");
        // A job that failed by itself keeps its own reason.
        for (WriteJob* job : jobs)
            if (!job->error) job->error = failed;
    }
}

// Asks the writer to finish and waits until it has emptied the queue. Does nothing harmful when no
// writer was started, as on PostgreSQL or before the first Open.
void Ledger::StopWriter() {
    {
        std::lock_guard lock(m_jobsMutex);
        // Set under the mutex so that the writer cannot miss it between testing its condition and
        // falling asleep.
        m_quit = true;
    }
    m_jobsWaiting.notify_all();
    if (m_writerThread.joinable()) m_writerThread.join();
}

// May be called repeatedly. It waits for a SQLite write transaction in progress, which holds
// m_mutex, but not for borrowed readers: those are dropped when they come back.
void Ledger::Close() {
    StopWriter();  // the writes already waiting are committed first
    {
        std::lock_guard lock(m_mutex);
        std::lock_guard readers(m_readersMutex);
        m_isOpen = false;
        m_idleReaders.clear();
        m_writer.reset();
    }
    // Wakes the callers waiting for a PostgreSQL connection, who then find the ledger closed and
    // throw instead of waiting on.
    m_readerReturned.notify_all();
}

// Hands out an idle connection or opens a new one. PostgreSQL callers wait while all 16 are lent;
// since a new one is opened only when none is idle, idle and lent together stay within that
// number.
std::unique_ptr<Ledger::Connection> Ledger::BorrowReader() {
    {
        std::unique_lock lock(m_readersMutex);
        if (!m_isOpen) throw LedgerError("the ledger is not open");
        if (m_postgres)
            m_readerReturned.wait(lock, [this] {
                return !m_idleReaders.empty() || m_lentReaders < kPostgresConnections || !m_isOpen;
            });
        if (!m_isOpen) throw LedgerError("the ledger is not open");
        // Counted before connecting, which happens outside the lock. With 15 lent, the first of
        // two callers takes the last slot and the second waits, even though the sixteenth
        // connection is not open yet.
        ++m_lentReaders;
        if (!m_idleReaders.empty()) {
            auto reader = std::move(m_idleReaders.back());
            m_idleReaders.pop_back();
            return reader;
        }
    }
    std::string error;
    auto reader = Connect(true, error);
    if (!reader) {
        // Gives the reserved slot back and wakes a waiter; otherwise each failed connect would
        // shrink the pool for good.
        ReturnReader(nullptr);
        throw LedgerError(error);
    }
    return reader;
}

void Ledger::ReturnReader(std::unique_ptr<Connection> reader) {
    {
        std::lock_guard lock(m_readersMutex);
        --m_lentReaders;
        // A reader borrowed before Close, or one whose connection broke, goes away here.
        if (m_isOpen && reader && reader->Healthy()) m_idleReaders.push_back(std::move(reader));
    }
    // One slot came free, so waking one waiter is enough.
    m_readerReturned.notify_one();
}

Ledger::Transaction Ledger::Begin(bool write) {
    return Transaction(*this, write, false);
}

// For a lookup of one statement. Each statement run through it is a transaction of its own, so two
// of them may see different states of the books; use Begin(false) where they must agree.
Ledger::Transaction Ledger::Peek() {
    return Transaction(*this, false, true);
}

// Returns the connection's one statement for this text, rewound and ready to bind. Preparing the
// same text again while still stepping through its rows would restart it, so finish reading first.
Statement& Ledger::Prepare(Transaction& tx, const char* sql) {
    auto& slot = tx.m_conn->statements[sql];
    if (!slot) slot = tx.m_conn->Compile(sql);
    return slot->Reset();
}

namespace {
// The first six columns of a device row as the SELECTs below list them.
Device ReadDevice(const Statement& st) {
    return Device{st.Text(0),     st.Text(1),
                  st.Int(2),      DateTime::FromMicros(st.Int(3)),
                  st.Int(4) != 0, DateTime::FromMicros(st.Int(5))};
}
}  // namespace

std::optional<Device> Ledger::FindDevice(Transaction& tx, std::string_view id) {
    Statement& st = Prepare(
        tx, "SELECT id, name, balance, wheel_end, blocked, created FROM devices WHERE id = ?1");
    st.Bind(1, id);
    std::optional<Device> device;
    if (st.Step()) device = ReadDevice(st);
    // Ends the read once the values are copied out. Under Peek, SQLite keeps the statement's read
    // transaction, and with it an old snapshot, open until the statement is finished or reset.
    st.Reset();
    return device;
}

// Inserts the device with balance 0 and lets Post add the opening amount, so that the ledger
// accounts for it too: with 100, the row goes from 0 to 100 and a credit of 100 is recorded. The
// device row has to come first because the ledger refers to it.
Device Ledger::CreateDevice(Transaction& tx, std::string_view id, std::string_view name,
                            int64_t balance, DateTime now) {
    Prepare(tx,
            "INSERT INTO devices(id, name, balance, wheel_end, blocked, created) "
            "VALUES(?1, ?2, 0, ?3, 0, ?3)")
        .Bind(1, id)
        .Bind(2, name)
        .Bind(3, now.Micros())
        .Run();
    if (balance != 0) Post(tx, id, kSignupGame, balance, now);
    return Device{std::string(id), std::string(name), balance, now, false, now};
}

// An id that is not in the books matches no row and changes nothing, without an error. SetBlocked
// and SetWheelEnd behave the same way; Post throws.
void Ledger::SetName(Transaction& tx, std::string_view id, std::string_view name) {
    Prepare(tx, "UPDATE devices SET name = ?2 WHERE id = ?1").Bind(1, id).Bind(2, name).Run();
}

void Ledger::SetBlocked(Transaction& tx, std::string_view id, bool blocked) {
    Prepare(tx, "UPDATE devices SET blocked = ?2 WHERE id = ?1")
        .Bind(1, id)
        .Bind(2, int64_t{blocked ? 1 : 0})
        .Run();
}

void Ledger::SetWheelEnd(Transaction& tx, std::string_view id, DateTime end) {
    Prepare(tx, "UPDATE devices SET wheel_end = ?2 WHERE id = ?1")
        .Bind(1, id)
        .Bind(2, end.Micros())
        .Run();
}

// Adds a signed amount to the balance and records it, returning the new balance. Posting -30 on a
// balance of 100 stores a debit of 30 with balance_after 70. Nothing here or in the tables sets a
// floor, so the caller has to check the funds in the same transaction. Crediting a run that
// already has a ledger row breaks the unique index, and the failure undoes the balance change
// along with the transaction.
int64_t Ledger::Post(Transaction& tx, std::string_view id, std::string_view game, int64_t amount,
                     DateTime now, std::string_view run,
                     const std::function<std::string(int64_t balance)>& answerFor) {
    Statement& update =
        Prepare(tx, "UPDATE devices SET balance = balance + ?2 WHERE id = ?1 RETURNING balance");
    update.Bind(1, id).Bind(2, amount);
    if (!update.Step()) throw LedgerError("no such device");
    const int64_t balance = update.Int(0);
    update.Reset();
    // The balance has already been changed at this point; the throw has to leave the transaction
    // uncommitted for that to be undone.
    if (!run.empty() && (amount <= 0 || !answerFor))
        throw LedgerError("a run is credited with its answer");
    // Rows without a run hold NULL there, which the unique index lets repeat.
    Prepare(tx,
            "INSERT INTO ledger(device, kind, game, amount, balance_after, at, run, answer) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, NULLIF(?7, ''), NULLIF(?8, ''))")
        .Bind(1, id)
        .Bind(2, amount < 0 ? std::string_view("debit") : std::string_view("credit"))
        .Bind(3, game)
        .Bind(4, amount < 0 ? -amount : amount)
        .Bind(5, balance)
        .Bind(6, now.Micros())
        .Bind(7, run)
        .Bind(8, run.empty() ? std::string() : answerFor(balance))
        .Run();
    return balance;
}

// Lists entries oldest first, and none for an unknown device. Amounts are stored without a sign,
// so `kind` tells whether one was added or taken.
std::vector<LedgerEntry> Ledger::Entries(Transaction& tx, std::string_view id) {
    Statement& st =
        Prepare(tx,
                "SELECT id, kind, game, amount, balance_after, at FROM ledger WHERE device = ?1 "
                "ORDER BY id");
    st.Bind(1, id);
    std::vector<LedgerEntry> entries;
    while (st.Step())
        entries.push_back({st.Int(0), st.Text(1), st.Text(2), st.Int(3), st.Int(4),
                           DateTime::FromMicros(st.Int(5))});
    return entries;
}

// Fetches the device and its allowance with one statement, so it also fits Peek. `allowance` is
// cleared first and stays empty for an unknown device.
std::optional<Device> Ledger::FindDevice(Transaction& tx, std::string_view id,
                                         std::optional<WaitAllowance>& allowance) {
    Statement& st = Prepare(tx,
                            "SELECT d.id, d.name, d.balance, d.wheel_end, d.blocked, d.created, "
                            "w.refilled, w.used, w.device IS NOT NULL FROM devices d "
                            "LEFT JOIN wait_allowances w ON w.device = d.id WHERE d.id = ?1");
    st.Bind(1, id);
    std::optional<Device> device;
    allowance.reset();
    if (st.Step()) {
        device = ReadDevice(st);
        // The join yields NULLs when there is no allowance row, and a NULL read as a number looks
        // like 0; the ninth column tells a missing row from one with nothing used.
        if (st.Int(8) != 0) allowance = WaitAllowance{DateTime::FromMicros(st.Int(6)), st.Int(7)};
    }
    st.Reset();
    return device;
}

// Looks for the run's answer in both places it may be kept: the ledger row that Post writes for a
// credited run, and the runs table that SaveRun fills. An unknown device gives neither device nor
// answer.
std::optional<Device> Ledger::FindDevice(Transaction& tx, std::string_view id, std::string_view run,
                                         std::optional<std::string>& answer) {
    Statement& st = Prepare(tx,
                            "SELECT d.id, d.name, d.balance, d.wheel_end, d.blocked, d.created, "
                            "(SELECT answer FROM ledger WHERE device = ?1 AND run = ?2 UNION ALL "
                            "SELECT answer FROM runs WHERE device = ?1 AND run = ?2 LIMIT 1) "
                            "FROM devices d WHERE d.id = ?1");
    st.Bind(1, id).Bind(2, run);
    std::optional<Device> device;
    answer.reset();
    if (st.Step()) {
        device = ReadDevice(st);
        // A kept answer is never empty; NULL reads as empty.
        if (std::string text = st.Text(6); !text.empty()) answer = std::move(text);
    }
    st.Reset();
    return device;
}

std::optional<WaitAllowance> Ledger::FindWaitAllowance(Transaction& tx, std::string_view id) {
    Statement& st = Prepare(tx, "SELECT refilled, used FROM wait_allowances WHERE device = ?1");
    st.Bind(1, id);
    std::optional<WaitAllowance> out;
    if (st.Step()) out = WaitAllowance{DateTime::FromMicros(st.Int(0)), st.Int(1)};
    st.Reset();
    return out;
}

// Overwrites both values of an existing row, so the caller passes the complete new state and not a
// difference.
void Ledger::SetWaitAllowance(Transaction& tx, std::string_view id, const WaitAllowance& a) {
    Prepare(tx,
            "INSERT INTO wait_allowances(device, refilled, used) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(device) DO UPDATE SET refilled = ?2, used = ?3")
        .Bind(1, id)
        .Bind(2, a.refilled.Micros())
        .Bind(3, a.used)
        .Run();
}

std::optional<DateTime> Ledger::LastRedemption(Transaction& tx, std::string_view id) {
    Statement& st = Prepare(tx, "SELECT max(at) FROM redemptions WHERE device = ?1");
    st.Bind(1, id);
    std::optional<DateTime> at;
    // max() over no rows still returns one row, holding NULL. The text tells that apart from a
    // real time, which the number alone would not.
    if (st.Step() && !st.Text(0).empty()) at = DateTime::FromMicros(st.Int(0));
    st.Reset();
    return at;
}

// Only records the redemption; the balance is untouched, so the matching debit needs a Post in the
// same transaction.
void Ledger::AddRedemption(Transaction& tx, std::string_view id, int package, int coins,
                           std::string_view number, DateTime now) {
    Prepare(tx,
            "INSERT INTO redemptions(device, package, coins, number, at) "
            "VALUES(?1, ?2, ?3, ?4, ?5)")
        .Bind(1, id)
        .Bind(2, int64_t{package})
        .Bind(3, int64_t{coins})
        .Bind(4, number)
        .Bind(5, now.Micros())
        .Run();
}

int64_t Ledger::RedemptionCount(Transaction& tx, std::string_view id) {
    Statement& st = Prepare(tx, "SELECT count(*) FROM redemptions WHERE device = ?1");
    st.Bind(1, id);
    const int64_t count = st.Step() ? st.Int(0) : 0;
    st.Reset();
    return count;
}

std::optional<StoredUpload> Ledger::FindUpload(Transaction& tx, std::string_view id,
                                               std::string_view game) {
    Statement& st =
        Prepare(tx, "SELECT amount, at, answer FROM uploads WHERE device = ?1 AND game = ?2");
    st.Bind(1, id).Bind(2, game);
    std::optional<StoredUpload> upload;
    if (st.Step()) upload = StoredUpload{st.Int(0), DateTime::FromMicros(st.Int(1)), st.Text(2)};
    st.Reset();
    return upload;
}

// Keeps one upload per device and game: a later one replaces the amount, time and answer of the
// one before.
void Ledger::SaveUpload(Transaction& tx, std::string_view id, std::string_view game, int64_t amount,
                        DateTime now, std::string_view answer) {
    Prepare(tx,
            "INSERT INTO uploads(device, game, amount, at, answer) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(device, game) DO UPDATE SET amount = excluded.amount, at = excluded.at, "
            "answer = excluded.answer")
        .Bind(1, id)
        .Bind(2, game)
        .Bind(3, amount)
        .Bind(4, now.Micros())
        .Bind(5, answer)
        .Run();
}

std::optional<std::string> Ledger::FindRun(Transaction& tx, std::string_view id,
                                           std::string_view run) {
    // A device that is not in the books has no runs either.
    std::optional<std::string> answer;
    FindDevice(tx, id, run, answer);
    return answer;
}

// The answer must not be empty, because FindRun would read it back as a run that was never saved.
void Ledger::SaveRun(Transaction& tx, std::string_view id, std::string_view run, DateTime now,
                     std::string_view answer) {
    // A run's first answer is final: a second save of the same run would be a bug upstream.
    Prepare(tx, "INSERT INTO runs(device, run, at, answer) VALUES(?1, ?2, ?3, ?4)")
        .Bind(1, id)
        .Bind(2, run)
        .Bind(3, now.Micros())
        .Bind(4, answer)
        .Run();
}

// Drops runs strictly older than `before`; one stored at exactly that time stays. Answers kept in
// ledger rows are not touched, so credited runs are still recognised. RETURNING yields one row for
// each deletion, and counting them gives the result.
int64_t Ledger::ForgetRunsBefore(Transaction& tx, DateTime before) {
    Statement& st = Prepare(tx, "DELETE FROM runs WHERE at < ?1 RETURNING 1");
    st.Bind(1, before.Micros());
    int64_t dropped = 0;
    while (st.Step()) ++dropped;
    st.Reset();
    return dropped;
}

}  // namespace ah::gameserver
