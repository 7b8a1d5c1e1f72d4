#pragma once
// Input scripts: plain text, one command a line, "#" starts a comment. Time passes only through
// "wait"; every other command takes effect at the next frame.
//   wait 1.5 | tap X Y | tap NAME | press X Y | move X Y | release | back | type TEXT
//   | screenshot FILE | dump FILE
// "tap NAME" taps the middle of the object of that name on screen when the command runs, so a
// script survives layout changes that would move a pixel coordinate off its button.
#include <optional>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace ah {

/// The longest stretch of play a run takes at once: a script's "wait", like --duration.
constexpr double kMaxPlaySeconds = 86400;

struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        TapObject,
        Press,
        Move,
        Release,
        Back,
        Type,
        Screenshot,
        Dump
    } kind;
    double seconds = 0;
    Vec2 position;
    std::string path;
    std::string text;  ///< what `type` types into the focused input field; `tap`'s object
    int line = 0;
};

/// Parses a whole script; on the first bad line returns nullopt with "FILE:LINE: why" in `error`.
std::optional<std::vector<ScriptCommand>> ParseInputScript(const std::string& text,
                                                           const std::string& name,
                                                           std::string& error);
std::optional<std::vector<ScriptCommand>> LoadInputScript(const std::string& path,
                                                          std::string& error);

}  // namespace ah
