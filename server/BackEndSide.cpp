/*
 * Talks to the game server. Each call fills a record with the device id, seals its JSON, posts it
 * and, when its routine resumes, opens the answer and applies it to the coin balance, the server
 * clock or the current scene's panels. Coin uploads are first written to an outbox and stay there
 * until an answer reports success, so they are resent after a failure and after a restart. A
 * separate list holds the uploads the player is waiting for; it steers the overlay and the closing
 * panels, and emptying it cancels no send. OnCreated has to run first, because it reads the id
 * that requests carry.
 */
#include "server/BackEndSide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "ads/FacebookSdkManager.h"
#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "core/TempData.h"
#include "core/Timer.h"
#include "platform/crypto/envelope.h"
#include "platform/device/app_services.h"
#include "platform/device/mac_address.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/net/http_client.h"
#include "platform/store/preference_store.h"
#include "platform/time/date_time.h"
#include "rewards/ManageDailySpinner.h"
#include "rewards/ShowAdsToDecreseTimemanagment.h"
#include "screens/UiManager.h"

using ah::Log;

namespace {

// What a system reports, without colons, when it hides the real address.
constexpr std::string_view kPlaceholderId = "020000000000";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The loading overlay's child that the content binds to Continue_Btn.
constexpr std::string_view kContinueButton = "LoadingContinueButton";

using Panel = ah::Ref<ah::SceneObject> UiManager::*;

// Looks the controller up on every call instead of keeping it, because routines resume after a
// network wait and another scene may be loaded by then. No controller gives a warning with the
// panel's name; a controller whose panel field is empty is passed over silently.
void ShowPanel(Panel panel, const char* name, bool shown) {
    UiManager* ui = UiManager::OfScene();
    if (!ui) {
        Log::Warning(std::string("No screen controller on \"Canvas\": ") + name + " not " +
                     (shown ? "shown" : "hidden"));
        return;
    }
    if (ah::SceneObject* p = (ui->*panel).Get()) p->SetActive(shown);
}

// Expands to two arguments, the member pointer and its name as text, so the name in ShowPanel's
// warning cannot drift from the field used.
#define AH_PANEL(field) &UiManager::field, #field

// The label has to bring its own opening color tag, since only the closing one is added after the
// body.
void LogAnswer(const std::string& label, const std::string& body, const std::string& final,
               const std::string& plaintext) {
    Log::Info(label + body + "</color>");
    Log::Info("<color=Green>final = " + final + "</color>");
    Log::Info("<color=Green>decrypted = " + plaintext + "</color>");
}

// Turns a missing or malformed date into a RecordError, the same type an unreadable answer raises,
// so callers can treat both alike.
ah::DateTime ParseServerDate(const std::string& text, const char* field) {
    auto d = ah::DateTime::Parse(text);
    if (!d)
        throw RecordError(std::string("The answer's \"") + field + "\" (\"" + text +
                          "\") is not an en-US date");
    return *d;
}

void LogClock() {
    Log::Info("C = " + Timer::CurrantTime.ToString());
    Log::Info("T = " + Timer::TargetTime.ToString());
}

// The dates are static members of Timer, so they can be stored before this call even when no
// instance exists; only the countdown needs a live one.
void StartClock() {
    if (Timer* t = Timer::Inst.Get())
        t->StartTimer();
    else
        Log::Warning("No server clock (Timer) is alive: the countdown does not run");
}

// The run is sane when it collected no more coins than the games created.
bool RunFlag() {
    return TempData::HowMuchCreated_Data_c >= Actionmanagment::gm_c;
}

// Adds in 64 bits and clamps, because int overflow is undefined behaviour: 2147483647 + 1 gives
// 2147483647, not a negative amount.
int SaturatingSum(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

}  // namespace

// --- device id ------------------------------------------------------------------------------

void BackEndSide::OnCreated() {
    // The first instance stays in charge. A later one marks its own object for destruction but
    // still runs on through this method, so the instance check further down is what keeps it from
    // sending the outbox a second time.
    if (inst && inst.Get() != this)
        ah::Destroy(&Object());
    else
        inst = this;
    ah::KeepAcrossScenes(&Object());

    const std::string address = ah::MacAddress::Read();
    Log::Info("Old Mac= " + address);
    MakeAdd = address;
    std::erase(MakeAdd, ':');
    Log::Info("New Mac= " + MakeAdd);
    // Nothing is blocked: the calls still go out with this id.
    if (MakeAdd == kPlaceholderId) ShowPanel(AH_PANEL(Somethingwentwrong_Panel), true);

    // What an earlier process left unanswered (a crash, a kill, a quit during "Loading").
    if (inst.Get() != this) return;
    const std::vector<PendingUpload> pending = UploadOutbox::Pending();
    if (!pending.empty())
        Log::Info("Sending again " + std::to_string(pending.size()) +
                  " coin upload(s) left unanswered before");
    // Each upload gets its own routine and they run side by side. With shown set to false and no
    // entry in m_waiting, they raise no overlay and end without a panel.
    for (const PendingUpload& upload : pending) StartRoutine(UploadRoutine(upload, false));
}

// --- the cipher -----------------------------------------------------------------------------

std::string BackEndSide::EncryptStringToBytes_Aes(const std::string& plainText) const {
    // A bad key throws std::runtime_error rather than RecordError. The resend loops catch only
    // RecordError, so a setup mistake is not retried as if the server had sent a damaged answer.
    if (!ah::crypto::IsValidProtocolKey(ProtocolKey))
        throw std::runtime_error(
            "The protocol key is not set up (16 uppercase hexadecimal characters are needed)");
    return ah::crypto::Seal(plainText, ProtocolKey);
}

// Undoes the sealing in reverse order: Base64 first, then AES, then the optional byte-order mark.
// Failures caused by the text itself raise RecordError, which the resend loops turn into another
// attempt.
std::string BackEndSide::DecryptStringFromBytes_Aes(const std::string& someString) const {
    if (!ah::crypto::IsValidProtocolKey(ProtocolKey))
        throw std::runtime_error(
            "The protocol key is not set up (16 uppercase hexadecimal characters are needed)");
    const auto cipher = ah::crypto::Base64Decode(someString);
    if (!cipher) throw RecordError("The answer's \"final\" is not Base64");
    auto plain = ah::crypto::AesDecrypt(*cipher, ProtocolKey);
    if (!plain)
        throw RecordError("The answer's \"final\" does not decrypt (wrong key or damaged text)");
    // The mark has to go before the text reaches a JSON parser, which would meet three stray bytes
    // ahead of the opening brace. A plaintext shorter than three bytes simply does not match.
    if (std::string_view(*plain).substr(0, kBom.size()) == kBom) plain->erase(0, kBom.size());
    return *plain;
}

Data BackEndSide::Request() const {
    Data d;
    d.mac = MakeAdd;
    return d;
}

// Two layers of JSON: the record is serialised and encrypted, and that Base64 text becomes the
// single field "final" of the outer object. Open takes the layers off again.
std::string BackEndSide::SealRecord(const Data& record) const {
    E_Data envelope;
    envelope.final = EncryptStringToBytes_Aes(record.ToJson());
    return envelope.ToJson();
}

// Api already ends with "/", so a path such as "login/" is given without a leading one. The caller
// must co_await the returned request before reading its error or body.
ah::HttpRequestPtr BackEndSide::Send(const std::string& path, const std::string& logLabel,
                                     const Data& record) const {
    const std::string envelope = SealRecord(record);
    Log::Info(logLabel + envelope);
    return ah::HttpClient::Post(Api + path, envelope, {{"Content-Type", "application/json"}});
}

BackEndSide::Opened BackEndSide::Open(const std::string& body) const {
    Opened opened;
    opened.final = E_Data::FromJson(body).final;
    opened.plaintext = DecryptStringFromBytes_Aes(opened.final);
    return opened;
}

// Use opened and answer only after true: when decryption works but the record does not parse,
// opened is already filled while answer is not. Exceptions other than RecordError pass through to
// the routine.
template <class Answer>
bool BackEndSide::OpenOrResend(const std::string& body, const char* call, Opened& opened,
                               Answer& answer) const {
    try {
        opened = Open(body);
        answer = Answer::FromJson(opened.plaintext);
        return true;
    } catch (const RecordError& e) {
        // Garbage, or another key: a failed request like any other, sent again after the wait.
        Log::Error(std::string("The ") + call +
                   "'s answer cannot be read, it is sent again: " + e.what());
        return false;
    }
}

// --- the calls ------------------------------------------------------------------------------

void BackEndSide::Login() {
    StartRoutine(LoginRoutine());
}

void BackEndSide::Set_Coins(std::string name, int Coins) {
    PendingUpload upload;
    upload.name = std::move(name);
    upload.Coins = Coins;
    StartUpload(std::move(upload));
}

void BackEndSide::Set_Coins_AndReward(std::string name, int Coins, int reward, bool ReloadLevel) {
    PendingUpload upload;
    upload.withReward = true;
    upload.name = std::move(name);
    upload.Coins = Coins;
    upload.reward = reward;
    upload.ReloadLevel = ReloadLevel;
    StartUpload(std::move(upload));
}

// Common path of both upload kinds. The run id made here identifies the upload in the outbox, in
// m_waiting and in every resend, so it must not be renewed between attempts. The flag is captured
// now because the run counters will belong to another run later.
void BackEndSide::StartUpload(PendingUpload upload) {
    upload.run = UploadOutbox::NewRunId();
    upload.flag = RunFlag();
    // Written before the first send: whatever happens next, the next start sends it again.
    UploadOutbox::Add(upload);
    // Only the first waiting upload starts the clock; later ones join it. With uploads begun at
    // 100 s and 104 s, Continue is offered from 110 s, not 114 s.
    if (m_waiting.empty()) m_waitingSince = ah::Time::UnscaledNow();
    // A wheel prize is paid in the hub; every other upload ends a run in a game scene.
    m_waiting.push_back({upload.run, !upload.withReward || upload.ReloadLevel});
    StartRoutine(UploadRoutine(std::move(upload), true));
}

bool BackEndSide::Waiting(const std::string& run) const {
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [&](const Waiter& w) { return w.run == run; });
}

// The start time is reset only when nobody is left waiting, so finishing one of two uploads does
// not restart the delay before Continue. An unknown run id changes nothing.
void BackEndSide::StopWaiting(const std::string& run) {
    std::erase_if(m_waiting, [&](const Waiter& w) { return w.run == run; });
    if (m_waiting.empty()) m_waitingSince = -1;
}

double BackEndSide::RetryDelay(int failures) {
    // Its own source, seeded by the system: hubs that lost the server together must not come
    // back together, and the games' seeded sequence must not depend on the network.
    static std::mt19937 jitter(std::random_device{}());
    // ldexp(1.0, n) is 2 to the power n, and the clamp keeps n between 0 and 6. For 3 failures the
    // base is 8 s and the result lies between 6.4 and 9.6 s; for 6 the base of 64 is cut to 60 and
    // the result lies between 48 and 60 s.
    const double base = std::min(60.0, std::ldexp(1.0, std::clamp(failures, 0, 6)));
    return std::min(60.0, base * std::uniform_real_distribution<double>(0.8, 1.2)(jitter));
}

void BackEndSide::Continue_Btn() {
    // Must be worked out before the list is cleared below. One run-ending upload among several is
    // enough to ask for the run-over panel.
    const bool over = std::any_of(m_waiting.begin(), m_waiting.end(),
                                  [](const Waiter& w) { return w.showsOverPanel; });
    if (!m_waiting.empty())
        Log::Info("Continue: " + std::to_string(m_waiting.size()) +
                  " coin upload(s) stay queued and are sent in the background");
    // This is what sends the uploads to the background: their routines find no entry at the next
    // check, stop raising the overlay and finish without opening a panel. The outbox entries stay
    // until success.
    m_waiting.clear();
    m_waitingSince = -1;
    ShowPanel(AH_PANEL(Lodding_Panel), false);
    // When only a wheel prize was waiting there is no run to close, so hiding the overlay is
    // enough.
    if (!over) return;
    if (UiManager* ui = UiManager::OfScene())
        ui->ReloadGameAfterUploadScore();
    else
        Log::Warning("No screen controller on \"Canvas\": the run-over panel is not shown");
}

// Shows or hides the overlay's Continue button. m_offered keeps this running for one more pass
// after the last upload is through or let go, so that a button still shown is switched off before
// the early return takes over.
void BackEndSide::OnFrame() {
    // Nothing to offer or to take back: no search for the canvas in every frame of a game.
    if (inst.Get() != this || (m_waiting.empty() && !m_offered)) return;
    UiManager* ui = UiManager::OfScene();
    ah::SceneObject* loading = ui ? ui->Lodding_Panel.Get() : nullptr;
    ah::SceneObject* button = loading ? loading->FindChild(kContinueButton) : nullptr;
    if (!button) {
        m_offered = false;  // a scene without one shows none
        return;
    }
    // All three conditions are needed: other calls raise the same overlay with no upload waiting,
    // and those must not offer Continue.
    const bool offer = loading->ActiveSelf() && !m_waiting.empty() &&
                       ah::Time::UnscaledNow() - m_waitingSince >= kContinueAfterSeconds;
    if (button->ActiveSelf() != offer) button->SetActive(offer);
    m_offered = offer;
}

void BackEndSide::CheckMake() {
    StartRoutine(CheckMakeRoutine());
}

void BackEndSide::Buy_Pack(std::string /*UserName*/, std::string Number, int WhichPack) {
    // The name sent is always the profile's, whatever was typed in the form.
    StartRoutine(BuyPackRoutine(std::move(Number), WhichPack));
}

void BackEndSide::TargetTimeDecrese() {
    StartRoutine(TargetTimeDecreseRoutine());
}

// Makes a single attempt; a network error is logged and ends the routine, leaving balance and
// clock unchanged.
ah::StepRoutine BackEndSide::LoginRoutine() {
    Data request = Request();
    request.name = FacebookSdkManager::Username;
    Log::Info("login = " + request.ToJson());
    ah::HttpRequestPtr http = Send("login/", "login = ", request);
    co_await http;

    if (http->HasError()) {
        Log::Error(http->Error());
        co_return;
    }
    ShowPanel(AH_PANEL(Lodding_Panel), false);
    const Opened opened = Open(http->Body());
    const Data answer = Data::FromJson(opened.plaintext);
    LogAnswer("<color=Green>Login = ", http->Body(), opened.final, opened.plaintext);

    // In answers junkdata is the balance to store, whereas in an upload request the same field
    // carries the coins being sent.
    MainGameManager::SetCoins_Counter(answer.junkdata);
    // Both dates are read before either is stored, so a bad one leaves the clock as it was.
    const ah::DateTime current = ParseServerDate(answer.time, "time");
    const ah::DateTime target = ParseServerDate(answer.endtime, "endtime");
    Timer::CurrantTime = current;
    Timer::TargetTime = target;
    LogClock();
    StartClock();
    if (ShowAdsToDecreseTimemanagment::dayCheck())
        ah::PreferenceStore::SetString(PrefKeys::UserAdsSpinner,
                                       ah::PreferenceStore::GetString(PrefKeys::GetSpinnerCounter));
}

// Every continue in the loop counts as one more failure and leads to a longer wait before the next
// send. There is no limit on attempts; the loop ends only with a readable answer that reports
// success.
ah::StepRoutine BackEndSide::UploadRoutine(PendingUpload upload, bool shown) {
    const bool withReward = upload.withReward;
    // With 120 coins and a reward of 50, 170 is sent as one amount, and the reward panel later
    // shows the same 170.
    const int amount = withReward ? SaturatingSum(upload.Coins, upload.reward) : upload.Coins;
    for (int failures = 0;; ++failures) {
        if (failures > 0) {
            // Unscaled: a slowed or paused game must not hold the coins back.
            const double until = ah::Time::UnscaledNow() + RetryDelay(failures - 1);
            while (ah::Time::UnscaledNow() < until) co_await ah::NextFrame();
        }
        // Asked anew for each attempt, because the player may have pressed Continue during the
        // wait; a resend then must not bring the overlay back over the game.
        const bool waited = shown && Waiting(upload.run);
        if (waited) ShowPanel(AH_PANEL(Lodding_Panel), true);
        Data request = Request();
        request.game = upload.name;
        request.junkdata = amount;
        request.ver = ah::AppServices::Version();
        // The run counters describe this run only while its player is still waiting for it.
        request.flag = waited ? RunFlag() : upload.flag;
        // The same id goes out with every attempt, so a repeat can be recognised as the upload
        // already made.
        request.run = upload.run;
        ah::HttpRequestPtr http = Send("playGame/", "SetCoins = ", request);
        co_await http;

        if (!withReward) Log::Info("<color=green>Setdata  = " + http->Body() + "</color>");
        if (http->HasError()) {
            if (withReward)
                Log::Info(http->Error());
            else
                Log::Error(http->Error());
            continue;
        }
        if (withReward) {
            Log::Error("SetData & Reward = " + http->Body());
        } else {
            Log::Info("Form upload complete!");
            Log::Info(http->Body());
        }
        Opened opened;
        UploadRespond answer;
        if (!OpenOrResend(http->Body(), "upload", opened, answer)) continue;
        LogAnswer("<color=Green>Set Coins  = ", http->Body(), opened.final, opened.plaintext);

        // A plain upload stores the balance from any readable answer, even one without success; a
        // reward upload does so only after the success test below.
        if (!withReward) MainGameManager::SetCoins_Counter(answer.junkdata);
        // Of the uploads, only the wheel's touches the clock. This happens before the success
        // test, so it can run again on a later attempt.
        if (withReward && upload.name == "RPL_Spinner") {
            try {
                const ah::DateTime current = ParseServerDate(answer.time, "time");
                const ah::DateTime target = ParseServerDate(answer.endtime, "endtime");
                // A resend may be answered with the first answer, made when the prize was paid:
                // its time is old, and the clock never goes back for it.
                if (current > Timer::CurrantTime) Timer::CurrantTime = current;
                Timer::TargetTime = target;
                LogClock();
                StartClock();
            } catch (const RecordError& e) {
                // The prize may be paid all the same: the clock stays, the answer still counts.
                Log::Error(e.what());
            }
        }
        if (!answer.success) continue;
        if (withReward) MainGameManager::SetCoins_Counter(answer.junkdata);
        // Removed only now that success is confirmed, and before asking whether the player still
        // waits, because a background upload is finished as well.
        UploadOutbox::Remove(upload.run);
        if (!Waiting(upload.run)) co_return;  // sent again at start, or the player went on
        StopWaiting(upload.run);
        ShowPanel(AH_PANEL(Lodding_Panel), false);
        UiManager* ui = UiManager::OfScene();
        if (!ui)
            Log::Warning(
                withReward ? "No screen controller on \"Canvas\": the reward panel is not shown"
                           : "No screen controller on \"Canvas\": the run-over panel is not shown");
        else if (withReward)
            ui->GetCoins_Reward("Get Reward", amount, upload.ReloadLevel);
        else
            ui->ReloadGameAfterUploadScore();
        co_return;
    }
}

// Repeats with the same growing delays as an upload, but nothing is queued: a restart forgets the
// check. It adds no entry to m_waiting either, so it does not by itself bring up the Continue
// button.
ah::StepRoutine BackEndSide::CheckMakeRoutine() {
    for (int failures = 0;; ++failures) {
        if (failures > 0) {
            const double until = ah::Time::UnscaledNow() + RetryDelay(failures - 1);
            while (ah::Time::UnscaledNow() < until) co_await ah::NextFrame();
        }
        ShowPanel(AH_PANEL(Lodding_Panel), true);
        ah::HttpRequestPtr http = Send("getBlock/", "block = ", Request());
        co_await http;

        if (http->HasError()) {
            Log::Error(http->Error());
            continue;
        }
        Opened opened;
        MackStates answer;
        if (!OpenOrResend(http->Body(), "device check", opened, answer)) continue;
        ShowPanel(AH_PANEL(Lodding_Panel), false);
        LogAnswer("<color=Green>CheckMac = ", http->Body(), opened.final, opened.plaintext);

        if (answer.block)
            ShowPanel(AH_PANEL(Block_panel), true);
        else
            ShowPanel(AH_PANEL(PaytmDetaile_Panel), true);
        co_return;
    }
}

// Sent once and never repeated by itself: unlike an upload, the request is given no run id by
// which a second copy could be told from a new redemption.
ah::StepRoutine BackEndSide::BuyPackRoutine(std::string Number, int WhichPack) {
    ShowPanel(AH_PANEL(Lodding_Panel), true);
    Data request = Request();
    request.name = FacebookSdkManager::Username;
    request.number = Number;
    request.package = WhichPack;
    request.ver = ah::AppServices::Version();
    ah::HttpRequestPtr http = Send("redeem/", "login = ", request);
    co_await http;

    if (http->HasError()) {
        Log::Info(http->Error());
        co_return;
    }
    Log::Info("Form upload complete!");
    const Opened opened = Open(http->Body());
    const UploadRespond answer = UploadRespond::FromJson(opened.plaintext);
    LogAnswer("<color=Green>Buy  = ", http->Body(), opened.final, opened.plaintext);

    // A refusal returns before PlayDate is written, so it does not start the 24-hour limit, and
    // the stored balance stays as it was.
    if (!answer.success) {
        ShowPanel(AH_PANEL(FailedTransuction_Panel), true);
        co_return;
    }
    MainGameManager::SetCoins_Counter(answer.junkdata);
    ShowPanel(AH_PANEL(Lodding_Panel), false);
    ShowPanel(AH_PANEL(SuccefullyComplete_Panel), true);
    ShowPanel(AH_PANEL(PaytmDetaile_Panel), false);
    // The wallet screen reads this back to allow one redemption per 24 hours.
    ah::PreferenceStore::SetString(PrefKeys::PlayDate, ah::DateTime::Now().ToString());
}

ah::StepRoutine BackEndSide::TargetTimeDecreseRoutine() {
    ShowPanel(AH_PANEL(Lodding_Panel), true);
    ah::HttpRequestPtr http = Send("time/", "time = ", Request());
    co_await http;

    if (http->HasError()) {
        Log::Error(http->Error());
        co_return;
    }
    const Opened opened = Open(http->Body());
    const Data answer = Data::FromJson(opened.plaintext);
    LogAnswer("<color=Green>time = ", http->Body(), opened.final, opened.plaintext);

    // Only the target moves; the current server time keeps running from its last value. The date
    // is parsed before the assignment, so a bad one leaves the old target in place.
    Timer::TargetTime = ParseServerDate(answer.endtime, "endtime");
    StartClock();
    // The wheel may not exist in the scene that is loaded when the answer arrives, so the instance
    // and both of its references are checked; the new target counts regardless.
    if (ManageDailySpinner* spinner = ManageDailySpinner::inst.Get()) {
        if (ah::SceneObject* panel = spinner->Ads_Panel.Get()) panel->SetActive(false);
        if (ah::Button* spin = spinner->Spin_btn.Get()) spin->SetInteractable(true);
    }
    LogClock();
    ShowPanel(AH_PANEL(Lodding_Panel), false);
}
