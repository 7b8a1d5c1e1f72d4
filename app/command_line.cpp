/*
 * Turns the argument vector into an AppOptions value or a single message for the user. The parse
 * is one pass from left to right: a value option takes the text after its "=" or else the next
 * argument, and numbers and sizes go through strict helpers that reject trailing characters. The
 * first bad option ends the parse, and a repeated value option overwrites the earlier one. Whether
 * a scene exists or a script can be read is decided later, in HubApp::Setup.
 */
#include "app/command_line.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "app/input_script.h"

namespace ah {
namespace {

// from_chars takes no sign, blank or prefix and reports overflow, and the end check refuses
// leftovers: "12px" stops at "p" and 4294967296 does not fit, so both fail. `out` may already hold
// the 12 when this returns false, so callers pass a local.
bool ParseUint(std::string_view text, uint32_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSize(std::string_view text, int& w, int& h) {
    auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    uint32_t uw = 0, uh = 0;
    if (!ParseUint(text.substr(0, x), uw) || !ParseUint(text.substr(x + 1), uh)) return false;
    // The range is checked while the values are unsigned, so the casts below cannot change them.
    // The lower bound also keeps a parsed size apart from 0, which means "not given" in
    // AppOptions.
    if (uw < 16 || uh < 16 || uw > 16384 || uh > 16384) return false;
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    return true;
}

}  // namespace

// The defaults quoted here are set elsewhere, the window size in HubApp::Setup and the one second
// in HubApp::RunHeadless, so the text has to change along with them.
std::string UsageText() {
    return "Usage: arcadehub [options]\n"
           "\n"
           "Plays the arcadehub games in a window, or headless for tests and scripted runs.\n"
           "\n"
           "Options:\n"
           "  --help               show this text and exit\n"
           "  --version            print the version and exit\n"
           "  --headless           run without a window, on a virtual clock\n"
           "  --verbose            show every log line (by default the terminal shows warnings\n"
           "                       and errors; the log file in the data folder keeps everything)\n"
           "  --scene NAME         open scene NAME after the Hub has started (Hub, AvoidBox, ...)\n"
           "  --seed N             seed the random source (a whole number)\n"
           "  --input FILE         play the input script FILE (wait, tap, press, move, release,\n"
           "                       back, type, screenshot, dump); the run ends with the script\n"
           "  --screenshot PNG     save what the screen shows at the end of the run\n"
           "  --dump-scene JSON    write the live scene tree at the end of the run\n"
           "  --duration SECONDS   headless without a script: seconds of play (default 1)\n"
           "  --data-dir DIR       where preferences, the log and the game server's data live\n"
           "  --config FILE        the settings file (TOML)\n"
           "  --server URL         the game server's base URL (ends with \"/\")\n"
           "  --screen WxH         screen size in pixels (window default 540x960, headless "
           "1080x1920)\n"
           "  --show-colliders     outline every collider over the picture (triggers in pink)\n";
}

std::optional<AppOptions> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasInlineValue = false;
        if (arg.starts_with("--")) {
            // Splits at the first "=", so later ones stay in the value: "--config=a=b.toml" gives
            // "--config" and "a=b.toml".
            if (auto eq = arg.find('='); eq != std::string_view::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        // Leaves the option's text in `value`. When that text is the next argument, `i` moves on
        // too, so the loop does not read it again as an option. An argument that begins with "--"
        // is taken as a value like any other.
        auto needValue = [&](const char* what) -> bool {
            if (hasInlineValue) return true;
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs " + what;
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--version")
            o.version = true;
        else if (arg == "--headless")
            o.headless = true;
        else if (arg == "--verbose")
            o.verbose = true;
        else if (arg == "--show-colliders")
            o.showColliders = true;
        else if (arg == "--scene") {
            if (!needValue("a scene name")) return std::nullopt;
            o.scene = value;
        } else if (arg == "--seed") {
            if (!needValue("a number")) return std::nullopt;
            uint32_t seed = 0;
            if (!ParseUint(value, seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" +
                        std::string(value) + "\"";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (arg == "--input") {
            if (!needValue("a file")) return std::nullopt;
            o.inputScript = value;
        } else if (arg == "--screenshot") {
            if (!needValue("a PNG file")) return std::nullopt;
            o.screenshot = value;
        } else if (arg == "--dump-scene") {
            if (!needValue("a JSON file")) return std::nullopt;
            o.dumpScene = value;
        } else if (arg == "--data-dir") {
            if (!needValue("a folder")) return std::nullopt;
            o.dataDir = value;
        } else if (arg == "--config") {
            if (!needValue("a file")) return std::nullopt;
            o.configPath = value;
        } else if (arg == "--server") {
            if (!needValue("a URL")) return std::nullopt;
            o.serverUrl = value;
            if (!(o.serverUrl.starts_with("http://") || o.serverUrl.starts_with("https://")) ||
                !o.serverUrl.ends_with("/")) {
                error = "--server needs an http:// or https:// URL ending with \"/\"";
                return std::nullopt;
            }
        } else if (arg == "--duration") {
            if (!needValue("a number of seconds")) return std::nullopt;
            std::string v(value);
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // The empty test is needed because strtod on "" leaves `end` at the terminator, which
            // would pass as 0. Writing !(d >= 0) also refuses NaN, which d < 0 would let through,
            // and infinity fails the upper limit.
            if (v.empty() || *end != '\0' || !(d >= 0) || d > kMaxPlaySeconds) {
                error = "--duration needs seconds from 0 to 86400, not \"" + v + "\"";
                return std::nullopt;
            }
            o.duration = d;
        } else if (arg == "--screen") {
            if (!needValue("a size such as 540x960")) return std::nullopt;
            if (!ParseSize(value, o.screenWidth, o.screenHeight)) {
                error = "--screen needs WIDTHxHEIGHT in pixels (16 to 16384), not \"" +
                        std::string(value) + "\"";
                return std::nullopt;
            }
        } else {
            // Quotes argv[i] rather than `arg`, which has lost its "=value" part by now.
            error = "unknown option \"" + std::string(argv[i]) + "\" (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace ah
