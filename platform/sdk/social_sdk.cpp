/*
 * Answers sign-in, sharing and profile queries from a configured test account, with one
 * process-wide state behind all the static methods. Sign-in and sharing take their outcome from a
 * queued script entry if there is one, otherwise from a tap on a dialog, and hand it back through
 * a timer rather than from inside the call. Configure comes first because it replaces the whole
 * state, and Init must have completed before a sign-in or share can succeed. The session is also
 * kept in a small JSON file, so with a data folder set it outlives the process.
 */
#include "platform/sdk/social_sdk.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/sdk/sim_clock.h"
#include "platform/sdk/sim_overlay.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSessionFile = "social_session.json";

struct Session {
    std::string userId;
    std::string name;
    std::vector<std::string> permissions;
};

// A one-shot failure: the first query that starts with `prefix` gets `error` and uses the entry
// up.
struct QueryFailure {
    std::string prefix;
    std::string error;
};

// Replaced as a whole by Configure, so a new field needs a default that means "fresh start".
struct State {
    SocialSettings settings;
    std::string dataDir;
    bool initialized = false;
    // Can be set while `initialized` is still false, because Configure loads it from disk before
    // Init runs; IsLoggedIn therefore asks for both.
    std::optional<Session> session;
    std::function<void(bool)> onHide;
    bool failNextInit = false;
    std::vector<QueryFailure> queryFailures;
    std::vector<SocialAnswer> loginAnswers;
    std::vector<SocialShareResult> shareAnswers;
    std::vector<std::string> queries;
    int activateCount = 0;
    Ref<SceneObject> dialog;
};

// Built on first use, so it does not depend on the order in which other files' statics are
// constructed.
State& S() {
    static State state;
    return state;
}

void After(double seconds, std::function<void()> fn) {
    sdk::SimClock::After(seconds, std::move(fn));
}

std::string SessionPath() {
    return (fs::path(S().dataDir) / kSessionFile).string();
}

// Takes folder and session as arguments so that StoreSession can write without touching the live
// state. No session means the file is deleted; an empty folder means nothing is written.
void WriteSession(const std::string& dataDir, const std::optional<Session>& session) {
    if (dataDir.empty()) return;
    const std::string path = (fs::path(dataDir) / kSessionFile).string();
    std::error_code ec;
    if (!session) {
        fs::remove(path, ec);
        return;
    }
    nlohmann::json j = {{"user_id", session->userId},
                        {"name", session->name},
                        {"permissions", session->permissions}};
    // Written beside the real file and renamed over it, so an interrupted write leaves the
    // previous session file whole.
    const std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump() << '\n';
        if (!out) {
            Log::Error("The social session could not be written to " + tmp);
            return;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) Log::Error("The social session could not be kept: " + ec.message());
}

void SaveSession() {
    WriteSession(S().dataDir, S().session);
}

// Starts from signed out and sets the session only once the whole file has been read, so a missing
// or damaged file leaves no half-filled session.
void LoadSession() {
    State& s = S();
    s.session.reset();
    if (s.dataDir.empty()) return;
    std::ifstream in(SessionPath());
    if (!in) return;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        // A missing key or a wrong type throws here and ends in the same handler as malformed JSON
        // or an empty user id.
        Session session{j.at("user_id").get<std::string>(), j.at("name").get<std::string>(),
                        j.at("permissions").get<std::vector<std::string>>()};
        if (session.userId.empty()) throw std::runtime_error("no user id");
        s.session = std::move(session);
    } catch (const std::exception& e) {
        // A damaged session only means signing in again.
        Log::Warning(std::string("The kept social session is unreadable and was dropped: ") +
                     e.what());
    }
}

void Hide(bool gameShown) {
    // Posted to the engine instead of called, so the game's handler does not run inside the button
    // or request that caused it. The handler is copied, so a later Init cannot change who gets
    // this notice.
    if (auto fn = S().onHide) Engine::Get().Post([fn, gameShown] { fn(gameShown); });
}

void CloseDialog() {
    State& s = S();
    sdk::SimOverlay::Close(s.dialog);
    s.dialog = {};
    Hide(true);
}

// The SDK's own card over the game: a title, a line of text and two buttons.
void OpenDialog(const std::string& title, const std::string& message,
                const std::string& acceptLabel, std::function<void()> onAccept,
                std::function<void()> onCancel) {
    State& s = S();
    // At most one card is up: the old one is closed first, and the game is told true for it before
    // false for the new one.
    if (s.dialog) CloseDialog();
    sdk::OverlayLayout spec;
    spec.title = title;
    spec.subtitle = message;
    spec.media = false;
    spec.buttons.push_back(
        {"SocialContinueButton", acceptLabel, 0, -200, 800, 150, std::move(onAccept)});
    spec.buttons.push_back(
        {"SocialCancelButton", "Cancel", 0, -400, 800, 130, std::move(onCancel)});
    s.dialog = sdk::SimOverlay::Show(spec);
    Hide(false);
}

// The value of `key` in a query's parameters ("a?height=128&width=128"), or `fallback`.
int QueryInt(const std::string& query, const std::string& key, int fallback) {
    // For "a?height=128&width=64" and key "width", the first pair "height=128" does not match,
    // `at` moves past the "&", and "width=64" gives 64.
    const size_t q = query.find('?');
    if (q == std::string::npos) return fallback;
    size_t at = q + 1;
    while (at < query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        // The "=" belongs to the compared prefix, so "height" does not match "heights=9".
        if (pair.rfind(key + "=", 0) == 0) {
            try {
                // stoi throws on text without leading digits and on overflow, and both end at the
                // fallback, as do values outside 1 to 2048. Trailing text is ignored: "64px" gives
                // 64.
                const int v = std::stoi(pair.substr(key.size() + 1));
                if (v > 0 && v <= 2048) return v;
            } catch (const std::exception&) {
            }
            return fallback;
        }
        at = end + 1;
    }
    return fallback;
}

// "/me?fields=name" and "me" both become "me". Without a "?" find returns npos, and substr then
// takes the whole text.
std::string PathOf(const std::string& query) {
    std::string path = query.substr(0, query.find('?'));
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    return path;
}

// A scripted failure comes before the session check, so it is answered, and used up, even when
// signed out.
SocialGraphResult Answer(const std::string& query) {
    State& s = S();
    SocialGraphResult r;
    for (auto it = s.queryFailures.begin(); it != s.queryFailures.end(); ++it) {
        // Compared with the raw query, leading slash included: the prefix "me" also catches
        // "me/picture" but not "/me".
        if (query.rfind(it->prefix, 0) == 0) {
            r.error = it->error;
            s.queryFailures.erase(it);
            return r;
        }
    }
    if (!s.session) {
        r.error =
            "An active access token must be used to query information about the current user.";
        return r;
    }
    const std::string path = PathOf(query);
    if (path == "me") {
        r.result = {{"name", s.session->name}, {"id", s.session->userId}};
    } else if (path == "me/picture") {
        const int h = QueryInt(query, "height", 50);
        // Width falls back to the height, so "me/picture?height=128" is 128 by 128, and no size at
        // all gives 50 by 50.
        const int w = QueryInt(query, "width", h);
        SocialPicture p = SocialSdk::PictureFor(s.session->name, std::max(w, h));
        p.width = w;
        p.height = h;
        r.texture = p;
    } else {
        r.error = "Unsupported get request: " + query;
    }
    return r;
}

}  // namespace

void SocialSdk::Configure(const SocialSettings& settings, const std::string& dataDir) {
    State& s = S();
    // Drops queued scripts, recorded queries and the hide handler too, so scripting has to follow
    // Configure. `settings` must not be the reference from Settings(), which this line clears
    // before it is copied.
    s = State{};
    s.settings = settings;
    s.dataDir = dataDir;
    LoadSession();
}

const SocialSettings& SocialSdk::Settings() {
    return S().settings;
}

bool SocialSdk::IsInitialized() {
    return S().initialized;
}

bool SocialSdk::IsLoggedIn() {
    return S().initialized && S().session.has_value();
}

// `onInitComplete` runs after a failed init as well; the caller has to ask IsInitialized to learn
// the outcome.
void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide) {
    State& s = S();
    s.onHide = std::move(onHide);
    // Taken when Init is called, not when it completes, so the failure hits exactly this init.
    const bool fail = s.failNextInit;
    s.failNextInit = false;
    After(s.settings.initSeconds, [fail, done = std::move(onInitComplete)] {
        if (!fail) S().initialized = true;
        if (done) done();
    });
}

void SocialSdk::ActivateApp() {
    ++S().activateCount;
}

void SocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const SocialLoginResult&)> onResult) {
    State& s = S();
    // Shared by the refused, scripted and tapped paths. The session changes and is saved at once;
    // only the report waits `closeSeconds`, so IsLoggedIn can be true before `onResult` runs.
    auto finish = [permissions, onResult](SocialAnswer answer) {
        State& st = S();
        SocialLoginResult r;
        if (answer == SocialAnswer::Accept && st.initialized) {
            st.session = Session{st.settings.accountId, st.settings.accountName, permissions};
            SaveSession();
        } else if (answer == SocialAnswer::Cancel) {
            r.cancelled = true;
        } else {
            r.error = st.initialized ? "The sign-in could not be completed."
                                     : "The SDK has not been initialised.";
        }
        // Tells the state, not the answer: cancelling a second sign-in while signed in gives both
        // `cancelled` and `loggedIn` true.
        r.loggedIn = IsLoggedIn();
        After(st.settings.closeSeconds, [onResult, r] {
            if (onResult) onResult(r);
        });
    };
    // Refused before the script is looked at, so a scripted answer stays queued for the next
    // attempt.
    if (!s.initialized) {
        finish(SocialAnswer::Fail);
        return;
    }
    if (!s.loginAnswers.empty()) {
        const SocialAnswer answer = s.loginAnswers.front();
        s.loginAnswers.erase(s.loginAnswers.begin());
        finish(answer);
        return;
    }
    const std::string name = s.settings.accountName;
    OpenDialog(
        "Log in with your account", "Shares your name and picture", "Continue as " + name,
        [finish] {
            CloseDialog();
            finish(SocialAnswer::Accept);
        },
        [finish] {
            CloseDialog();
            finish(SocialAnswer::Cancel);
        });
}

void SocialSdk::LogOut() {
    State& s = S();
    // With no session there is nothing to delete; otherwise saving the emptied session removes the
    // file.
    if (!s.session) return;
    s.session.reset();
    SaveSession();
}

std::string SocialSdk::AccessTokenUserId() {
    return IsLoggedIn() ? S().session->userId : std::string();
}

std::vector<std::string> SocialSdk::AccessTokenPermissions() {
    return IsLoggedIn() ? S().session->permissions : std::vector<std::string>{};
}

void SocialSdk::GraphGet(const std::string& query,
                         std::function<void(const SocialGraphResult&)> onResult) {
    State& s = S();
    // Recorded before it is answered, so failed queries are listed as well.
    s.queries.push_back(query);
    // The answer is what the session was when the query went out.
    SocialGraphResult r = Answer(query);
    After(s.settings.querySeconds, [onResult, r] {
        if (onResult) onResult(r);
    });
}

void SocialSdk::ShareLink(const std::string& url, const std::string& title,
                          const std::string& /*description*/,
                          std::function<void(const SocialShareResult&)> onResult) {
    State& s = S();
    auto finish = [onResult](SocialShareResult r) {
        After(S().settings.closeSeconds, [onResult, r] {
            if (onResult) onResult(r);
        });
    };
    if (!s.initialized) {
        finish({false, "The SDK has not been initialised.", ""});
        return;
    }
    // A scripted result comes before the session check, so it works signed out, though not before
    // init.
    if (!s.shareAnswers.empty()) {
        SocialShareResult r = s.shareAnswers.front();
        s.shareAnswers.erase(s.shareAnswers.begin());
        finish(r);
        return;
    }
    if (!s.session) {
        finish({false, "Sharing needs a signed-in account.", ""});
        return;
    }
    OpenDialog(
        "Share", (title.empty() ? url : title + "\n" + url), "Post",
        [finish] {
            CloseDialog();
            const Session& session = *S().session;
            // The post id is made up: the user id, an underscore and a random nine-digit number.
            finish({false, "",
                    session.userId + "_" + std::to_string(Random::Range(100000000, 999999999))});
        },
        [finish] {
            CloseDialog();
            finish({true, "", ""});
        });
}

void SocialSdk::StoreSession(const std::string& dataDir, const SocialSettings& account) {
    std::error_code ec;
    // WriteSession does not create folders. The running state is untouched; a later Configure on
    // this folder picks the session up.
    fs::create_directories(dataDir, ec);
    WriteSession(dataDir,
                 Session{account.accountId, account.accountName, {"public_profile", "email"}});
}

void SocialSdk::FailNextInit() {
    S().failNextInit = true;
}

void SocialSdk::FailNextQuery(const std::string& queryPrefix, const std::string& error) {
    S().queryFailures.push_back({queryPrefix, error});
}

void SocialSdk::ScriptNextLogin(SocialAnswer answer) {
    S().loginAnswers.push_back(answer);
}

void SocialSdk::ScriptNextShare(const SocialShareResult& result) {
    S().shareAnswers.push_back(result);
}

const std::vector<std::string>& SocialSdk::Queries() {
    return S().queries;
}

int SocialSdk::ActivateCount() {
    return S().activateCount;
}

bool SocialSdk::DialogShowing() {
    return S().dialog.Get() != nullptr;
}

SocialPicture SocialSdk::PictureFor(const std::string& name, int size) {
    // Unsigned arithmetic wraps, so the same name gives the same hash, and with it the same
    // colour, in every run.
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    SocialPicture p;
    p.width = p.height = size;
    // The remainder 0 to 359 becomes a hue from 0 up to just below 1: 180 gives 0.5.
    p.color = Color::HSVToRGB(static_cast<float>(hash % 360) / 360.0f, 0.55f, 0.85f);
    // Initials of the first two words.
    bool wordStart = true;
    for (char c : name) {
        if (c == ' ') {
            wordStart = true;
        } else if (wordStart) {
            const auto byte = static_cast<unsigned char>(c);
            // Only a word's first byte is looked at, and only an ASCII letter or digit counts.
            // "Arcade Player" gives "AP"; in "(Bo) Li Wu" the first word gives nothing, so the
            // result is "LW".
            if (p.initials.size() < 2 && byte < 0x80 && std::isalnum(byte))
                p.initials.push_back(static_cast<char>(std::toupper(byte)));
            wordStart = false;
        }
    }
    return p;
}

}  // namespace ah
