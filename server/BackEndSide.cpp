#include "server/BackEndSide.h"

#include <algorithm>
#include <limits>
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

using Panel = ah::Ref<ah::SceneObject> UiManager::*;

// The controller of the scene loaded right now; scenes change between a request and its answer.
UiManager* Ui() {
    ah::SceneObject* canvas = ah::Find("Canvas");
    return canvas ? canvas->GetComponent<UiManager>() : nullptr;
}

void ShowPanel(Panel panel, const char* name, bool shown) {
    UiManager* ui = Ui();
    if (!ui) {
        Log::Warning(std::string("No screen controller on \"Canvas\": ") + name + " not " +
                     (shown ? "shown" : "hidden"));
        return;
    }
    if (ah::SceneObject* p = (ui->*panel).Get()) p->SetActive(shown);
}

#define AH_PANEL(field) &UiManager::field, #field

void LogAnswer(const std::string& label, const std::string& body, const std::string& final,
               const std::string& plaintext) {
    Log::Info(label + body + "</color>");
    Log::Info("<color=Green>final = " + final + "</color>");
    Log::Info("<color=Green>decrypted = " + plaintext + "</color>");
}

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

int SaturatingSum(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

}  // namespace

// --- device id ------------------------------------------------------------------------------

void BackEndSide::OnCreated() {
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
}

// --- the cipher -----------------------------------------------------------------------------

std::string BackEndSide::EncryptStringToBytes_Aes(const std::string& plainText) const {
    if (!ah::crypto::IsValidProtocolKey(ProtocolKey))
        throw std::runtime_error(
            "The protocol key is not set up (16 uppercase hexadecimal characters are needed)");
    return ah::crypto::Seal(plainText, ProtocolKey);
}

std::string BackEndSide::DecryptStringFromBytes_Aes(const std::string& someString) const {
    if (!ah::crypto::IsValidProtocolKey(ProtocolKey))
        throw std::runtime_error(
            "The protocol key is not set up (16 uppercase hexadecimal characters are needed)");
    const auto cipher = ah::crypto::Base64Decode(someString);
    if (!cipher) throw RecordError("The answer's \"final\" is not Base64");
    auto plain = ah::crypto::AesDecrypt(*cipher, ProtocolKey);
    if (!plain)
        throw RecordError("The answer's \"final\" does not decrypt (wrong key or damaged text)");
    if (std::string_view(*plain).substr(0, kBom.size()) == kBom) plain->erase(0, kBom.size());
    return *plain;
}

Data BackEndSide::Request() const {
    Data d;
    d.mac = MakeAdd;
    return d;
}

std::string BackEndSide::SealRecord(const Data& record) const {
    E_Data envelope;
    envelope.final = EncryptStringToBytes_Aes(record.ToJson());
    return envelope.ToJson();
}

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

// --- the calls ------------------------------------------------------------------------------

void BackEndSide::Login() {
    StartRoutine(LoginRoutine());
}

void BackEndSide::Set_Coins(std::string name, int Coins) {
    StartRoutine(SetCoinsRoutine(std::move(name), Coins));
}

void BackEndSide::Set_Coins_AndReward(std::string name, int Coins, int reward, bool ReloadLevel) {
    StartRoutine(SetCoinsAndRewardRoutine(std::move(name), Coins, reward, ReloadLevel));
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

ah::StepRoutine BackEndSide::SetCoinsRoutine(std::string name, int Coins) {
    ShowPanel(AH_PANEL(Lodding_Panel), true);
    Data request = Request();
    request.game = name;
    request.junkdata = Coins;
    request.ver = ah::AppServices::Version();
    request.flag = RunFlag();
    ah::HttpRequestPtr http = Send("playGame/", "SetCoins = ", request);
    co_await http;

    Log::Info("<color=green>Setdata  = " + http->Body() + "</color>");
    if (http->HasError()) {
        Log::Error(http->Error());
        Set_Coins(name, Coins);
        co_return;
    }
    Log::Info("Form upload complete!");
    Log::Info(http->Body());
    const Opened opened = Open(http->Body());
    const UploadRespond answer = UploadRespond::FromJson(opened.plaintext);
    LogAnswer("<color=Green>Set Coins  = ", http->Body(), opened.final, opened.plaintext);

    MainGameManager::SetCoins_Counter(answer.junkdata);
    if (!answer.success) {
        Set_Coins(name, Coins);
        co_return;
    }
    ShowPanel(AH_PANEL(Lodding_Panel), false);
    if (UiManager* ui = Ui())
        ui->ReloadGameAfterUploadScore();
    else
        Log::Warning("No screen controller on \"Canvas\": the run-over panel is not shown");
}

ah::StepRoutine BackEndSide::SetCoinsAndRewardRoutine(std::string name, int Coins, int reward,
                                                      bool ReloadLevel) {
    ShowPanel(AH_PANEL(Lodding_Panel), true);
    Data request = Request();
    request.game = name;
    request.junkdata = SaturatingSum(Coins, reward);
    request.ver = ah::AppServices::Version();
    request.flag = RunFlag();
    ah::HttpRequestPtr http = Send("playGame/", "SetCoins = ", request);
    co_await http;

    if (http->HasError()) {
        Log::Info(http->Error());
        Set_Coins_AndReward(name, Coins, reward, ReloadLevel);
        co_return;
    }
    Log::Error("SetData & Reward = " + http->Body());
    const Opened opened = Open(http->Body());
    const UploadRespond answer = UploadRespond::FromJson(opened.plaintext);
    LogAnswer("<color=Green>Set Coins  = ", http->Body(), opened.final, opened.plaintext);

    if (name == "RPL_Spinner") {
        const ah::DateTime current = ParseServerDate(answer.time, "time");
        const ah::DateTime target = ParseServerDate(answer.endtime, "endtime");
        Timer::CurrantTime = current;
        Timer::TargetTime = target;
        LogClock();
        StartClock();
    }
    if (!answer.success) {
        Set_Coins_AndReward(name, Coins, reward, ReloadLevel);
        co_return;
    }
    MainGameManager::SetCoins_Counter(answer.junkdata);
    ShowPanel(AH_PANEL(Lodding_Panel), false);
    if (UiManager* ui = Ui())
        ui->GetCoins_Reward("Get Reward", SaturatingSum(Coins, reward), ReloadLevel);
    else
        Log::Warning("No screen controller on \"Canvas\": the reward panel is not shown");
}

ah::StepRoutine BackEndSide::CheckMakeRoutine() {
    ShowPanel(AH_PANEL(Lodding_Panel), true);
    ah::HttpRequestPtr http = Send("getBlock/", "block = ", Request());
    co_await http;

    if (http->HasError()) {
        CheckMake();
        Log::Error(http->Error());
        co_return;
    }
    ShowPanel(AH_PANEL(Lodding_Panel), false);
    const Opened opened = Open(http->Body());
    const MackStates answer = MackStates::FromJson(opened.plaintext);
    LogAnswer("<color=Green>CheckMac = ", http->Body(), opened.final, opened.plaintext);

    if (answer.block)
        ShowPanel(AH_PANEL(Block_panel), true);
    else
        ShowPanel(AH_PANEL(PaytmDetaile_Panel), true);
}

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

    Timer::TargetTime = ParseServerDate(answer.endtime, "endtime");
    StartClock();
    if (ManageDailySpinner* spinner = ManageDailySpinner::inst.Get()) {
        if (ah::SceneObject* panel = spinner->Ads_Panel.Get()) panel->SetActive(false);
        if (ah::Button* spin = spinner->Spin_btn.Get()) spin->SetInteractable(true);
    }
    LogClock();
    ShowPanel(AH_PANEL(Lodding_Panel), false);
}
