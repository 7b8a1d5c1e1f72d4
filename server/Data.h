#pragma once
// The records of the game-server protocol. Each is written as one line of JSON with its members
// in declaration order (the server and the cipher vectors depend on that order) and read back by
// member name: missing (or null) members keep their defaults and undeclared ones are ignored, but
// a member of the wrong type (an int outside 32 bits included) makes the whole text unreadable.
#include <stdexcept>
#include <string>
#include <string_view>

/// A text that does not read as the expected record (not JSON, not an object, a member of the
/// wrong type). Thrown out of a server call's routine, it ends the call at that step.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The record every request carries; also the answer of "login/" and "time/".
struct Data {
    std::string mac;
    std::string game;
    int junkdata = 0;
    std::string name;
    std::string number;
    int package = 0;
    std::string ver;
    bool flag = false;
    std::string time;
    std::string endtime;
    /// The run id of a coin upload; the same in every copy of it. Written last, and only when
    /// set, so that every other request reads exactly as before.
    std::string run;

    std::string ToJson() const;
    /// Throws RecordError.
    static Data FromJson(std::string_view text);
};

/// The envelope, in both directions: `final` is the Base64 cipher text of the inner record.
struct E_Data {
    std::string final;

    std::string ToJson() const;
    /// Throws RecordError.
    static E_Data FromJson(std::string_view text);
};

/// The answer of "playGame/" and "redeem/".
struct UploadRespond {
    bool success = false;
    int junkdata = 0;
    std::string time;
    std::string endtime;

    std::string ToJson() const;
    /// Throws RecordError.
    static UploadRespond FromJson(std::string_view text);
};

/// The answer of "getBlock/".
struct MackStates {
    bool block = false;

    std::string ToJson() const;
    /// Throws RecordError.
    static MackStates FromJson(std::string_view text);
};
