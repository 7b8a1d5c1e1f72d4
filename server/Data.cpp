/*
 * Turns the protocol records into JSON text and back. Each ToJson fills an insertion-ordered
 * object, so the sequence of its assignments is the order on the wire. Each FromJson parses with
 * exceptions switched off, insists on an object, and starts from a record holding its defaults.
 * Outside the envelope, the members then pass through the Read overload matching the field's type,
 * which assigns, leaves the default or throws RecordError. No state is kept between calls.
 */
#include "server/Data.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Invalid UTF-8 (say, in a profile name) is replaced rather than thrown: sealing never fails.
std::string Dump(const OrderedJson& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The false argument makes the parser return a discarded value instead of throwing, so both
// failures reach the caller as RecordError with the record's name. An array such as [1] parses but
// stops at the second check, because the member lookups need an object.
Json ParseObject(std::string_view text, const char* record) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) throw RecordError(std::string("The answer is not JSON (") + record + ")");
    if (!j.is_object())
        throw RecordError(std::string("The answer is not a JSON object (") + record + ")");
    return j;
}

// A member that is absent (or null) keeps the field's default.
const Json* Member(const Json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

[[noreturn]] void WrongType(const char* record, const char* name, const char* expected) {
    throw RecordError(std::string("The answer is not a ") + record + " record: member \"" + name +
                      "\" is not " + expected);
}

void Read(const Json& obj, const char* record, const char* name, std::string& out) {
    if (const Json* m = Member(obj, name)) {
        if (!m->is_string()) WrongType(record, name, "a string");
        out = m->get<std::string>();
    }
}

void Read(const Json& obj, const char* record, const char* name, int& out) {
    if (const Json* m = Member(obj, name)) {
        // This test must come first, since is_number_integer is also true for unsigned values.
        // Read as int64_t, 18446744073709551615 would become -1 and pass the range check; here it
        // is compared unsigned and refused.
        if (m->is_number_unsigned()) {
            const auto v = m->get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int>::max()))
                WrongType(record, name, "a 32-bit integer");
            out = static_cast<int>(v);
        } else if (m->is_number_integer()) {
            // Parsed negatives arrive here: -5 is accepted, -2147483649 is refused before the cast
            // could change it. A number written with a fraction, even 3.0, is a float to the
            // parser and falls to the last branch.
            const auto v = m->get<int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                WrongType(record, name, "a 32-bit integer");
            out = static_cast<int>(v);
        } else {
            WrongType(record, name, "a 32-bit integer");
        }
    }
}

void Read(const Json& obj, const char* record, const char* name, bool& out) {
    if (const Json* m = Member(obj, name)) {
        if (!m->is_boolean()) WrongType(record, name, "true or false");
        out = m->get<bool>();
    }
}

}  // namespace

std::string Data::ToJson() const {
    OrderedJson j;
    j["mac"] = mac;
    j["game"] = game;
    j["junkdata"] = junkdata;
    j["name"] = name;
    j["number"] = number;
    j["package"] = package;
    j["ver"] = ver;
    j["flag"] = flag;
    j["time"] = time;
    j["endtime"] = endtime;
    if (!run.empty()) j["run"] = run;
    return Dump(j);
}

Data Data::FromJson(std::string_view text) {
    // Members go into a local record, so a throw part-way hands the caller nothing half-filled.
    const Json j = ParseObject(text, "Data");
    Data d;
    Read(j, "Data", "mac", d.mac);
    Read(j, "Data", "game", d.game);
    Read(j, "Data", "junkdata", d.junkdata);
    Read(j, "Data", "name", d.name);
    Read(j, "Data", "number", d.number);
    Read(j, "Data", "package", d.package);
    Read(j, "Data", "ver", d.ver);
    Read(j, "Data", "flag", d.flag);
    Read(j, "Data", "time", d.time);
    Read(j, "Data", "endtime", d.endtime);
    Read(j, "Data", "run", d.run);
    return d;
}

std::string E_Data::ToJson() const {
    OrderedJson j;
    j["final"] = final;
    return Dump(j);
}

E_Data E_Data::FromJson(std::string_view text) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw RecordError("The answer is not an envelope");
    // Unlike the inner records, the envelope has no usable default: a null "final" counts as
    // missing and throws too. Only the JSON type is checked here; the text itself is passed on
    // undecoded.
    const Json* m = Member(j, "final");
    if (!m) throw RecordError("The answer's envelope has no \"final\"");
    if (!m->is_string()) throw RecordError("The answer's \"final\" is not Base64");
    E_Data e;
    e.final = m->get<std::string>();
    return e;
}

std::string UploadRespond::ToJson() const {
    OrderedJson j;
    j["success"] = success;
    j["junkdata"] = junkdata;
    j["time"] = time;
    j["endtime"] = endtime;
    return Dump(j);
}

UploadRespond UploadRespond::FromJson(std::string_view text) {
    const Json j = ParseObject(text, "UploadRespond");
    UploadRespond r;
    Read(j, "UploadRespond", "success", r.success);
    Read(j, "UploadRespond", "junkdata", r.junkdata);
    Read(j, "UploadRespond", "time", r.time);
    Read(j, "UploadRespond", "endtime", r.endtime);
    return r;
}

std::string MackStates::ToJson() const {
    OrderedJson j;
    j["block"] = block;
    return Dump(j);
}

MackStates MackStates::FromJson(std::string_view text) {
    const Json j = ParseObject(text, "MackStates");
    MackStates m;
    Read(j, "MackStates", "block", m.block);
    return m;
}
