#pragma once
// The protocol's records as the server reads and writes them. Answers are written with their
// members in declaration order, which is the order the hub's records declare.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ah::gameserver {

/// The `Data` record every request carries. Unset members read as empty, 0 or false.
struct RequestData {
    std::string mac;
    std::string game;
    int32_t junkdata = 0;
    std::string name;
    std::string number;
    int32_t package = 0;
    std::string ver;
    bool flag = false;
    std::string time;
    std::string endtime;
    /// The upload's run id: the same for every copy of one upload, new for each run. Empty when
    /// the client is older than run ids.
    std::string run;
};

/// Reads a request record from its JSON text. Members are matched by name, unknown ones are
/// ignored and null reads as unset; a member of the wrong type fails with a reason in `error`.
std::optional<RequestData> ParseRequestData(std::string_view json, std::string& error);

/// True for 32 hexadecimal digits.
bool IsRunId(std::string_view run);
/// The stored form of a run id: lowercase.
std::string NormalizeRunId(std::string_view run);

/// True for 12 hexadecimal digits.
bool IsDeviceId(std::string_view mac);
/// The stored form of a device id: uppercase.
std::string NormalizeDeviceId(std::string_view mac);

/// `Data`: the answer of "login/" and "time/".
std::string WriteDataAnswer(std::string_view mac, int64_t balance, std::string_view name,
                            std::string_view time, std::string_view endtime);
/// `UploadRespond`: the answer of "playGame/" and "redeem/".
std::string WriteUploadRespond(bool success, int64_t balance, std::string_view time,
                               std::string_view endtime);
/// `MackStates`: the answer of "getBlock/".
std::string WriteMackStates(bool block);

}  // namespace ah::gameserver
