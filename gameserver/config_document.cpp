/*
 * Turns configuration text into a checked document and answers lookups in it. LoadOrCreate and
 * Default both pass their text through FromText, which fills the pair list and the served text
 * together; the lookups afterwards only read them. Numbers stay texts in the pairs and go through
 * ParseInt at each use, so a malformed number does not fail loading but is skipped when a lookup
 * meets it.
 */
#include "gameserver/config_document.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "gameserver/default_config.h"
#include "platform/engine/log.h"

namespace ah::gameserver {
namespace {

constexpr std::string_view kPaytmPrefix = "Paytm_pack_";

// Every key the hub reads from the document; the pack keys are checked separately.
constexpr const char* kRemoteKeys[] = {"Rewarded_Ads",
                                       "GetIntwoValue",
                                       "GetSpinnerCounter",
                                       "Spinner_Prizes",
                                       "Spinner_P_Index",
                                       "MoreGameLink",
                                       "TermAndConditionLink",
                                       "PrivacyPolicyLink",
                                       "FAQLink",
                                       "GetHelpLink",
                                       "UpdateLink",
                                       "Version_code",
                                       "Update_Message",
                                       "Facebook_interstitial_id",
                                       "Facebook_interstitial_id2",
                                       "Facebook_Rewarded_id",
                                       "Facebook_Rewarded_cpm_id",
                                       "Facebook_banner_id",
                                       "Facebook_Native_id",
                                       "Facebook_NativeBaner_id",
                                       "Admob_Interstitial_Id",
                                       "Vidora_id"};

// Strips spaces and tabs only; a line break stays and makes ParseInt refuse the text. The result
// is a view into the caller's characters.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Pack numbers are plain decimals without leading zeros, so "Paytm_pack_01" is not pack 1.
std::optional<int> PackNumber(std::string_view key) {
    if (key.substr(0, kPaytmPrefix.size()) != kPaytmPrefix) return std::nullopt;
    const std::string_view digits = key.substr(kPaytmPrefix.size());
    if (digits.empty() || digits.front() == '0') return std::nullopt;
    // ParseInt alone would accept a sign or surrounding spaces, so "Paytm_pack_+1" has to be
    // refused here; "Paytm_pack_12" gives 12.
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    return ParseInt(digits);
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    // std::from_chars reads a minus sign but not a plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: "12a" stops after two of its three. A number
    // outside the int range, such as 2147483648, sets ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<ConfigDocument> ConfigDocument::FromText(std::string_view text, std::string& error) {
    // With exceptions turned off, malformed text comes back as a discarded value. The ordered type
    // keeps object members in the order of the text, which the dump below then preserves.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "the configuration document is not a JSON object";
        return std::nullopt;
    }
    const auto status = json.find("status");
    if (status == json.end() || !status->is_boolean()) {
        error = "the configuration document needs \"status\": true or false";
        return std::nullopt;
    }
    // A missing "message" is accepted; only one of another type is refused.
    const auto message = json.find("message");
    if (message != json.end() && !message->is_string()) {
        error = "\"message\" must be a text";
        return std::nullopt;
    }
    const auto data = json.find("data");
    if (data == json.end() || !data->is_array()) {
        error = "the configuration document needs a \"data\" array";
        return std::nullopt;
    }
    ConfigDocument doc;
    size_t index = 0;
    for (const auto& pair : *data) {
        // A pair that is no object gets end() for both iterators; the check below tests
        // is_object() first, so neither is dereferenced.
        const auto key = pair.is_object() ? pair.find("KEYWORD") : pair.end();
        const auto value = pair.is_object() ? pair.find("VALUE") : pair.end();
        // The hub stops reading at the first pair it cannot take, so such a pair would silently
        // hide every later one from the players.
        if (!pair.is_object() || key == pair.end() || !key->is_string() || key->empty() ||
            value == pair.end() || !value->is_string()) {
            error = "pair " + std::to_string(index) +
                    " of \"data\" needs a non-empty text \"KEYWORD\" and a text \"VALUE\"";
            return std::nullopt;
        }
        doc.m_pairs.emplace_back(key->get<std::string>(), value->get<std::string>());
        ++index;
    }
    // Dumps the whole parsed object, so members not checked here are served too, while the file's
    // own whitespace is dropped.
    doc.m_text = json.dump();
    return doc;
}

std::optional<ConfigDocument> ConfigDocument::LoadOrCreate(const std::string& path,
                                                           std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // A failure here is not reported by itself: the file then cannot be opened, and the check
        // after writing catches it.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        std::ofstream out(path, std::ios::binary);
        out << DefaultConfigDocument();
        // Closing flushes the buffered bytes, so a write that fails only then still shows in the
        // stream state tested next.
        out.close();
        if (!out) {
            error = "cannot write the default configuration document to " + path;
            return std::nullopt;
        }
        Log::Info("wrote the default configuration document to " + path);
    }
    // A default document just written is read back too, so both cases pass the same checks.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the configuration document " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto doc = FromText(text.str(), error);
    if (!doc) error = path + ": " + error;
    return doc;
}

ConfigDocument ConfigDocument::Default() {
    std::string error;
    // The result is dereferenced unchecked, so the built-in text must pass every check in
    // FromText.
    return *FromText(DefaultConfigDocument(), error);
}

std::optional<std::string> ConfigDocument::Get(std::string_view key) const {
    // Duplicate keys all stay in the list; the earliest one answers.
    for (const auto& [k, v] : m_pairs)
        if (k == key) return v;
    return std::nullopt;
}

// Entries that are not integers are dropped and later ones move up: "10,x, 5" gives 10 and 5, with
// 5 at index 1. A missing key gives an empty list.
std::vector<int> ConfigDocument::SpinnerPrizes() const {
    std::vector<int> prizes;
    const std::string list = Get("Spinner_Prizes").value_or("");
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        // The last entry has no comma after it; ending it at the list's size puts start past the
        // size and finishes the loop.
        if (comma == std::string::npos) comma = list.size();
        if (auto value = ParseInt(std::string_view(list).substr(start, comma - start)))
            prizes.push_back(*value);
        start = comma + 1;
    }
    return prizes;
}

std::optional<CashPack> ConfigDocument::FindPackByCash(int cash) const {
    std::optional<CashPack> best;
    for (const auto& [key, value] : m_pairs) {
        const auto number = PackNumber(key);
        // An unreadable cash value is an empty optional, which differs from every int, so that
        // pack is skipped.
        if (!number || ParseInt(value) != cash) continue;
        const auto coins = ParseInt(Get("Coins_pack_" + std::to_string(*number)).value_or(""));
        // A pack without a positive price is passed over before the numbers are compared, so a
        // higher-numbered pack with the same cash value can still be found.
        if (!coins || *coins <= 0) continue;
        if (!best || *number < best->number) best = CashPack{*number, cash, *coins};
    }
    return best;
}

std::vector<std::string> ConfigDocument::MissingKeys() const {
    std::vector<std::string> missing;
    for (const char* key : kRemoteKeys)
        if (!Get(key)) missing.emplace_back(key);
    bool anyPack = false;
    // One well-formed pack key of any number is enough; "Paytm_pack_1" is reported only when there
    // is none.
    for (const auto& [key, value] : m_pairs)
        if (PackNumber(key)) anyPack = true;
    if (!anyPack) missing.emplace_back("Paytm_pack_1");
    return missing;
}

}  // namespace ah::gameserver
