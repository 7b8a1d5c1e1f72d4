// The social sign-in end to end: the configuration starts the SDK, a signed-out player sees the
// welcome panel, a signed-in one has the profile read and is signed in to the game server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ads/FacebookSdkManager.h"
#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "core/Timer.h"
#include "platform/engine/log.h"
#include "platform/sdk/social_sdk.h"
#include "platform/store/preference_store.h"
#include "rewards/CashWithdrawal.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// A missing object and one hidden by its parent both count as not shown, so tests may ask about
// panels that a scene does not have.
bool Shown(Harness& h, const std::string& name) {
    SceneObject* obj = h.Object(name);
    return obj && obj->ActiveInHierarchy();
}

// Index of the first captured line containing `needle`, or -1.
int LineOf(const std::string& needle) {
    const auto lines = Log::Captured();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text.find(needle) != std::string::npos) return static_cast<int>(i);
    // A line that is missing gives -1, so a test for presence asks for an index of at least 0.
    return -1;
}

// The server's answer prints this line, so waiting for it waits for the whole round trip. It has
// the shape of a RunUntil condition and is passed to it directly.
bool ServerSignInAnswered() {
    return Log::Contains("<color=Green>Login = ");
}

TEST(SocialSignIn, AFirstStartSignsInThroughTheDialogAndGetsTheGrantAndTheServerClock) {
    // The clock is static and may hold a time from an earlier test. Starting from the minimum
    // proves that any later value was set during this sign-in.
    Timer::CurrantTime = DateTime::MinValue();
    Harness h(Harness::Options{.realServer = true, .welcome = true});
    PreferenceStore::SetInt(PrefKeys::Coins_Counter, 0);  // only the server's answer may set it
    ASSERT_TRUE(h.RunUntil([&] { return Shown(h, "Welcome_Panel"); }, 10));
    h.RunFor(1);
    EXPECT_TRUE(Shown(h, "Welcome_Panel")) << "init completed and the player is still signed out";

    ASSERT_TRUE(h.TapUi("SocialLoginButton"));
    h.Frame();
    ASSERT_TRUE(SocialSdk::DialogShowing());
    ASSERT_TRUE(h.TapUi("SocialContinueButton"));
    ASSERT_TRUE(h.RunUntil(ServerSignInAnswered, 20));
    h.RunFor(0.1);

    EXPECT_EQ(FacebookSdkManager::Username, "Arcade Player");
    EXPECT_EQ(FacebookSdkManager::UserId, "1000000000000001");
    EXPECT_EQ(MainGameManager::Coins_Counter(), 10) << "a new player's grant";
    EXPECT_GT(Timer::CurrantTime, DateTime::MinValue()) << "the server clock is set";
    EXPECT_FALSE(Shown(h, "Welcome_Panel"));
    // The stored flag changes once the player has signed in, along with the welcome panel being
    // hidden.
    EXPECT_EQ(PreferenceStore::GetString(PrefKeys::FirstTime), "No");
    EXPECT_TRUE(Log::Contains("public_profile"));
    EXPECT_LT(LineOf("Name = Arcade Player"), LineOf("login = {"))
        << "the server sign-in follows the name";
}

TEST(SocialSignIn, AlreadySignedInTheWelcomeFlashesAndBothQueriesPrecedeTheServerSignIn) {
    Harness h(Harness::Options{.realServer = true, .welcome = true, .signedIn = true});
    ASSERT_TRUE(h.RunUntil([&] { return Shown(h, "Welcome_Panel"); }, 10))
        << "the check before init completes sees nobody";
    // The panel was up only because the first check ran before init had finished. The session kept
    // from before is found by the second check, so no tap is needed.
    ASSERT_TRUE(h.RunUntil([&] { return !Shown(h, "Welcome_Panel"); }, 2))
        << "init completes and the check hides it again";
    ASSERT_TRUE(h.RunUntil(ServerSignInAnswered, 20));
    // The exact list fixes both the order and the number of queries: the name first, then the
    // picture, each asked once.
    EXPECT_EQ(SocialSdk::Queries(),
              (std::vector<std::string>{"/me?fields=name",
                                        "me/picture?type=square&height=128&width=128"}));
    EXPECT_EQ(FacebookSdkManager::Username, "Arcade Player");
    // The size matches the 128 by 128 asked for in the picture query, and the glyph is made of the
    // initials of Arcade Player.
    EXPECT_EQ(FacebookSdkManager::UserImage.nativeSize, (Vec2{128, 128}));
    EXPECT_EQ(FacebookSdkManager::UserImage.glyph, "AP");
    EXPECT_GE(LineOf("\"name\":\"Arcade Player\""), 0) << "the server sign-in carries the name";
}

TEST(SocialSignIn, AFailedNameQueryStillSignsInToTheServerWithAnEmptyName) {
    Harness h(Harness::Options{.realServer = true, .signedIn = true});
    // The name query starts with "/me" while the picture query starts with "me/", so the failure
    // is meant for the name.
    SocialSdk::FailNextQuery("/me", "An unknown error occurred");
    // The server sign-in follows the name's answer, so the failure path has to continue to it as
    // well; otherwise this wait would time out and the player would never get the balance.
    ASSERT_TRUE(h.RunUntil(ServerSignInAnswered, 20));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Facebook name not avalible"));
    EXPECT_EQ(FacebookSdkManager::Username, "");
    EXPECT_GE(LineOf("login = {\"mac\""), 0);
    EXPECT_GE(LineOf("\"name\":\"\""), 0);
    EXPECT_EQ(MainGameManager::Coins_Counter(), 10);
}

TEST(SocialSignIn, AFailedInitIsLoggedAndLeavesTheWelcomePanel) {
    Harness::Options options;
    options.welcome = true;
    options.signedIn = true;  // even a kept session is not read without the SDK
    // The failure has to be queued before the Hub exists, because init starts with it and would
    // otherwise already have succeeded.
    options.beforeHub = [] { SocialSdk::FailNextInit(); };
    Harness h(options);
    h.RunFor(2);
    EXPECT_TRUE(Log::Contains("Failed to Initialize the Facebook SDK"));
    EXPECT_TRUE(Shown(h, "Welcome_Panel")) << "the mobile-number path stays open";
    // The options include a kept session, so an empty list shows that a failed init stops the
    // profile from being read at all.
    EXPECT_TRUE(SocialSdk::Queries().empty());
    EXPECT_EQ(FacebookSdkManager::Username, "");
}

TEST(SocialSignIn, ACancelledOrFailedSignInShowsTheFailurePanel) {
    for (bool tapCancel : {true, false}) {
        SCOPED_TRACE(tapCancel ? "cancel tapped" : "sign-in failed");
        Harness h(Harness::Options{.welcome = true});
        h.RunFor(1);
        // Checked first so that a failure further down comes from the sign-in and not from an SDK
        // that never started.
        ASSERT_TRUE(SocialSdk::IsInitialized());
        // The answer has to be queued before the button is tapped. In this case the dialog needs
        // no tap of its own.
        if (!tapCancel) SocialSdk::ScriptNextLogin(SocialAnswer::Fail);
        ASSERT_TRUE(h.TapUi("SocialLoginButton"));
        h.Frame();
        if (tapCancel) {
            ASSERT_TRUE(h.TapUi("SocialCancelButton"));
        }
        h.RunFor(0.5);
        EXPECT_TRUE(Shown(h, "LoginFaile_panel"));
        // Both endings share one log line and one panel, so the same checks serve a cancel and a
        // failure. The welcome panel stays up behind, leaving the player able to try again.
        EXPECT_TRUE(Log::Contains("User cancelled login"));
        EXPECT_TRUE(Shown(h, "Welcome_Panel"));
        EXPECT_TRUE(SocialSdk::Queries().empty());
    }
}

TEST(SocialSignIn, SignOutAndShareLogWhatHappened) {
    Harness h;
    h.RunFor(1);
    FacebookSdkManager* sdk = FacebookSdkManager::inst.Get();
    ASSERT_NE(sdk, nullptr);
    Log::ClearCapture();
    sdk->LogOut();
    h.RunFor(0.5);
    EXPECT_TRUE(Log::Contains("alredy logout"));
    // The search is case-sensitive, so the "logout" in the line above does not match. "LogOut"
    // belongs to the line for a sign-out that really ended a session.
    EXPECT_FALSE(Log::Contains("LogOut"));

    // A share: the result decides the line.
    struct Case {
        // A set flag or an error text gives an error line, an id is logged as it is, and a result
        // with none of these counts as a plain success.
        SocialShareResult result;
        std::string line;
    };
    for (const Case& c :
         {Case{{false, "", ""}, "ShareLink success!"}, Case{{false, "", "1_42"}, "1_42"},
          Case{{true, "", ""}, "ShareLink Error: "},
          Case{{false, "Network down", ""}, "ShareLink Error: Network down"}}) {
        Log::ClearCapture();
        SocialSdk::ScriptNextShare(c.result);
        sdk->Share();
        h.RunFor(0.5);
        EXPECT_TRUE(Log::Contains(c.line)) << c.line;
        // Checks the success line in both directions: present for the plain success and absent for
        // the other three, including the share that logs only its id.
        EXPECT_EQ(Log::Contains("ShareLink success!"), c.line == "ShareLink success!");
    }
}

TEST(SocialSignIn, SignOutKeepsTheProfileAndForgetsTheSession) {
    Harness h(Harness::Options{.signedIn = true});
    h.RunFor(2);
    ASSERT_EQ(FacebookSdkManager::Username, "Arcade Player");
    Log::ClearCapture();
    // The sign-out button is on the cash tab, so the tab has to be opened before the button can be
    // tapped.
    ASSERT_TRUE(h.TapUi("CashButton"));
    ASSERT_TRUE(h.TapUi("SignOutButton"));
    h.RunFor(0.2);
    EXPECT_TRUE(Log::Contains("succefully LogOut"));
    EXPECT_FALSE(SocialSdk::IsLoggedIn());
    EXPECT_EQ(FacebookSdkManager::Username, "Arcade Player") << "nothing else changes";
    // The session is kept in this file between runs, so it must be gone or the next start would
    // find the player still signed in.
    EXPECT_FALSE(std::filesystem::exists(h.app().dataDir() + "/social_session.json"));
}

TEST(SocialSignIn, AProfileArrivingAfterTheHubIsGoneChangesNothing) {
    Harness h(Harness::Options{.signedIn = true});
    // The queries go out when init completes; the Hub goes before they answer.
    ASSERT_TRUE(h.RunUntil([] { return SocialSdk::Queries().size() == 2; }, 5));
    // Changing the scene destroys the Hub's objects, the cash screen among them, while both
    // queries are still waiting. Their answers arrive during the following second.
    h.engine().LoadScene("TwoCars");
    h.RunFor(1);
    EXPECT_FALSE(CashWithdrawal::inst);
    // The profile lives in static fields, so the picture is still stored although no screen is
    // left to show it.
    EXPECT_EQ(FacebookSdkManager::UserImage.glyph, "AP");
    // A handler that reached for the missing screen would be expected to leave an error, so the
    // whole log is searched for one.
    for (const LogLine& line : Log::Captured()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace ah::test
