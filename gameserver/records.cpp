/*
 * Turns the JSON text of a request into a RequestData and writes the server's answers back as JSON
 * text. The Read helpers each take one member out of the parsed record and agree on one rule:
 * false means that `error` holds the reason. The id functions come in pairs, a test for the form
 * and a change to the stored form, and the caller runs the test first because the change accepts
 * any text. Nothing here keeps state between calls.
 */
#include "gameserver/records.h"

#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace ah::gameserver {
namespace {

using Json = nlohmann::ordered_json;

// An absent or null member succeeds and leaves `out` untouched, so the default in RequestData
// stands.
bool ReadText(const nlohmann::json& record, const char* member, std::string& out,
              std::string& error) {
    const auto it = record.find(member);
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = std::string("\"") + member + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadInt(const nlohmann::json& record, const char* member, int32_t& out, std::string& error) {
    const auto it = record.find(member);
    if (it == record.end() || it->is_null()) return true;
    // The parser keeps non-negative integers as unsigned and negative ones as signed, so each kind
    // has its own bounds test. 2147483647 and -2147483648 pass; 2147483648 fails, and so does 5.0,
    // which is parsed as a float.
    const bool fits =
        (it->is_number_unsigned() &&
         it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) ||
        (it->is_number_integer() && !it->is_number_unsigned() &&
         it->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
         it->get<int64_t>() <= std::numeric_limits<int32_t>::max());
    if (!fits) {
        error = std::string("\"") + member + "\" is not a 32-bit integer";
        return false;
    }
    out = static_cast<int32_t>(it->get<int64_t>());
    return true;
}

bool ReadBool(const nlohmann::json& record, const char* member, bool& out, std::string& error) {
    const auto it = record.find(member);
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_boolean()) {
        error = std::string("\"") + member + "\" is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

// Writes compact text on one line. Bytes that are not valid UTF-8 become the replacement
// character; the library's default would throw in the middle of an answer.
std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::optional<RequestData> ParseRequestData(std::string_view json, std::string& error) {
    // A member given twice means one thing to this reader (the last) and maybe another to the
    // next one (the first): refused rather than guessed at.
    std::vector<std::set<std::string>> members;
    std::string twice;
    const nlohmann::json::parser_callback_t once = [&](int, nlohmann::json::parse_event_t event,
                                                       nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        // Each open object has its own set, the innermost at the back, so {"a":{"a":1}} passes
        // while {"a":1,"a":2} puts "a" in `twice`.
        if (event == Event::object_start) {
            members.emplace_back();
        } else if (event == Event::object_end) {
            if (!members.empty()) members.pop_back();
        } else if (event == Event::key && !members.empty() &&
                   !members.back().insert(parsed.get<std::string>()).second && twice.empty()) {
            twice = parsed.get<std::string>();
        }
        // True keeps the value; a repeated member is only noted here and refused once parsing is
        // over.
        return true;
    };
    // With exceptions off, malformed text comes back as a discarded value, which the next test
    // catches.
    const auto record = nlohmann::json::parse(json, once, false);
    if (record.is_discarded() || !record.is_object()) {
        error = "the record is not a JSON object";
        return std::nullopt;
    }
    if (!twice.empty()) {
        error = "the member \"" + twice.substr(0, 32) + "\" appears twice";
        return std::nullopt;
    }
    RequestData data;
    // The chain stops at the first member that fails, so `error` names that one and no partly
    // filled record is returned.
    if (ReadText(record, "mac", data.mac, error) && ReadText(record, "game", data.game, error) &&
        ReadInt(record, "junkdata", data.junkdata, error) &&
        ReadText(record, "name", data.name, error) &&
        ReadText(record, "number", data.number, error) &&
        ReadInt(record, "package", data.package, error) &&
        ReadText(record, "ver", data.ver, error) && ReadBool(record, "flag", data.flag, error) &&
        ReadText(record, "time", data.time, error) &&
        ReadText(record, "endtime", data.endtime, error) &&
        ReadText(record, "run", data.run, error))
        return data;
    return std::nullopt;
}

namespace {
std::string Cased(std::string_view text, int (*change)(int)) {
    std::string out(text);
    // The C character functions are undefined for negative values, which a plain char above 0x7F
    // can be, hence the cast.
    for (char& c : out) c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return out;
}

bool IsHex(std::string_view text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

bool IsRunId(std::string_view run) {
    return IsHex(run, 32);
}

std::string NormalizeRunId(std::string_view run) {
    return Cased(run, [](int c) { return std::tolower(c); });
}

bool IsDeviceId(std::string_view mac) {
    return IsHex(mac, 12);
}

// "00ab12cd34ef" and "00AB12CD34EF" become one id, so a device is found whatever case its client
// sends.
std::string NormalizeDeviceId(std::string_view mac) {
    return Cased(mac, [](int c) { return std::toupper(c); });
}

// The balance travels in "junkdata". Members the server has no value for are still written, as
// empty, 0 or false, so the record keeps its full shape.
std::string WriteDataAnswer(std::string_view mac, int64_t balance, std::string_view name,
                            std::string_view time, std::string_view endtime) {
    Json json;
    json["mac"] = mac;
    json["game"] = "";
    json["junkdata"] = balance;
    json["name"] = name;
    json["number"] = "";
    json["package"] = 0;
    json["ver"] = "";
    json["flag"] = false;
    json["time"] = time;
    json["endtime"] = endtime;
    return Dump(json);
}

std::string WriteUploadRespond(bool success, int64_t balance, std::string_view time,
                               std::string_view endtime) {
    Json json;
    json["success"] = success;
    json["junkdata"] = balance;
    json["time"] = time;
    json["endtime"] = endtime;
    return Dump(json);
}

std::string WriteMackStates(bool block) {
    Json json;
    json["block"] = block;
    return Dump(json);
}

}  // namespace ah::gameserver
