/*
 * Turns the text of an input script into a list of commands for HubApp to play. Each line is cut
 * at its comment, split into a verb and arguments, and checked in full, so a surplus word is an
 * error. The first bad line ends the parse with a message that gives the script's name and line
 * number. Object names and screen bounds are not checked here, since they depend on the running
 * game.
 */
#include "app/input_script.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

namespace ah {
namespace {

// Reads a whole word first, so "12px" fails instead of yielding 12 and leaving "px" behind. The
// finite check refuses "nan", "inf" and values too large for a double.
bool ReadNumber(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// Consumes a word when there is one, so it belongs after the last argument has been read. Trailing
// blanks, a carriage return included, count as the end.
bool AtEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

// One word that is not a number: an object's name.
bool NamesAnObject(std::istringstream& in, std::string& name) {
    if (!(in >> name) || !AtEnd(in)) return false;
    char* end = nullptr;
    // A word that strtod reads to its end, such as "42" or "nan", is not taken as a name; "2Play"
    // stops at "P" and is.
    std::strtod(name.c_str(), &end);
    return *end != '\0';
}

}  // namespace

std::optional<std::vector<ScriptCommand>> ParseInputScript(const std::string& text,
                                                           const std::string& name,
                                                           std::string& error) {
    std::vector<ScriptCommand> out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Applies before the verb is known, so "#" cannot appear in typed text, names or paths:
        // "type a#b" types "a".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string verb;
        // Blank and comment lines give no command but have been counted, so reported numbers match
        // the file.
        if (!(in >> verb)) continue;
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        ScriptCommand c{ScriptCommand::Kind::Wait};
        c.line = number;
        if (verb == "wait") {
            if (!ReadNumber(in, c.seconds) || c.seconds < 0 || c.seconds > kMaxPlaySeconds ||
                !AtEnd(in))
                return fail("\"wait\" needs one number of seconds, from 0 to 86400");
        } else if (verb == "tap" || verb == "press" || verb == "move") {
            c.kind = verb == "tap"     ? ScriptCommand::Kind::Tap
                     : verb == "press" ? ScriptCommand::Kind::Press
                                       : ScriptCommand::Kind::Move;
            // Looking for a name uses up words, so it works on a second stream and `in` stays just
            // after the verb. For "tap 100 200" the name test fails at the second word, and both
            // coordinates are then read from `in`. It leaves "100" in c.text, which a Tap does not
            // use.
            std::istringstream rest(in.str());
            std::string skipped;
            rest >> skipped;  // the verb
            if (verb == "tap" && NamesAnObject(rest, c.text)) {
                c.kind = ScriptCommand::Kind::TapObject;
            } else {
                double x = 0, y = 0;
                if (!ReadNumber(in, x) || !ReadNumber(in, y) || !AtEnd(in))
                    return fail("\"" + verb + "\" needs two pixel coordinates, x then y" +
                                (verb == "tap" ? ", or the name of an object" : ""));
                c.position = {static_cast<float>(x), static_cast<float>(y)};
            }
        } else if (verb == "release" || verb == "back") {
            c.kind = verb == "release" ? ScriptCommand::Kind::Release : ScriptCommand::Kind::Back;
            if (!AtEnd(in)) return fail("\"" + verb + "\" takes no arguments");
        } else if (verb == "type") {
            // The rest of the line, as the keyboard would send it, into the focused field.
            c.kind = ScriptCommand::Kind::Type;
            // Leading blanks are dropped and inner ones kept.
            std::getline(in >> std::ws, c.text);
            while (!c.text.empty() && std::isspace(static_cast<unsigned char>(c.text.back())))
                c.text.pop_back();  // the spaces before a comment
            if (c.text.empty()) return fail("\"type\" needs the text to type");
        } else if (verb == "screenshot" || verb == "dump") {
            c.kind =
                verb == "screenshot" ? ScriptCommand::Kind::Screenshot : ScriptCommand::Kind::Dump;
            if (!(in >> c.path) || !AtEnd(in))
                return fail("\"" + verb + "\" needs one file name (no spaces)");
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        out.push_back(c);
    }
    return out;
}

std::optional<std::vector<ScriptCommand>> LoadInputScript(const std::string& path,
                                                          std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read the input script \"" + path + "\"";
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    // The path serves as the script's name, so errors read like "play.txt:3: ...".
    return ParseInputScript(buffer.str(), path, error);
}

}  // namespace ah
