// arcadehub-server: the reference game server and the operator's commands on its books.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gameserver/config_document.h"
#include "gameserver/default_config.h"
#include "gameserver/game_server.h"
#include "gameserver/ledger.h"
#include "gameserver/records.h"
#include "platform/engine/log.h"
#include "platform/settings/settings.h"
#include "platform/store/private_files.h"

namespace {

namespace fs = std::filesystem;
using namespace ah;
using namespace ah::gameserver;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The text ends inside an open parenthesis: PrintHelp appends DefaultConfigPath(), the closing
// bracket and the remaining options. A new option line belongs in PrintHelp, not at the end of
// this string.
constexpr const char* kUsageText =
    "usage: arcadehub-server COMMAND [OPTIONS]\n"
    "\n"
    "commands:\n"
    "  serve [--listen HOST:PORT] [--config FILE] [--data-dir DIR] [--verbose]\n"
    "                      run the game server until interrupted (SIGINT or SIGTERM)\n"
    "  balance DEVICE      show a device's balance and its ledger\n"
    "  block DEVICE        block a device from redeeming\n"
    "  unblock DEVICE      lift a device's block\n"
    "  config              print the settings and the configuration document in use\n"
    "\n"
    "options (every command):\n"
    "  --config FILE       settings file (default: ";

// What ParseArgs found. An empty string means the option was not given, which holds because
// ParseArgs refuses an empty value for --listen, --config and --data-dir; later code can therefore
// test with empty() alone.
struct Args {
    std::string command;
    std::string device;
    std::string listen;
    std::string config;
    std::string dataDir;
    bool help = false;
    bool verbose = false;
};

int Usage(const std::string& message) {
    std::cerr << "arcadehub-server: " << message << "\n"
              << "try 'arcadehub-server --help'\n";
    return kUsage;
}

void PrintHelp() {
    std::cout << kUsageText << DefaultConfigPath() << ")\n"
              << "  --data-dir DIR      where the database lives (default: the settings' "
                 "[server] data_dir)\n"
              << "  --listen HOST:PORT  serve only; overrides the settings' [server] listen\n"
              << "  --verbose           serve only; echo every request's log line here too\n"
              << "  --help              this text\n"
              << "DEVICE is the 12 hexadecimal digits a hub sends as its device id.\n";
}

// Returns an empty string on success, else the usage error.
std::string ParseArgs(int argc, char** argv, Args& args) {
    std::vector<std::string> words(argv + 1, argv + argc);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Takes the next word as the option's value and moves i past it, so the loop does not read
        // it again as a command or device. With "--config a.toml serve", i steps from 0 to 1 here
        // and the loop goes on at "serve".
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= words.size() || words[i + 1].empty()) return false;
            out = words[++i];
            return true;
        };
        if (w == "--help" || w == "-h") {
            args.help = true;
        } else if (w == "--verbose") {
            args.verbose = true;
        } else if (w == "--listen") {
            if (!value(args.listen)) return "--listen needs HOST:PORT";
        } else if (w == "--config") {
            if (!value(args.config)) return "--config needs a file";
        } else if (w == "--data-dir") {
            if (!value(args.dataDir)) return "--data-dir needs a directory";
        } else if (!w.empty() && w[0] == '-') {
            return "unknown option " + w;
        } else if (args.command.empty()) {
            args.command = w;
        } else if (args.device.empty()) {
            args.device = w;
        } else {
            return "unexpected argument " + w;
        }
    }
    // Help returns before the checks below, so "--help" alone is no usage error though it names no
    // command. An unknown option still fails beside --help, because the loop has returned by then.
    if (args.help) return "";
    if (args.command.empty()) return "no command given";
    const bool takesDevice =
        args.command == "balance" || args.command == "block" || args.command == "unblock";
    if (args.command != "serve" && args.command != "config" && !takesDevice)
        return "unknown command " + args.command;
    if (takesDevice && args.device.empty()) return args.command + " needs a DEVICE";
    // The loop accepts a second word for every command, so one without a device turns it down
    // here: "serve 0123456789ab" is an unexpected argument.
    if (!takesDevice && !args.device.empty()) return "unexpected argument " + args.device;
    if (takesDevice && !IsDeviceId(args.device))
        return "DEVICE must be 12 hexadecimal digits, not " + args.device;
    if (!args.listen.empty() && args.command != "serve") return "--listen is for serve only";
    if (args.verbose && args.command != "serve") return "--verbose is for serve only";
    return "";
}

// "127.0.0.1:5000", "[::1]:5000".
bool ParseListen(const std::string& text, std::string& host, int& port) {
    // The last colon splits host from port, since an IPv6 host has colons of its own: in
    // "[::1]:5000" it is at index 5, which gives "[::1]" and "5000".
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    host = text.substr(0, colon);
    // "[::1]" becomes "::1", while "[]:5000" leaves an empty host, which the check below refuses.
    // front() and back() need at least one character, and the colon == 0 test has ensured that.
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const auto value = ParseInt(std::string_view(text).substr(colon + 1));
    if (host.empty() || !value || *value < 0 || *value > 65535) return false;
    port = *value;
    return true;
}

// Loads the settings for every command and settles the data directory, where --data-dir wins over
// the settings file. configPath goes back to the caller because ResolveProtocolKey and PrintConfig
// need the path really used. On failure the reason is already printed.
bool LoadAll(const Args& args, Settings& settings, std::string& configPath) {
    configPath = args.config.empty() ? DefaultConfigPath() : args.config;
    std::string error;
    if (!LoadSettings(configPath, settings, error)) {
        std::cerr << "arcadehub-server: " << error << "\n";
        return false;
    }
    if (!args.dataDir.empty()) settings.serverDataDir = args.dataDir;
    // The hub's built-in server keeps its books in "gameserver" inside the hub's data folder:
    // pointed at that folder, the operator's commands find them there.
    const fs::path nested = fs::path(settings.serverDataDir) / "gameserver";
    std::error_code ec;
    // The nested folder is chosen only when the given one has no database file and the nested one
    // has, so a new, empty directory stays as given and serve can start its books there. The
    // error_code overloads return false instead of throwing.
    if (!fs::exists(fs::path(settings.serverDataDir) / kDatabaseFileName, ec) &&
        fs::exists(nested / kDatabaseFileName, ec))
        settings.serverDataDir = nested.string();
    return true;
}

// Names and game names come from the hubs: a control character (or a C1 one, which some
// terminals also obey) is printed as an escape, never sent to the operator's terminal.
std::string ForTerminal(std::string_view text) {
    std::string out;
    char hex[8];
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because plain char may be signed: byte 0xc3 would then be negative, pass the
        // test c < 0x20 and be escaped, which would break accented names.
        const auto c = static_cast<unsigned char>(text[i]);
        // Doubling the backslash keeps the output unambiguous: a name holding the four characters
        // \x1b prints as \\x1b, while a real escape byte prints as \x1b.
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else if (c == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned char>(text[++i]));
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string DatabasePath(const Settings& settings) {
    return (fs::path(settings.serverDataDir) / kDatabaseFileName).string();
}

// Opens existing books for the operator's commands and never creates them, so a mistyped
// --data-dir leaves no empty database behind. A configured serverDatabase takes the place of the
// file in the data directory and skips the file test.
bool OpenBooks(const Settings& settings, Ledger& ledger) {
    const std::string path =
        settings.serverDatabase.empty() ? DatabasePath(settings) : settings.serverDatabase;
    std::error_code ec;
    if (settings.serverDatabase.empty() && !fs::exists(path, ec)) {
        std::cerr << "arcadehub-server: no game-server database at " << path << "\n";
        return false;
    }
    std::string error;
    if (!ledger.Open(path, false, error)) {
        std::cerr << "arcadehub-server: " << error << "\n";
        return false;
    }
    return true;
}

// Settings, address, key and directory are all settled before the server starts, so a mistake in
// one of them returns while there is no server to stop.
int Serve(const Args& args) {
    Ledger::PrepareServingProcess();
    Settings settings;
    std::string configPath;
    if (!LoadAll(args, settings, configPath)) return kFailed;
    if (!args.listen.empty()) settings.serverListen = args.listen;
    ServerOptions options;
    if (!ParseListen(settings.serverListen, options.host, options.port)) {
        // A bad address from --listen is a usage error (2), one from the settings file a failure
        // (1); each message names the place to correct.
        if (!args.listen.empty()) return Usage("--listen needs HOST:PORT, not " + args.listen);
        std::cerr << "arcadehub-server: [server] listen is not HOST:PORT\n";
        return kFailed;
    }
    std::string error;
    if (!ResolveProtocolKey(settings, configPath, error)) {
        std::cerr << "arcadehub-server: " << error << "\n";
        return kFailed;
    }
    options.dataDir = settings.serverDataDir;
    options.database = settings.serverDatabase;
    options.configDocumentPath = settings.serverConfigDocument;
    options.protocolKey = settings.protocolKey;
    // A server of its own may use the machine: half the cores move bytes, and enough workers
    // wait on commits together for each commit to carry many credits.
    options.ioThreads = std::max(2, static_cast<int>(std::thread::hardware_concurrency() / 2));
    options.threads = 64;

    // Needed even when the books are in PostgreSQL, because the log file opened next lives in this
    // directory.
    if (!MakePrivateDirs(options.dataDir, error)) {
        std::cerr << "arcadehub-server: " << error << "\n";
        return kFailed;
    }
    // One line per request: at 50,000 a second an unbounded file fills a disk in hours.
    Log::OpenFile((fs::path(options.dataDir) / "arcadehub-server.log").string(), 64u << 20, 5);

    // The workers inherit this mask, so only the wait below ever sees the signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must stay ahead of server.Start: a thread created earlier would keep the signals unblocked,
    // and a SIGTERM delivered to it would end the process without server.Stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    GameServer server;
    if (!server.Start(options, error)) {
        Log::Error("arcadehub-server: " + error);
        return kFailed;
    }
    // The terminal keeps warnings and errors; every request's line is in the log file.
    if (!args.verbose) Log::SetEchoLevel(LogLevel::Warning);
    // A server running for weeks keeps no in-memory copy of its request lines.
    Log::SetCapture(false);
    // sigwaitinfo gives the signal's number, or -1 when it is interrupted, and then the loop waits
    // again. A SIGTERM that arrived during Start is blocked but stays pending, so it is taken here
    // at once.
    int signal = -1;
    while (signal < 0) signal = sigwaitinfo(&stopSignals, nullptr);
    Log::Info(std::string("arcadehub-server: stopping on ") +
              (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    server.Stop();
    Log::OpenFile("");
    return kOk;
}

int Balance(const Args& args) {
    Settings settings;
    std::string configPath;
    Ledger ledger;
    if (!LoadAll(args, settings, configPath) || !OpenBooks(settings, ledger)) return kFailed;
    const std::string id = NormalizeDeviceId(args.device);
    try {
        // Device, redemption count and entries are read in one transaction, so that the figures
        // belong together. tx is declared after ledger and so ends before it on every path, the
        // early return included.
        auto tx = ledger.Begin(false);
        const auto device = ledger.FindDevice(tx, id);
        if (!device) {
            std::cerr << "arcadehub-server: unknown device " << id << "\n";
            return kFailed;
        }
        std::cout << "device   " << device->id << "\n"
                  << "name     " << ForTerminal(device->name) << "\n"
                  << "balance  " << device->balance << "\n"
                  << "blocked  " << (device->blocked ? "yes" : "no") << "\n"
                  << "wheel    due " << device->wheelEnd.ToString() << "\n"
                  << "created  " << device->created.ToString() << "\n"
                  << "redeemed " << ledger.RedemptionCount(tx, id) << " time(s)\n\nledger:\n";
        for (const LedgerEntry& e : ledger.Entries(tx, id)) {
            // The game name stays out of this fixed buffer: it comes from the hubs, so it goes
            // through ForTerminal straight to the stream and cannot be cut off at 160 characters.
            char line[160];
            std::snprintf(line, sizeof line, "  %-24s %-6s %10lld -> %10lld  ",
                          e.at.ToString().c_str(), e.kind.c_str(), static_cast<long long>(e.amount),
                          static_cast<long long>(e.balanceAfter));
            std::cout << line << ForTerminal(e.game) << "\n";
        }
    } catch (const LedgerError& e) {
        std::cerr << "arcadehub-server: " << e.what() << "\n";
        return kFailed;
    }
    return kOk;
}

int SetBlock(const Args& args, bool blocked) {
    Settings settings;
    std::string configPath;
    Ledger ledger;
    if (!LoadAll(args, settings, configPath) || !OpenBooks(settings, ledger)) return kFailed;
    const std::string id = NormalizeDeviceId(args.device);
    try {
        // The write lock is taken before the lookup, so the device found is still the one
        // SetBlocked changes. Returning for an unknown device leaves tx uncommitted, and its
        // destructor rolls back.
        auto tx = ledger.Begin(true);
        if (!ledger.FindDevice(tx, id)) {
            std::cerr << "arcadehub-server: unknown device " << id << "\n";
            return kFailed;
        }
        ledger.SetBlocked(tx, id, blocked);
        tx.Commit();
    } catch (const LedgerError& e) {
        std::cerr << "arcadehub-server: " << e.what() << "\n";
        return kFailed;
    }
    // Printed only once Commit has returned: a failed commit throws LedgerError instead, and the
    // device keeps its former state.
    std::cout << "device " << id << (blocked ? " blocked" : " unblocked") << "\n";
    return kOk;
}

// Prints the settings in effect without opening the books. The protocol key and the database
// address appear only as set or not set, so keep their values out of the output when adding lines.
int PrintConfig(const Args& args) {
    Settings settings;
    std::string configPath;
    if (!LoadAll(args, settings, configPath)) return kFailed;
    std::error_code ec;
    const bool keyFile = fs::exists(fs::path(configPath).parent_path() / "protocol.key", ec);
    std::cout << "# settings file: " << configPath
              << (fs::exists(configPath, ec) ? "" : " (not found: defaults in use)") << "\n"
              << "game_server_url = \"" << settings.gameServerUrl << "\"\n"
              << "config_url = \"" << settings.configUrl << "\"\n"
              << "protocol_key = "
              << (!settings.protocolKey.empty() || keyFile ? "(set)"
                                                           : "(not set: generated at first serve)")
              << "\n"
              << "version = \"" << settings.version << "\"\n\n"
              << "[server]\n"
              << "listen = \"" << settings.serverListen << "\"\n"
              << "config_document = \"" << settings.serverConfigDocument << "\"\n"
              << "data_dir = \"" << settings.serverDataDir
              << "\"\n"
              // The address may hold a password.
              << "database = "
              << (settings.serverDatabase.empty() ? "\"\" (SQLite in data_dir)"
                                                  : "(PostgreSQL, set)")
              << "\n\n";
    const std::string& docPath = settings.serverConfigDocument;
    std::ifstream in(docPath, std::ios::binary);
    if (!in) {
        std::cout << "# configuration document " << docPath
                  << " not found: serve writes these defaults there\n"
                  << DefaultConfigDocument();
        return kOk;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::cout << "# configuration document " << docPath << "\n" << text.str();
    if (!text.str().empty() && text.str().back() != '\n') std::cout << "\n";
    std::string error;
    // Checked after printing, so a document that does not parse can still be read on stdout while
    // its error goes to stderr and the exit status is 1.
    if (!ConfigDocument::FromText(text.str(), error)) {
        std::cerr << "arcadehub-server: " << docPath << ": " << error << "\n";
        return kFailed;
    }
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    const std::string problem = ParseArgs(argc, argv, args);
    if (!problem.empty()) return Usage(problem);
    if (args.help) {
        PrintHelp();
        return kOk;
    }
    if (args.command == "serve") return Serve(args);
    // The operator's commands print their own results; the log's echo would only repeat them.
    Log::SetEcho(false);
    if (args.command == "balance") return Balance(args);
    if (args.command == "block") return SetBlock(args, true);
    if (args.command == "unblock") return SetBlock(args, false);
    // ParseArgs lets only known commands through, so what is left here is "config". A new command
    // needs its own branch above, or it would print the configuration.
    return PrintConfig(args);
}
