#pragma once
// The game server's rules, free of HTTP: a request body in, a status and a body out. The HTTP
// layer, the tests and the fuzzer all come through here.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "gameserver/config_document.h"
#include "gameserver/ledger.h"
#include "gameserver/records.h"
#include "gameserver/server_options.h"
#include "platform/time/date_time.h"

namespace ah::gameserver {

struct HandlerResult {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

/// The path of the remote configuration document.
inline constexpr std::string_view kConfigDocumentPath = "/v1/admin/public/Tandimo_Game";

class RequestHandler {
public:
    /// A new device's balance.
    static constexpr int64_t kInitialBalance = 10;

    /// Opens the database in `options.dataDir` (created when missing) and the configuration
    /// document. False with a reason in `error`; the reason never holds the protocol key.
    bool Open(const ServerOptions& options, std::string& error);
    bool IsOpen() const { return m_ledger.IsOpen(); }

    /// Handles a POST to `path` ("login/" or "/login/", ...). Safe to call from many threads.
    HandlerResult Handle(std::string_view path, std::string_view body);
    /// Handles the POST as Handle does when that needs no write (a sign-in or block check of a
    /// known device, a refusal); nothing when it would wait for a commit, and then nothing has
    /// been changed or logged. Lets a thread that must not block answer the most calls.
    std::optional<HandlerResult> AnswerAtOnce(std::string_view path, std::string_view body);
    /// Handles a GET: the configuration document; the protocol paths want POST.
    HandlerResult HandleGet(std::string_view path);
    /// True for the protocol's paths, with or without the leading "/".
    static bool IsProtocolPath(std::string_view path);

    /// Replaces the clock (tests); the default is the machine's local time.
    void SetClock(std::function<DateTime()> clock);

    /// The configuration in use; re-read when the operator's file changes (checked at most
    /// once a second).
    std::shared_ptr<const ConfigDocument> Config();
    /// Re-reads the operator's file now if it changed. False when the changed file cannot be
    /// used; the previous document then stays in use.
    bool ReloadConfig();
    Ledger& Books() { return m_ledger; }
    const ServerOptions& Options() const { return m_options; }

private:
    std::optional<HandlerResult> Serve(std::string_view path, std::string_view body, bool mayWait);
    // Sign-in and the block check answer without a write when they can; nothing when they
    // need one and `mayWait` is false.
    std::optional<std::string> Login(const RequestData& data, const std::string& id, DateTime now,
                                     std::string& outcome, bool mayWait);
    std::string PlayGame(const RequestData& data, const std::string& id, DateTime now,
                         std::string& outcome);
    std::optional<std::string> GetBlock(const std::string& id, DateTime now, std::string& outcome,
                                        bool mayWait);
    std::string Redeem(const RequestData& data, const std::string& id, DateTime now,
                       std::string& outcome);
    std::string ReduceTime(const std::string& id, DateTime now, std::string& outcome);
    // The write calls' bodies, run by the ledger's writer inside a group commit.
    std::string PlayGame(Ledger::Transaction& tx, const RequestData& data, const std::string& id,
                         DateTime now, std::string& outcome);
    std::string Redeem(Ledger::Transaction& tx, const RequestData& data, const std::string& id,
                       DateTime now, std::string& outcome);
    std::string ReduceTime(Ledger::Transaction& tx, const std::string& id, DateTime now,
                           std::string& outcome);

    Device Ensure(Ledger::Transaction& tx, const std::string& id, DateTime now);
    bool RefillDue(const std::optional<WaitAllowance>& allowance, DateTime now) const;
    int64_t WaitShorteningsAllowed();
    int64_t CapFor(std::string_view game) const;
    DateTime NextWheelEnd(DateTime now) const;
    DateTime Now();
    HandlerResult Refuse(std::string_view path, std::string_view reason);
    bool ReloadLocked();
    void ForgetOldRuns(DateTime now);

    ServerOptions m_options;
    Ledger m_ledger;
    std::mutex m_clockMutex;
    std::function<DateTime()> m_clock;
    std::mutex m_configMutex;
    std::shared_ptr<const ConfigDocument> m_config;
    std::chrono::steady_clock::time_point m_configChecked;
    std::filesystem::file_time_type m_configStamp;
    uintmax_t m_configSize = 0;
    std::mutex m_runsMutex;
    std::optional<DateTime> m_runsForgotten;  // when old run answers were last dropped
    bool m_forgetting = false;
};

}  // namespace ah::gameserver
