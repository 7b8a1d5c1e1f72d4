/*
 * Fetches the remote configuration through a routine started with the hub, copies its pairs into
 * the preference store and applies them from there. ApplyStoredValues reads the store and not the
 * reply, so a failed fetch can still run on values saved earlier. That fixes the order: store
 * first, then apply. Two static flags outlive the component and keep the fetch and the update
 * prompt from repeating within a process.
 */
#include "server/GetDataFromeJson.h"

#include <charconv>

#include "ads/AdmobManger.h"
#include "ads/FacebookAdsManager.h"
#include "ads/FacebookSdkManager.h"
#include "ads/VidoraAdsManager.h"
#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "platform/device/app_services.h"
#include "platform/engine/log.h"
#include "platform/net/http_client.h"
#include "platform/store/preference_store.h"
#include "screens/UiManager.h"
#include "server/RootObjectAPIJsonResponse.h"

using ah::Log;
using ah::PreferenceStore;

namespace {

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

// Shortest text that reads back as the same float.
std::string FloatText(float f) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range up to end.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

void GetDataFromeJson::OnStarted() {
    Log::Info(std::string("DataAlredyGet = ") + TrueFalse(DataAlredyGet));
    // With the flag already set, neither the fetch nor ApplyStoredValues runs again; only the coin
    // text below is refreshed.
    if (!DataAlredyGet) {
        if (ah::SceneObject* cover = Loding_Panel.Get()) cover->SetActive(true);
        StartRoutine(FetchRoutine());
    }
    // This does not wait for the routine: the balance comes from the game manager and not from the
    // configuration.
    UiManager* ui = UiManager::OfScene();
    if (ui && ui->Total_Coins_txt)
        ui->Total_Coins_txt->SetText(std::to_string(MainGameManager::Coins_Counter()));
}

ah::StepRoutine GetDataFromeJson::FetchRoutine() {
    ah::HttpRequestPtr http = ah::HttpClient::Get(ConfigUrl);
    co_await http;

    if (http->HasError()) {
        // The cover stays and the next hub start fetches again; the last stored values serve.
        Log::Info(http->Error());
        ApplyStoredValues();
        co_return;
    }
    // Past this point the cover is lifted whatever the body holds; a document that StoreDocument
    // refuses leaves the stored values as they were, and those are applied.
    resultAPI = http->Body();
    Log::Info("<color=orange>Game Data = " + resultAPI + "</color>");
    StoreDocument(resultAPI);
    if (ah::SceneObject* cover = Loding_Panel.Get()) cover->SetActive(false);
    DataAlredyGet = true;
    ApplyStoredValues();
}

void GetDataFromeJson::SetDataWithoutKey(const std::string& key, const std::string& value) {
    PreferenceStore::SetString(key, value);
    PreferenceStore::Save();
}

bool GetDataFromeJson::StoreDocument(std::string_view text) {
    const RootObjectAPIJsonResponse doc = RootObjectAPIJsonResponse::Read(text);
    if (!doc.readable) return false;
    Log::Info(std::string("jsonObject.status=") + TrueFalse(doc.status));
    if (!doc.status) return false;
    // Pairs are written in document order, so when a key appears twice the later value is the one
    // that remains.
    for (const KeyValueDisc& pair : doc.data) SetDataWithoutKey(pair.KEYWORD, pair.VALUE);
    return true;
}

std::optional<float> GetDataFromeJson::ReadVersion(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return std::nullopt;
    // The length is counted from begin: for " 1.10 " begin is 1 and the last kept character is at
    // 4, giving 4 + 1 - 1 = 4 characters, "1.10".
    text = text.substr(begin, text.find_last_not_of(" \t") + 1 - begin);
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars does not accept a leading plus sign. A lone "+" leaves an empty range, which
    // from_chars then reports as an error.
    if (*first == '+') ++first;
    // Plain decimals only: from_chars would also take "inf", "nan" and exponents.
    for (const char* p = first; p != last; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '.' || (*p == '-' && p == first)))
            return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    // Both tests are needed: "1.2.3" passes the character filter and parses as 1.2, but ptr stops
    // at the second point, short of last, so the text is refused.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return static_cast<float>(value);
}

std::string GetDataFromeJson::UpdateMessageLines(std::string_view message) {
    std::string out;
    size_t start = 0;
    // For "a,b" the first pass takes one character and moves start to 2; the second finds no
    // comma, takes the rest and leaves, giving "=> a.\n=> b.\n". Spaces around commas are kept,
    // and an empty message still yields one line, "=> .\n".
    while (true) {
        const size_t comma = message.find(',', start);
        out += "=> ";
        out += message.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        out += ".\n";
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

void GetDataFromeJson::ApplyStoredValues() {
    FacebookAdsManager::InterstitialId =
        PreferenceStore::GetString(PrefKeys::Facebook_interstitial_id);
    FacebookAdsManager::InterstitialId2 =
        PreferenceStore::GetString(PrefKeys::Facebook_interstitial_id2);
    FacebookAdsManager::RewadedId = PreferenceStore::GetString(PrefKeys::Facebook_Rewarded_id);
    FacebookAdsManager::RewadedId_cpm =
        PreferenceStore::GetString(PrefKeys::Facebook_Rewarded_cpm_id);
    AdmobManger::IntertitialID = PreferenceStore::GetString(PrefKeys::Admob_Interstitial_Id);
    VidoraAdsManager::gameID = PreferenceStore::GetString(PrefKeys::Vidora_id);

    const std::string latestText = PreferenceStore::GetString(PrefKeys::Version_code);
    const std::string installedText = ah::AppServices::Version();
    const auto latest = ReadVersion(latestText);
    const auto installed = ReadVersion(installedText);
    // Both texts go through the same narrowing to float, so equal numbers compare equal and "1.10"
    // against "1.1" prompts nothing.
    if (latest && installed) {
        Log::Info("newvertion =" + FloatText(*latest));
        Log::Info("currantvertion =" + FloatText(*installed));
        if (*latest > *installed && !skyedForupdate) {
            if (UpdateMessage_Text)
                UpdateMessage_Text->SetText(
                    UpdateMessageLines(PreferenceStore::GetString(PrefKeys::Update_Message)));
            // Set even when no panel is attached, so the prompt is tried once per process.
            skyedForupdate = true;
            if (ah::SceneObject* panel = Update_Panel.Get()) panel->SetActive(true);
        }
    } else {
        // Without two readable numbers nothing says a newer version exists: start-up goes on.
        Log::Warning("The latest version \"" + latestText + "\" or the installed version \"" +
                     installedText + "\" is not a decimal number: no update check");
    }

    // Must stay below the id assignments: managers that start with this object then find their ids
    // in place. It runs whether or not the version check succeeded or prompted.
    if (ah::SceneObject* ads = Adsmanager.Get())
        ads->SetActive(true);
    else
        Log::Warning("No ads object is set: the ad managers do not start");
    if (FacebookSdkManager* sdk = FacebookSdkManager::inst.Get()) sdk->Init();
}
