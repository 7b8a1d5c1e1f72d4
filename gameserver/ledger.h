#pragma once
// The server's books in SQLite: devices and their balances, a ledger row for every credit and
// debit, redemptions, and the answers of recent uploads and of every upload's run id (so that a
// resend is not paid twice).
// WAL with synchronous=FULL: a committed credit survives a crash or a power cut.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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
    struct Connection;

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
        Transaction(Ledger& ledger, bool write);
        Ledger& m_ledger;
        std::unique_lock<std::mutex> m_lock;
        std::unique_ptr<Connection> m_reader;  // a read transaction's borrowed connection
        Connection* m_conn = nullptr;
        bool m_open = false;
    };

    Ledger();
    ~Ledger();
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    /// Opens (and with `create`, creates) the database and its tables. False with a reason.
    bool Open(const std::string& path, bool create, std::string& error);
    void Close();
    bool IsOpen() const { return m_writer != nullptr; }

    /// Starts a transaction; `write` takes the write lock at once (BEGIN IMMEDIATE). A read
    /// transaction cannot write.
    Transaction Begin(bool write);

    std::optional<Device> FindDevice(Transaction& tx, std::string_view id);
    /// Adds a device with `balance` coins, recorded as a "signup" credit. Its wheel is due now.
    Device CreateDevice(Transaction& tx, std::string_view id, std::string_view name,
                        int64_t balance, DateTime now);
    void SetName(Transaction& tx, std::string_view id, std::string_view name);
    void SetBlocked(Transaction& tx, std::string_view id, bool blocked);
    void SetWheelEnd(Transaction& tx, std::string_view id, DateTime end);
    /// Adds `amount` (negative for a debit) and its ledger row; returns the new balance.
    int64_t Post(Transaction& tx, std::string_view id, std::string_view game, int64_t amount,
                 DateTime now);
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
    /// Keeps the answer of a device's upload `run`; every later copy of the run gets it back.
    /// Throws LedgerError when the run is already kept.
    void SaveRun(Transaction& tx, std::string_view id, std::string_view run, DateTime now,
                 std::string_view answer);
    /// Drops the runs answered before `before`; returns how many.
    int64_t ForgetRunsBefore(Transaction& tx, DateTime before);

private:
    static Statement& Prepare(Transaction& tx, const char* sql);
    std::unique_ptr<Connection> Connect(bool readOnly, std::string& error);
    std::unique_ptr<Connection> BorrowReader();
    void ReturnReader(std::unique_ptr<Connection> reader);

    std::string m_path;
    bool m_createFlag = true;
    std::mutex m_mutex;  // the writer's turn
    std::unique_ptr<Connection> m_writer;
    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<Connection>> m_idleReaders;
};

}  // namespace ah::gameserver
