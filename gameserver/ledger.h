#pragma once
// The server's books in SQLite, or in PostgreSQL when several server processes share them: devices
// and their balances, a ledger row for every credit and debit, redemptions, and the answers of
// recent uploads and of every upload's run id (so that a resend is not paid twice). WAL with
// synchronous=FULL: a committed credit survives a crash or a power cut. The request path writes
// through one writer thread that commits every waiting write in one transaction (one fsync), each
// in a savepoint of its own, and returns to each caller only after its commit. On PostgreSQL every
// write is a serializable transaction of its own, run again when it loses a race with another
// process: the rules hold through the database, not through process memory.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "gameserver/statement.h"
#include "platform/time/date_time.h"

struct sqlite3;

namespace ah::gameserver {

/// The game name of a new device's first coins.
inline constexpr std::string_view kSignupGame = "signup";
/// Redemptions are booked as this followed by the pack number.
inline constexpr std::string_view kRedeemGamePrefix = "Paytm_pack_";
/// True for the names the ledger books itself, which no upload may use.
inline bool IsLedgerName(std::string_view game) {
    return game == kSignupGame || game.substr(0, kRedeemGamePrefix.size()) == kRedeemGamePrefix;
}

struct Device {
    std::string id;
    std::string name;
    int64_t balance = 0;
    DateTime wheelEnd;
    bool blocked = false;
    DateTime created;
};

struct LedgerEntry {
    int64_t id = 0;
    std::string kind;  ///< "credit" or "debit"
    std::string game;
    int64_t amount = 0;
    int64_t balanceAfter = 0;
    DateTime at;
};

/// The wheel's wait-shortening videos of a device: when its allowance was last refilled and how
/// many shortenings it has used since.
struct WaitAllowance {
    DateTime refilled;
    int64_t used = 0;
};

struct StoredUpload {
    int64_t amount = 0;
    DateTime at;
    std::string answer;  ///< the plaintext answer record sent the first time
};

class Ledger {
public:
    using Connection = DatabaseConnection;

    /// Holds the ledger for one transaction; rolls back unless committed. Every data call takes
    /// one, so nothing touches the books outside a transaction. Write transactions take turns;
    /// read transactions run beside them, each on a connection of its own.
    class Transaction {
    public:
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        ~Transaction();
        /// Throws LedgerError when the commit fails (the changes are then rolled back).
        void Commit();

    private:
        friend class Ledger;
        Transaction(Ledger& ledger, bool write, bool single);
        explicit Transaction(Ledger& ledger);  // a write job's savepoint on the writer thread
        Ledger& m_ledger;
        std::unique_lock<std::mutex> m_lock;
        std::unique_ptr<Connection> m_reader;  // a read transaction's borrowed connection
        Connection* m_conn = nullptr;
        bool m_open = false;
        bool m_job = false;
        bool m_single = false;
    };

    Ledger();
    ~Ledger();
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    /// Tunes SQLite for many threads. For a process that serves the books, at its start, before
    /// any thread uses SQLite.
    static void PrepareServingProcess();

    /// Opens (and with `create`, creates) the database and its tables: a SQLite file, or a
    /// PostgreSQL database given as "postgresql://..." (see IsDatabaseUrl). False with a reason.
    bool Open(const std::string& path, bool create, std::string& error);
    static bool IsDatabaseUrl(std::string_view text);
    void Close();
    bool IsOpen() const { return m_isOpen; }
    /// True for books in a file of this machine (SQLite), read without a network round trip.
    bool IsLocal() const { return !m_postgres; }
    /// The most connections the ledger holds at once (PostgreSQL); none for SQLite, whose
    /// writes all go through its one writer.
    std::optional<int> ConnectionLimit() const;

    /// Starts a transaction; `write` takes the write lock at once (BEGIN IMMEDIATE). A read
    /// transaction cannot write. A write transaction commits on its own (one fsync).
    Transaction Begin(bool write);
    /// A read of one statement: it opens no transaction, since a single statement sees the books
    /// at one moment by itself (on PostgreSQL that saves two round trips).
    Transaction Peek();

    /// Runs `work(tx)` on the writer thread together with the other writes that wait, and
    /// returns its result once the group is durable. An exception from `work` undoes its own
    /// changes only and comes back here; a failed commit throws LedgerError for each write in it.
    /// `work` must not commit.
    template <class Work>
    auto Write(Work&& work) -> std::invoke_result_t<Work&, Transaction&> {
        using Result = std::invoke_result_t<Work&, Transaction&>;
        if constexpr (std::is_void_v<Result>) {
            RunWrite([&](Transaction& tx) { work(tx); });
        } else {
            std::optional<Result> result;
            RunWrite([&](Transaction& tx) { result.emplace(work(tx)); });
            return std::move(*result);
        }
    }
    /// How many commits (fsyncs) the writer thread has made for Write.
    uint64_t GroupCommits() const;

    std::optional<Device> FindDevice(Transaction& tx, std::string_view id);
    /// The device and its wait allowance, in one statement.
    std::optional<Device> FindDevice(Transaction& tx, std::string_view id,
                                     std::optional<WaitAllowance>& allowance);
    /// The device and the kept answer of its upload `run` (FindRun), in one statement.
    std::optional<Device> FindDevice(Transaction& tx, std::string_view id, std::string_view run,
                                     std::optional<std::string>& answer);
    /// Adds a device with `balance` coins, recorded as a "signup" credit. Its wheel is due now.
    Device CreateDevice(Transaction& tx, std::string_view id, std::string_view name,
                        int64_t balance, DateTime now);
    void SetName(Transaction& tx, std::string_view id, std::string_view name);
    void SetBlocked(Transaction& tx, std::string_view id, bool blocked);
    void SetWheelEnd(Transaction& tx, std::string_view id, DateTime end);
    /// Adds `amount` (negative for a debit) and its ledger row; returns the new balance. A credit
    /// for upload `run` keeps `answerFor(new balance)` in its row as the run's answer (FindRun).
    /// Throws LedgerError when the run is already kept.
    int64_t Post(Transaction& tx, std::string_view id, std::string_view game, int64_t amount,
                 DateTime now, std::string_view run = {},
                 const std::function<std::string(int64_t balance)>& answerFor = {});
    std::vector<LedgerEntry> Entries(Transaction& tx, std::string_view id);

    std::optional<WaitAllowance> FindWaitAllowance(Transaction& tx, std::string_view id);
    void SetWaitAllowance(Transaction& tx, std::string_view id, const WaitAllowance& allowance);

    std::optional<DateTime> LastRedemption(Transaction& tx, std::string_view id);
    void AddRedemption(Transaction& tx, std::string_view id, int package, int coins,
                       std::string_view number, DateTime now);
    int64_t RedemptionCount(Transaction& tx, std::string_view id);

    std::optional<StoredUpload> FindUpload(Transaction& tx, std::string_view id,
                                           std::string_view game);
    void SaveUpload(Transaction& tx, std::string_view id, std::string_view game, int64_t amount,
                    DateTime now, std::string_view answer);

    /// The first answer given to upload `run` of a device, if it is still kept.
    std::optional<std::string> FindRun(Transaction& tx, std::string_view id, std::string_view run);
    /// Keeps the answer of a device's upload `run` that credited nothing (a credited run keeps its
    /// answer through Post); every later copy of the run gets it back. Throws LedgerError when
    /// the run is already kept.
    void SaveRun(Transaction& tx, std::string_view id, std::string_view run, DateTime now,
                 std::string_view answer);
    /// Drops the answers of runs that credited nothing, answered before `before`; returns how
    /// many. A credited run's answer stays with its ledger row.
    int64_t ForgetRunsBefore(Transaction& tx, DateTime before);

private:
    static Statement& Prepare(Transaction& tx, const char* sql);
    std::unique_ptr<Connection> Connect(bool readOnly, std::string& error);
    std::unique_ptr<Connection> BorrowReader();
    void ReturnReader(std::unique_ptr<Connection> reader);

    std::string m_path;
    bool m_createFlag = true;
    struct JobWaiter {
        std::mutex mutex;
        std::condition_variable woken;
    };
    struct WriteJob {
        const std::function<void(Transaction&)>* work;
        std::exception_ptr error;
        JobWaiter* waiter;
        bool done = false;
    };
    void RunWrite(const std::function<void(Transaction&)>& work);
    void WriterLoop();
    void RunGroup(std::vector<WriteJob*>& jobs);
    void StopWriter();

    std::mutex m_mutex;  // the writer's turn
    std::unique_ptr<Connection> m_writer;
    mutable std::mutex m_jobsMutex;
    std::condition_variable m_jobsWaiting;
    std::deque<WriteJob*> m_jobs;
    bool m_quit = false;
    uint64_t m_groupCommits = 0;
    std::thread m_writerThread;
    std::mutex m_readersMutex;
    std::condition_variable m_readerReturned;
    std::vector<std::unique_ptr<Connection>> m_idleReaders;
    int m_lentReaders = 0;
    bool m_postgres = false;
    std::atomic<bool> m_isOpen{false};
};

}  // namespace ah::gameserver
