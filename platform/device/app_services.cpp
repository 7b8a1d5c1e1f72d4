/*
 * Keeps the application's process-wide settings and requests in one AppState, whose mutex is held
 * for each access to it. Screen size is the exception: it is passed through to Screen. OpenURL
 * checks an address, records it and, if launching is on, hands it to a browser process that a
 * detached thread waits for. InternetReachability answers from a pinned value or from a system
 * reading kept for one second.
 */
#include "platform/device/app_services.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/device/network_state.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"

// POSIX leaves this declaration to the program; it lets the browser inherit the current
// environment.
extern char** environ;

namespace ah {
namespace {

// The same defaults the settings file starts from, so a program that sets nothing still works.
constexpr const char* kDefaultVersion = "1.0";
constexpr const char* kDefaultIdentifier = "com.arcadehub.games";
constexpr const char* kDefaultStoreUrl = "https://play.google.com/store/apps/details?id=";
constexpr const char* kDefaultBrowser = "xdg-open";
// The refusal text in RefusalReason spells this number out, so change both together.
constexpr size_t kMaxUrlLength = 8192;

// `mutex` guards all the other fields. An empty `reachabilityOverride` means the system is asked,
// and an empty `readAt` means `lastRead` must not be used yet.
struct AppState {
    std::mutex mutex;
    std::string version = kDefaultVersion;
    std::string identifier = kDefaultIdentifier;
    std::string storeUrl = kDefaultStoreUrl;
    std::vector<std::string> openedUrls;
    bool launchBrowser = false;
    std::string browser = kDefaultBrowser;
    bool quitRequested = false;
    int targetFrameRate = 60;
    bool screenNeverSleeps = false;
    std::optional<Reachability> reachabilityOverride;
    Reachability lastRead = Reachability::NotReachable;
    std::optional<std::chrono::steady_clock::time_point> readAt;
};

// Built on first use, which C++ makes thread-safe, so static initialisers elsewhere may already
// call AppServices.
AppState& State() {
    static AppState state;
    return state;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Why `url` may not be opened, or empty when it may.
std::string RefusalReason(std::string_view url) {
    if (url.size() > kMaxUrlLength) return "it is longer than 8192 characters";
    size_t rest;
    if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else
        return "only http:// and https:// addresses are opened";
    if (rest == url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return "it names no host";
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 text in an address is accepted.
        if (byte <= 0x20 || byte == 0x7f) return "it contains a space or a control character";
    }
    return {};
}

// A log-safe rendering: control bytes escaped and long texts shortened.
std::string Printable(std::string_view text) {
    // The limit of 200 counts input bytes, not output: a newline becomes the four characters \x0A.
    std::string out;
    for (char c : text.substr(0, 200)) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", byte);
            out += buf;
        } else {
            out += c;
        }
    }
    if (text.size() > 200) out += "...";
    return out;
}

// Starts the browser with the URL as one argument (no shell sees it) and reaps it in the
// background.
bool LaunchBrowser(const std::string& browser, const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Gives the browser an empty standard input, so it cannot take what is typed at this program's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // argv needs writable char pointers, hence the copies of the two const strings.
    std::string program = browser;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself instead of setting errno, so `rc` goes to
    // strerror.
    if (rc != 0) {
        Log::Warning("OpenURL: could not start " + browser + ": " + std::strerror(rc));
        return false;
    }
    // An ended child stays a zombie until it is waited for, and waitpid blocks until then, so the
    // wait gets its own thread. `pid` is captured by value because this function returns first.
    // The exit status is dropped: a browser that starts and then fails still counts as opened.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace

void AppServices::SetVersion(std::string_view version) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.version = version;
}

// Returns a copy made under the lock, as the other text getters do; a reference could be read
// while a setter changes the string.
std::string AppServices::Version() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    return s.version;
}

void AppServices::SetIdentifier(std::string_view identifier) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.identifier = identifier;
}

std::string AppServices::Identifier() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    return s.identifier;
}

void AppServices::SetStoreUrl(std::string_view url) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.storeUrl = url;
}

std::string AppServices::StoreUrl() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    return s.storeUrl;
}

// A refused address is logged through Printable, so its control bytes cannot break up the log, and
// is not recorded.
bool AppServices::OpenURL(std::string_view url) {
    std::string reason = RefusalReason(url);
    if (!reason.empty()) {
        Log::Warning("OpenURL refused \"" + Printable(url) + "\": " + reason);
        return false;
    }
    // The settings are copied out so that the lock is released before the process starts; other
    // callers need not wait for the spawn. The URL is recorded first and stays recorded if the
    // launch fails.
    std::string browser;
    bool launch;
    {
        AppState& s = State();
        std::lock_guard lock(s.mutex);
        s.openedUrls.emplace_back(url);
        launch = s.launchBrowser;
        browser = s.browser;
    }
    // With launching off, recording the address is the whole job and counts as success.
    return launch ? LaunchBrowser(browser, std::string(url)) : true;
}

std::vector<std::string> AppServices::OpenedUrls() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    return s.openedUrls;
}

void AppServices::SetLaunchBrowser(bool launch) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.launchBrowser = launch;
}

void AppServices::SetBrowserCommand(std::string_view command) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    // An empty command brings back the default browser.
    s.browser = command.empty() ? std::string(kDefaultBrowser) : std::string(command);
}

// Only sets a flag, which stays set until ClearQuit or Reset.
void AppServices::Quit() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.quitRequested = true;
}

bool AppServices::QuitRequested() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    return s.quitRequested;
}

void AppServices::ClearQuit() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.quitRequested = false;
}

void AppServices::SetTargetFrameRate(int framesPerSecond) {
    if (framesPerSecond < 1) {
        Log::Warning("SetTargetFrameRate: " + std::to_string(framesPerSecond) +
                     " frames per second refused; keeping the current rate");
        return;
    }
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.targetFrameRate = framesPerSecond;
}

int AppServices::TargetFrameRate() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    return s.targetFrameRate;
}

void AppServices::SetScreenNeverSleeps(bool neverSleeps) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.screenNeverSleeps = neverSleeps;
}

bool AppServices::ScreenNeverSleeps() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    return s.screenNeverSleeps;
}

void AppServices::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Warning("SetScreenSize: " + std::to_string(width) + "x" + std::to_string(height) +
                     " refused; keeping the current size");
        return;
    }
    // The engine's screen is the one size every reader sees.
    Screen::SetSize(width, height);
}

int AppServices::ScreenWidth() {
    return Screen::Width();
}

int AppServices::ScreenHeight() {
    return Screen::Height();
}

Reachability AppServices::InternetReachability() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    // A pinned value returns before the clock or the system is consulted.
    if (s.reachabilityOverride) return *s.reachabilityOverride;
    // The watcher asks every physics step; the system's files are read once a second.
    const auto now = std::chrono::steady_clock::now();
    // After a reading at 10.0 s, a call at 10.4 s gets `lastRead` and one at 11.0 s reads again.
    // The steady clock keeps this right when the wall clock is changed. The lock is held during
    // the reading, so threads that arrive together share one.
    if (!s.readAt || now - *s.readAt >= std::chrono::seconds(1)) {
        s.lastRead = NetworkState::Read();
        s.readAt = now;
    }
    return s.lastRead;
}

void AppServices::SetInternetReachability(Reachability reachability) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.reachabilityOverride = reachability;
}

void AppServices::ClearInternetReachabilityOverride() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.reachabilityOverride.reset();
    // Without this, a reading taken just before the override could still be returned as current.
    s.readAt.reset();
}

// The mutex makes AppState unassignable, so each field is restored by hand and a new field needs
// its line here. `lastRead` can keep its old value, because clearing `readAt` forces a new reading
// before it is used.
void AppServices::Reset() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.version = kDefaultVersion;
    s.identifier = kDefaultIdentifier;
    s.storeUrl = kDefaultStoreUrl;
    s.openedUrls.clear();
    s.launchBrowser = false;
    s.browser = kDefaultBrowser;
    s.quitRequested = false;
    s.targetFrameRate = 60;
    s.screenNeverSleeps = false;
    // Runs with the mutex held, and std::mutex is not recursive: Screen::SetSize must not call
    // back into an AppServices method that locks it.
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    s.reachabilityOverride = Reachability::ViaLocalAreaNetwork;
    s.readAt.reset();
}

}  // namespace ah
