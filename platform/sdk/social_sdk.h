#pragma once
// The social network's SDK. Linux has none, so this simulates the parts the hub calls: init that
// completes later, sign-in through a dialog the engine draws ("Continue as NAME" / "Cancel"), the
// signed-in session kept in the data folder across restarts, the profile name and picture graph
// queries, sign-out and link sharing through a share sheet. Everything runs on the engine's
// unscaled clock; every callback arrives on the main thread in step 1 of a frame.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/color.h"

namespace ah {

/// The `[social]` settings table and the simulator's timings.
struct SocialSettings {
    /// The test account the sign-in dialog offers.
    std::string accountName = "Arcade Player";
    std::string accountId = "1000000000000001";
    double initSeconds = 0.5;   ///< init to its completion
    double querySeconds = 0.3;  ///< a graph query to its answer
    double closeSeconds = 0.2;  ///< a dialog button to its result
};

/// What a graph query's "texture" carries: a square picture drawn from the account name.
struct SocialPicture {
    int width = 0;
    int height = 0;
    Color color;
    std::string initials;
};

struct SocialGraphResult {
    std::string error;  ///< empty on success
    std::map<std::string, std::string> result;
    std::optional<SocialPicture> texture;
};

struct SocialLoginResult {
    bool cancelled = false;
    std::string error;
    /// Signed in after this answer.
    bool loggedIn = false;
};

struct SocialShareResult {
    bool cancelled = false;
    std::string error;
    std::string postId;
};

/// How a scripted dialog answers, instead of waiting for a tap.
enum class SocialAnswer { Accept, Cancel, Fail };

class SocialSdk {
public:
    /// Starts afresh (not initialised, nothing scripted) and reads the session kept in
    /// `dataDir`; an empty `dataDir` keeps the session in memory only. Called at set-up.
    static void Configure(const SocialSettings& settings, const std::string& dataDir);
    static const SocialSettings& Settings();

    // --- what the program calls ---
    static bool IsInitialized();
    static bool IsLoggedIn();
    /// Completes `initSeconds` later with `onInitComplete`; `onHide` is told false while a
    /// dialog covers the game and true when it is gone.
    static void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide);
    static void ActivateApp();
    /// Shows the sign-in dialog; `onResult` follows the tap.
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const SocialLoginResult&)> onResult);
    static void LogOut();
    /// The session's user id and granted permissions; empty when signed out.
    static std::string AccessTokenUserId();
    static std::vector<std::string> AccessTokenPermissions();
    /// "/me?fields=name" answers {"name", "id"}; "me/picture?..." answers a picture of the
    /// requested height and width (default 50). Signed out, or for any other query, the answer
    /// carries an error.
    static void GraphGet(const std::string& query,
                         std::function<void(const SocialGraphResult&)> onResult);
    /// Shows the share sheet for `url`; `onResult` follows the tap.
    static void ShareLink(const std::string& url, const std::string& title,
                          const std::string& description,
                          std::function<void(const SocialShareResult&)> onResult);

    // --- for tests and scripted runs ---
    /// Keeps `account` signed in in `dataDir`, as a sign-in on an earlier run leaves it.
    static void StoreSession(const std::string& dataDir, const SocialSettings& account);
    /// The next init completes without initialising the SDK.
    static void FailNextInit();
    /// The next graph query whose text starts with `queryPrefix` answers `error`.
    static void FailNextQuery(const std::string& queryPrefix, const std::string& error);
    /// The next sign-in dialog answers by itself, as if tapped.
    static void ScriptNextLogin(SocialAnswer answer);
    /// The next share sheet answers `result` by itself.
    static void ScriptNextShare(const SocialShareResult& result);
    /// Every graph query sent, oldest first.
    static const std::vector<std::string>& Queries();
    static int ActivateCount();
    /// A sign-in dialog or share sheet is on screen.
    static bool DialogShowing();

    /// The picture the graph answers for `name`: a colour from the name, its initials.
    static SocialPicture PictureFor(const std::string& name, int size);
};

}  // namespace ah
