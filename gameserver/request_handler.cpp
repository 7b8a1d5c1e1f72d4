/*
 * Answers the protocol's POST calls and the GET of the configuration document. Open comes first;
 * until it succeeds, protocol calls get a 503. Serve takes a call through the path, size,
 * envelope, record and id checks, then hands it to the method for that call, which works on the
 * ledger and returns JSON text for Serve to seal. AnswerAtOnce takes the same route but returns
 * nullopt where a write would be needed, which leaves the call to Handle. Changes to the books run
 * inside ledger transactions, while the configuration document is shared by pointer and replaced
 * under its own mutex.
 */
#include "gameserver/request_handler.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "platform/crypto/envelope.h"
#include "platform/engine/log.h"
#include "platform/store/private_files.h"

namespace ah::gameserver {
namespace {

constexpr std::string_view kLogin = "login/";
constexpr std::string_view kPlayGame = "playGame/";
constexpr std::string_view kGetBlock = "getBlock/";
constexpr std::string_view kRedeem = "redeem/";
constexpr std::string_view kTime = "time/";
constexpr std::string_view kWheelGame = "RPL_Spinner";
constexpr std::string_view kRunPrefix = "DD_";
constexpr std::string_view kRewardSuffix = " + Reward";

// Removes one leading slash, so "/login/" and "login/" are the same call. The result points into
// the caller's text and must not outlive it.
std::string_view WithoutSlash(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

// Outside text in a log line: one line, bounded.
std::string ForLog(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 64))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > 64) out += "...";
    return out;
}

// Counts the bytes that do not continue a UTF-8 character (those of the form 10xxxxxx do), so a
// character of three bytes counts once. Redeem measures the number with it.
size_t CharacterCount(std::string_view utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

HandlerResult Text(int status, std::string body) {
    return HandlerResult{status, std::move(body), "text/plain"};
}

}  // namespace

// Checks the settings, loads the configuration document, then opens the ledger. The options and
// the document are stored only after the ledger has opened, and each failure returns false with
// its reason in `error`.
bool RequestHandler::Open(const ServerOptions& options, std::string& error) {
    if (!crypto::IsValidProtocolKey(options.protocolKey)) {
        error = "the protocol key is not 16 uppercase hexadecimal characters";
        return false;
    }
    if (options.dataDir.empty()) {
        error = "no data directory for the game server's database";
        return false;
    }
    if (!MakePrivateDirs(options.dataDir, error)) {
        error = "cannot create the data directory: " + error;
        return false;
    }
    std::error_code ec;
    std::shared_ptr<const ConfigDocument> config;
    if (options.configDocumentPath.empty()) {
        config = std::make_shared<ConfigDocument>(ConfigDocument::Default());
    } else {
        auto loaded = ConfigDocument::LoadOrCreate(options.configDocumentPath, error);
        if (!loaded) return false;
        config = std::make_shared<ConfigDocument>(std::move(*loaded));
        // Remembered so that ReloadLocked can tell an edited file from the one just loaded.
        m_configStamp = std::filesystem::last_write_time(options.configDocumentPath, ec);
        m_configSize = std::filesystem::file_size(options.configDocumentPath, ec);
    }
    // A missing key is only logged; the server starts all the same.
    for (const std::string& key : config->MissingKeys())
        Log::Warning("the configuration document has no \"" + key + "\"");
    // Without a database setting, the books are a file in the data directory, which is required in
    // either case.
    const std::string path =
        options.database.empty()
            ? (std::filesystem::path(options.dataDir) / kDatabaseFileName).string()
            : options.database;
    if (!m_ledger.Open(path, true, error)) return false;
    m_options = options;
    std::lock_guard lock(m_configMutex);
    m_config = std::move(config);
    m_configChecked = std::chrono::steady_clock::now();
    return true;
}

// The match is exact after the leading slash: "login/" is a protocol path, "login" is not.
bool RequestHandler::IsProtocolPath(std::string_view path) {
    path = WithoutSlash(path);
    return path == kLogin || path == kPlayGame || path == kGetBlock || path == kRedeem ||
           path == kTime;
}

// An empty function puts the system clock back.
void RequestHandler::SetClock(std::function<DateTime()> clock) {
    std::lock_guard lock(m_clockMutex);
    m_clock = std::move(clock);
}

DateTime RequestHandler::Now() {
    DateTime now;
    {
        // The clock is called with the mutex held, so a slow one holds up other callers.
        std::lock_guard lock(m_clockMutex);
        now = m_clock ? m_clock() : DateTime::Now();
    }
    // The protocol's date texts carry whole seconds; keeping only those makes every stored time
    // read back exactly as it was answered.
    return DateTime::FromMicros(now.Micros() - now.Micros() % 1000000);
}

// Looks at the file at most once a second, timed by the steady clock so that a change of the
// system time has no effect. The returned pointer keeps its document alive even if a reload
// replaces it meanwhile.
std::shared_ptr<const ConfigDocument> RequestHandler::Config() {
    std::lock_guard lock(m_configMutex);
    const auto steady = std::chrono::steady_clock::now();
    if (!m_options.configDocumentPath.empty() &&
        steady - m_configChecked >= std::chrono::seconds(1))
        ReloadLocked();
    return m_config;
}

bool RequestHandler::ReloadConfig() {
    std::lock_guard lock(m_configMutex);
    return ReloadLocked();
}

// The caller must hold m_configMutex. False means that the changed document could not be loaded.
bool RequestHandler::ReloadLocked() {
    m_configChecked = std::chrono::steady_clock::now();
    if (m_options.configDocumentPath.empty()) return true;
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(m_options.configDocumentPath, ec);
    const auto size = std::filesystem::file_size(m_options.configDocumentPath, ec);
    if (!ec && stamp == m_configStamp && size == m_configSize) return true;
    // Recorded before the load, so a document that fails to load is not parsed and logged again
    // every second, but only when its time or size changes.
    m_configStamp = stamp;
    m_configSize = size;
    std::string error;
    auto loaded = ConfigDocument::LoadOrCreate(m_options.configDocumentPath, error);
    if (!loaded) {
        // A half-saved edit must not take the hub's configuration away.
        Log::Error("configuration document not reloaded, the previous one stays: " + error);
        return false;
    }
    // A new document takes the old one's place instead of being edited, because callers of Config
    // may still be reading the old one without the lock.
    m_config = std::make_shared<ConfigDocument>(std::move(*loaded));
    Log::Info("configuration document reloaded from " + m_options.configDocumentPath);
    return true;
}

// The path is logged without ForLog, so pass only one that IsProtocolPath has accepted. The device
// shows as "-" because no id has been accepted at this point.
HandlerResult RequestHandler::Refuse(std::string_view path, std::string_view reason) {
    Log::Info(std::string(path) + " device=- -> 400 " + std::string(reason));
    return Text(400, std::string(reason));
}

HandlerResult RequestHandler::Handle(std::string_view path, std::string_view body) {
    // Serve returns nullopt only when `mayWait` is false, which makes this dereference valid. A
    // new nullopt return in Serve, Login or GetBlock must keep to that.
    return *Serve(path, body, true);
}

std::optional<HandlerResult> RequestHandler::AnswerAtOnce(std::string_view path,
                                                          std::string_view body) {
    const std::string_view call = WithoutSlash(path);
    // Books on another machine answer even a read after a round trip: that waits on a worker.
    if (!m_ledger.IsLocal() && IsProtocolPath(call)) return std::nullopt;
    // Sign-in and "getBlock/" can often be answered from a read; the other calls run inside a
    // write and are left to Handle. An unknown path goes on to Serve, which needs no ledger for
    // its 404.
    if (call != kLogin && call != kGetBlock && IsProtocolPath(call)) return std::nullopt;
    return Serve(path, body, false);
}

std::optional<HandlerResult> RequestHandler::Serve(std::string_view path, std::string_view body,
                                                   bool mayWait) {
    const std::string_view call = WithoutSlash(path);
    if (!IsProtocolPath(call)) {
        Log::Info(ForLog(path) + " device=- -> 404 unknown path");
        return Text(404, "unknown path");
    }
    if (!IsOpen()) return Text(503, "the game server is not open");
    // Measured before the envelope is opened, so an oversized body costs no decryption or parsing.
    if (body.size() > m_options.maxBodyBytes) return Refuse(call, "request too large");
    const auto opened = crypto::OpenEnvelope(body, m_options.protocolKey);
    if (!opened.ok()) return Refuse(call, crypto::OpenErrorText(opened.error));
    std::string error;
    const auto data = ParseRequestData(opened.value->plaintext, error);
    if (!data) return Refuse(call, "not a request record: " + error);
    if (!IsDeviceId(data->mac)) return Refuse(call, "mac is not 12 hexadecimal digits");
    // Only uploads use the run id, so other calls ignore it. An empty one is accepted, as older
    // clients send none.
    if (call == kPlayGame && !data->run.empty() && !IsRunId(data->run))
        return Refuse(call, "run is not 32 hexadecimal digits");

    const std::string id = NormalizeDeviceId(data->mac);
    // Read once for the whole call, so the times stored and the time answered agree.
    const DateTime now = Now();
    std::string outcome;
    try {
        std::optional<std::string> answer;
        if (call == kLogin)
            answer = Login(*data, id, now, outcome, mayWait);
        else if (call == kGetBlock)
            answer = GetBlock(id, now, outcome, mayWait);
        else if (!mayWait)
            return std::nullopt;
        else if (call == kPlayGame)
            answer = PlayGame(*data, id, now, outcome);
        else if (call == kRedeem)
            answer = Redeem(*data, id, now, outcome);
        else
            answer = ReduceTime(id, now, outcome);
        // Returns before the log line, so a call passed on to Handle is logged once, by the run
        // that answers it.
        if (!answer) return std::nullopt;
        Log::Info(std::string(call) + " device=" + id + " -> " + outcome);
        return HandlerResult{200, crypto::SealEnvelope(*answer, m_options.protocolKey)};
    } catch (const LedgerError& e) {
        // Nothing was committed; the hub resends uploads until one gets through.
        Log::Error(std::string(call) + " device=" + id + " -> 500 " + e.what());
        return Text(500, "storage error");
    }
}

HandlerResult RequestHandler::HandleGet(std::string_view path) {
    if (path == kConfigDocumentPath || path == WithoutSlash(kConfigDocumentPath)) {
        Log::Info(std::string(kConfigDocumentPath) + " device=- -> 200 configuration document");
        return HandlerResult{200, Config()->Text()};
    }
    // A protocol path asked for with GET gets a 400 that explains itself, not the 404 of an
    // unknown path.
    if (IsProtocolPath(path)) return Refuse(WithoutSlash(path), "the protocol paths take POST");
    Log::Info(ForLog(path) + " device=- -> 404 unknown path");
    return Text(404, "unknown path");
}

// Every call but sign-in meets devices that never signed in (a cleared database, or a hub that
// uploads before its sign-in answer came back); they are created just as sign-in would.
Device RequestHandler::Ensure(Ledger::Transaction& tx, const std::string& id, DateTime now) {
    if (auto device = m_ledger.FindDevice(tx, id)) return *device;
    // The name stays empty until a sign-in brings one. No wait allowance is created either, so
    // "time/" shortens nothing for this device until it signs in.
    return m_ledger.CreateDevice(tx, id, "", kInitialBalance, now);
}

// Reads first and writes only for a new device, a changed name or a due refill. When one of these
// is needed and `mayWait` is false, it returns nullopt with nothing changed.
std::optional<std::string> RequestHandler::Login(const RequestData& data, const std::string& id,
                                                 DateTime now, std::string& outcome, bool mayWait) {
    std::optional<Device> device;
    std::optional<WaitAllowance> allowance;
    {
        // Most sign-ins change nothing; a read leaves the writer to the uploads.
        auto tx = m_ledger.Peek();
        device = m_ledger.FindDevice(tx, id, allowance);
    }
    // An empty name in the request never erases the stored one.
    const bool rename = device && !data.name.empty() && data.name != device->name;
    if (device && !rename && !RefillDue(allowance, now)) {
        outcome = "signed in, balance " + std::to_string(device->balance);
    } else {
        if (!mayWait) return std::nullopt;
        m_ledger.Write([&](Ledger::Transaction& tx) {
            // Read again inside the write, since another call may have created or changed the
            // device after the first read. `device` and `outcome` are set anew here, so the write
            // can run more than once.
            device = m_ledger.FindDevice(tx, id);
            if (!device) {
                device = m_ledger.CreateDevice(tx, id, data.name, kInitialBalance, now);
                outcome = "new device, balance " + std::to_string(device->balance);
            } else {
                if (!data.name.empty() && data.name != device->name) {
                    m_ledger.SetName(tx, id, data.name);
                    device->name = data.name;
                }
                outcome = "signed in, balance " + std::to_string(device->balance);
            }
            // Comes after the device is created, so a first sign-in finds no allowance and starts
            // one with nothing used.
            if (RefillDue(m_ledger.FindWaitAllowance(tx, id), now))
                m_ledger.SetWaitAllowance(tx, id, {now, 0});
        });
    }
    return WriteDataAnswer(id, device->balance, device->name, now.ToString(),
                           device->wheelEnd.ToString());
}

// The hub refills its count of wait-shortening videos at a sign-in once 12 hours of server time
// have passed since its last refill (the first sign-in refills); the server keeps the same
// count, so that what the hub offers is what "time/" accepts.
bool RequestHandler::RefillDue(const std::optional<WaitAllowance>& allowance, DateTime now) const {
    // After a refill at 08:00, a sign-in at 19:59 changes nothing and one at 20:00 refills.
    return !allowance || (now - allowance->refilled).TotalHours() >= 12;
}

// A setting that is absent or not a number counts as 0, which allows no shortening at all.
int64_t RequestHandler::WaitShorteningsAllowed() {
    const auto config = Config();
    const std::optional<std::string> text =
        config ? config->Get("GetSpinnerCounter") : std::nullopt;
    return text ? ParseInt(*text).value_or(0) : 0;
}

int64_t RequestHandler::CapFor(std::string_view game) const {
    // A doubled run arrives as "DD_DD_<scene>" (with " + Reward" from one ad network) and
    // carries twice the run's coins.
    bool doubled = false;
    // "DD_DD_X + Reward" loses the suffix, then the first "DD_", and is looked up as "DD_X". Both
    // marks together still double only once: a cap of 500 becomes 1000, not 2000. A plain "DD_X"
    // keeps 500.
    if (game.size() >= kRewardSuffix.size() &&
        game.substr(game.size() - kRewardSuffix.size()) == kRewardSuffix) {
        game.remove_suffix(kRewardSuffix.size());
        doubled = true;
    }
    if (game.substr(0, 2 * kRunPrefix.size()) == "DD_DD_") {
        game.remove_prefix(kRunPrefix.size());
        doubled = true;
    }
    const auto it = m_options.gameCaps.find(std::string(game));
    const int64_t cap = it != m_options.gameCaps.end() ? it->second : m_options.defaultGameCap;
    return doubled ? 2 * cap : cap;
}

DateTime RequestHandler::NextWheelEnd(DateTime now) const {
    // Adding 0.5 before the cut to whole seconds rounds to the nearest one. 3 hours give 10800
    // seconds and stay so; 24 hours give 86400, which the next step makes 86399.
    int64_t seconds = static_cast<int64_t>(m_options.wheelPeriodHours * 3600 + 0.5);
    // The hub's countdown ignores the days of the wait, so a wait of whole days would read as
    // over at once there and offer a spin the server refuses; one second less keeps it locked.
    if (seconds > 0 && seconds % 86400 == 0) --seconds;
    return now + TimeSpan::FromSeconds(static_cast<double>(seconds));
}

std::string RequestHandler::PlayGame(const RequestData& data, const std::string& id, DateTime now,
                                     std::string& outcome) {
    std::string answer = m_ledger.Write(
        [&](Ledger::Transaction& tx) { return PlayGame(tx, data, id, now, outcome); });
    // Reached only after the upload's own write has succeeded. ForgetOldRuns catches ledger errors
    // itself, so a failed drop does not turn a credited upload into a 500.
    if (!data.run.empty()) ForgetOldRuns(now);
    return answer;
}

// Looks first for an answer already given to this upload, then for a reason to refuse, then
// credits and stores the answer. All of it shares one transaction, so a credit and the answer that
// marks it as done are committed together; apart, a failure between them could let a resend be
// credited twice.
std::string RequestHandler::PlayGame(Ledger::Transaction& tx, const RequestData& data,
                                     const std::string& id, DateTime now, std::string& outcome) {
    const std::string& game = data.game;
    const int64_t amount = data.junkdata;
    const std::string run = NormalizeRunId(data.run);
    std::optional<std::string> kept;
    // With a run id, one lookup brings both the device and the answer kept for that run, if there
    // is one.
    std::optional<Device> found =
        run.empty() ? m_ledger.FindDevice(tx, id) : m_ledger.FindDevice(tx, id, run, kept);
    Device device = found ? *found : m_ledger.CreateDevice(tx, id, "", kInitialBalance, now);

    if (!run.empty()) {
        // A run id tells a copy from a new run however late it comes; the time rule below is
        // only for clients that send none.
        if (kept) {
            outcome = "copy of run " + run + ", answered as before";
            // The stored text goes back unchanged, with the balance and times of the first answer.
            return *kept;
        }
    } else if (const auto previous = m_ledger.FindUpload(tx, id, game);
               previous && previous->amount == amount && now >= previous->at &&
               (now - previous->at).TotalSeconds() <= m_options.resendWindowSeconds) {
        // Same game, same amount, within the window: with 10 seconds, a repeat after 10 seconds is
        // a resend and one after 11 is a new run. If the clock has gone back behind the earlier
        // upload, the repeat counts as new.
        outcome =
            "resend of " + ForLog(game) + " " + std::to_string(amount) + ", answered as before";
        return previous->answer;
    }

    // Refused uploads are still answered with success: the hub resends every unsuccessful upload
    // at once and without limit, so a refusal would make a correct client loop for ever.
    std::string refusal;
    // `amount` is 64 bits wide, so the sum can pass the 32-bit limit without wrapping: 2147483600
    // + 100 gives 2147483700, which is over 2147483647 and refused.
    const bool overflow = device.balance + amount > std::numeric_limits<int32_t>::max();
    // The wheel is tested first and on its own terms, the due time and the list of prizes; the
    // flag and the caps below do not apply to it.
    if (game == kWheelGame) {
        const std::vector<int> prizes = Config()->SpinnerPrizes();
        if (now < device.wheelEnd)
            refusal = "wheel not due until " + device.wheelEnd.ToString();
        else if (amount <= 0 || std::find(prizes.begin(), prizes.end(), amount) == prizes.end())
            refusal = "not a wheel prize";
        else if (overflow)
            refusal = "balance limit reached";
    } else if (game.empty()) {
        refusal = "no game name";
    } else if (IsLedgerName(game)) {
        // These rows are the ledger's own: an upload under one would pass for a sign-up or
        // a redemption in the books.
        refusal = "a name the ledger keeps for itself";
    } else if (!data.flag) {
        // A run is credited only when `flag` is true. A client that leaves it out is refused too,
        // since an unset flag reads as false.
        refusal = "run flagged";
    } else if (amount < 0 || amount > CapFor(game)) {
        // With a cap of 500, 500 is credited while 501 and -1 are refused. 0 is not refused but
        // credits nothing.
        refusal = "outside the game's cap of " + std::to_string(CapFor(game));
    } else if (overflow) {
        refusal = "balance limit reached";
    }

    if (!refusal.empty()) {
        outcome = ForLog(game) + " " + std::to_string(amount) + " not credited (" + refusal +
                  "), balance " + std::to_string(device.balance);
    } else if (amount == 0) {
        outcome = ForLog(game) + " nothing to credit, balance " + std::to_string(device.balance);
    }
    const bool credit = refusal.empty() && amount != 0;
    // The new wheel end must be set before the credit is posted, because `answerFor` reads it from
    // `device` when the answer is built; set later, the answer would carry the old time.
    if (credit && game == kWheelGame) {
        device.wheelEnd = NextWheelEnd(now);
        m_ledger.SetWheelEnd(tx, id, device.wheelEnd);
    }
    const auto answerFor = [&](int64_t balance) {
        return WriteUploadRespond(true, balance, now.ToString(), device.wheelEnd.ToString());
    };
    std::string answer;
    if (credit) {
        // A credited run's answer is kept in its ledger row; one that credits nothing has a row
        // of its own among the runs.
        device.balance = m_ledger.Post(tx, id, game, amount, now, run, [&](int64_t balance) {
            // Keeps the text for the return below and hands the same text to Post, so what is
            // stored is what the client receives.
            return answer = answerFor(balance);
        });
        // Without a run id, the answer is built from the balance that Post returned, ready for
        // SaveUpload.
        if (run.empty()) answer = answerFor(device.balance);
        outcome = ForLog(game) + " credited " + std::to_string(amount) + ", balance " +
                  std::to_string(device.balance);
    } else {
        answer = answerFor(device.balance);
    }
    // An answer without a run id is saved for the time rule. With one, a credited run is already
    // covered by Post, and SaveRun keeps the rest, so a copy of a refused run gets the same answer
    // even if it would be accepted by then.
    if (run.empty()) {
        m_ledger.SaveUpload(tx, id, game, amount, now, answer);
    } else if (!credit) {
        m_ledger.SaveRun(tx, id, run, now, answer);
    }
    return answer;
}

// Once an hour is plenty for a bound counted in days. The hour is marked only once the drop is
// committed, and one caller at a time drops, in a write of its own after its upload's.
void RequestHandler::ForgetOldRuns(DateTime now) {
    {
        std::lock_guard lock(m_runsMutex);
        // Returns at once, without waiting, if another caller is dropping or the last drop was
        // under an hour ago. A clock that has gone back does not hold up the next drop.
        if (m_forgetting || (m_runsForgotten && now >= *m_runsForgotten &&
                             (now - *m_runsForgotten).TotalHours() < 1))
            return;
        m_forgetting = true;
    }
    // Answers are kept for at least 7 days: a setting of 2 gives 7, a setting of 30 stays 30.
    const double days = std::max(m_options.runKeepDays, 7.0);
    int64_t dropped = 0;
    bool done = false;
    try {
        dropped = m_ledger.Write([&](Ledger::Transaction& tx) {
            return m_ledger.ForgetRunsBefore(tx, now - TimeSpan::FromDays(days));
        });
        done = true;
    } catch (const LedgerError& e) {
        // `done` stays false, so the hour is not marked and a later upload with a run id tries
        // again.
        Log::Error(std::string("old run answers not dropped, tried again later: ") + e.what());
    }
    {
        std::lock_guard lock(m_runsMutex);
        m_forgetting = false;
        if (done) m_runsForgotten = now;
    }
    if (dropped > 0)
        Log::Info("forgot the answers of " + std::to_string(dropped) + " runs older than " +
                  std::to_string(static_cast<int>(days)) + " days");
}

std::optional<std::string> RequestHandler::GetBlock(const std::string& id, DateTime now,
                                                    std::string& outcome, bool mayWait) {
    std::optional<Device> device;
    {
        auto tx = m_ledger.Peek();
        device = m_ledger.FindDevice(tx, id);
    }
    if (!device) {
        if (!mayWait) return std::nullopt;
        // Ensure looks for the device again inside the write, so one created since the read above
        // is found and not created twice.
        device = m_ledger.Write([&](Ledger::Transaction& tx) { return Ensure(tx, id, now); });
    }
    outcome = device->blocked ? "blocked" : "not blocked";
    return WriteMackStates(device->blocked);
}

std::string RequestHandler::Redeem(const RequestData& data, const std::string& id, DateTime now,
                                   std::string& outcome) {
    return m_ledger.Write(
        [&](Ledger::Transaction& tx) { return Redeem(tx, data, id, now, outcome); });
}

std::string RequestHandler::Redeem(Ledger::Transaction& tx, const RequestData& data,
                                   const std::string& id, DateTime now, std::string& outcome) {
    // `package` holds the pack's worth in cash, not its number.
    const auto pack = Config()->FindPackByCash(data.package);
    Device device = Ensure(tx, id, now);
    std::string refusal;
    // The first reason that applies is the one logged. The order matters: `pack` must be known to
    // exist before its coins are read, and the last redemption is looked up only when all else has
    // passed.
    if (device.blocked) {
        refusal = "device blocked";
    } else if (!pack) {
        refusal = "no pack worth " + std::to_string(data.package);
    } else if (CharacterCount(data.number) != 10) {
        refusal = "the number is not 10 characters";
    } else if (device.balance < pack->coins) {
        refusal = "needs " + std::to_string(pack->coins) + " coins";
    } else if (auto last = m_ledger.LastRedemption(tx, id);
               last && (now - *last).TotalHours() < m_options.redeemPeriodHours) {
        // With a period of 24 hours, a redemption at 10:00 blocks the next until 10:00 the
        // following day.
        refusal = "already redeemed at " + last->ToString();
    }
    if (refusal.empty()) {
        const std::string source = std::string(kRedeemGamePrefix) + std::to_string(pack->number);
        // The price is posted as a negative amount: 5200 coins less a pack of 5000 leave 200. The
        // redemption record is added in the same transaction, so coins are not taken without it.
        device.balance = m_ledger.Post(tx, id, source, -int64_t{pack->coins}, now);
        m_ledger.AddRedemption(tx, id, pack->cash, pack->coins, data.number, now);
        outcome = "redeemed " + source + " for " + std::to_string(pack->coins) +
                  " coins, balance " + std::to_string(device.balance);
    } else {
        outcome = "refused (" + refusal + "), balance " + std::to_string(device.balance);
    }
    // Unlike an upload, a refused redemption is answered with success false.
    return WriteUploadRespond(refusal.empty(), device.balance, now.ToString(),
                              device.wheelEnd.ToString());
}

std::string RequestHandler::ReduceTime(const std::string& id, DateTime now, std::string& outcome) {
    return m_ledger.Write(
        [&](Ledger::Transaction& tx) { return ReduceTime(tx, id, now, outcome); });
}

std::string RequestHandler::ReduceTime(Ledger::Transaction& tx, const std::string& id, DateTime now,
                                       std::string& outcome) {
    const int64_t allowed = WaitShorteningsAllowed();
    Device device = Ensure(tx, id, now);
    std::optional<WaitAllowance> allowance = m_ledger.FindWaitAllowance(tx, id);
    // A device without an allowance has not signed in yet and counts as having none left.
    const bool spent = !allowance || allowance->used >= allowed;
    if (device.wheelEnd > now && !spent) {
        // The wheel's due time never moves behind the present: at 12:00, a wheel due at 12:05 and
        // shortened by 10 minutes becomes due at 12:00, not 11:55.
        device.wheelEnd =
            std::max(device.wheelEnd - TimeSpan::FromMinutes(m_options.timeReductionMinutes), now);
        m_ledger.SetWheelEnd(tx, id, device.wheelEnd);
        // Only a call that shortened a wait is counted; one made when the wheel is already due
        // costs nothing.
        ++allowance->used;
        m_ledger.SetWaitAllowance(tx, id, *allowance);
    }
    // `spent` was set before this call's own use, so the call that takes the last shortening does
    // not report that none was left.
    outcome = (device.wheelEnd > now && spent ? "no wait-shortening left, " : "") +
              std::string("wheel due at ") + device.wheelEnd.ToString();
    return WriteDataAnswer(id, device.balance, device.name, now.ToString(),
                           device.wheelEnd.ToString());
}

}  // namespace ah::gameserver
