// The runtime-permission simulator and the app store's details page.
#include "platform/device/permissions.h"

#include <gtest/gtest.h>

#include "platform/device/app_services.h"
#include "platform/device/app_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "tests/support/harness.h"

namespace ah {
namespace {

using Answer = Permissions::Answer;
using State = Permissions::State;
constexpr std::string_view kMic = Permissions::kMicrophone;

// Permissions and PreferenceStore are shared by the process, so stored answers and simulator state
// are wiped before each test. The engine is a member because answers are delivered by its frames.
class PermissionsTest : public ::testing::Test {
protected:
    PermissionsTest() {
        Log::SetEcho(false);
        Log::ClearCapture();
        PreferenceStore::DeleteAll();
        Permissions::Reset();
        // An empty scene is enough; reloading it later shows what survives a scene change.
        engine.RegisterScene("Test", 0, [] {});
        engine.LoadSceneNow("Test");
    }
    // The destructor body runs before the members are destroyed, so Permissions is reset while the
    // engine still exists.
    ~PermissionsTest() override { Permissions::Reset(); }

    /// Requests the microphone and runs a frame; the answer, if one came.
    std::optional<Answer> Ask() {
        std::optional<Answer> got;
        Permissions::RequestUserPermission(kMic, [&got](Answer a) { got = a; });
        engine.Frame(1 / 60.f);
        return got;
    }

    Engine engine;
};

TEST_F(PermissionsTest, ScriptedAnswersArriveAtTheNextFrameAndAreKept) {
    // A scripted answer stands in for the player, so no dialog opens for this request.
    Permissions::ScriptNextAnswer(Answer::Deny);
    std::optional<Answer> got;
    Permissions::RequestUserPermission(kMic, [&got](Answer a) { got = a; });
    EXPECT_FALSE(got) << "not inside the call";
    engine.Frame(1 / 60.f);
    EXPECT_EQ(got, Answer::Deny);
    EXPECT_EQ(Permissions::StateOf(kMic), State::Denied);

    // A plain denial is not final: the next request may still be granted.
    Permissions::ScriptNextAnswer(Answer::Allow);
    EXPECT_EQ(Ask(), Answer::Allow);
    EXPECT_TRUE(Permissions::HasUserAuthorizedPermission(kMic));
    // The policy is not consulted for a permission already granted, so Deny changes nothing here.
    Permissions::SetPolicy(Permissions::Policy::Deny);
    EXPECT_EQ(Ask(), Answer::Allow) << "granted stays granted";
    EXPECT_FALSE(Permissions::DialogShown());
}

TEST_F(PermissionsTest, NeverAskAgainAnswersWithoutADialog) {
    Permissions::ScriptNextAnswer(Answer::DenyNeverAsk);
    EXPECT_EQ(Ask(), Answer::DenyNeverAsk);
    // The script was used up by the first request, so this answer comes from the stored state.
    EXPECT_EQ(Ask(), Answer::DenyNeverAsk) << "the policy is to ask, but the player said never";
    EXPECT_FALSE(Permissions::DialogShown());
}

TEST_F(PermissionsTest, TheDialogOffersNeverAskOnlyAfterADenialAndItsButtonsAnswer) {
    EXPECT_FALSE(Ask()) << "waiting for the player";
    ASSERT_TRUE(Permissions::DialogShown());
    // Searching inactive objects too proves that the button was not created, rather than merely
    // hidden.
    EXPECT_FALSE(engine.FindIncludingInactive("PermissionNeverAsk"));
    engine.Find("PermissionDeny")->GetComponent<Button>()->Click();
    engine.Frame(1 / 60.f);
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(Permissions::DialogShown());
    EXPECT_EQ(Permissions::StateOf(kMic), State::Denied);

    std::optional<Answer> got;
    // The state is now Denied from the first dialog, and that makes the second one offer a third
    // button.
    Permissions::RequestUserPermission(kMic, [&got](Answer a) { got = a; });
    engine.Frame(1 / 60.f);
    ASSERT_TRUE(engine.Find("PermissionNeverAsk")) << "asked before: never-ask is offered";
    // A scene change does not take the dialog away.
    engine.LoadSceneNow("Test");
    engine.Find("PermissionAllow")->GetComponent<Button>()->Click();
    engine.Frame(1 / 60.f);
    EXPECT_EQ(got, Answer::Allow);
    EXPECT_TRUE(Permissions::HasUserAuthorizedPermission(kMic));
}

TEST_F(PermissionsTest, PoliciesParseFromTheirSettingTexts) {
    EXPECT_EQ(Permissions::ParsePolicy("ask"), Permissions::Policy::Ask);
    EXPECT_EQ(Permissions::ParsePolicy("allow"), Permissions::Policy::Allow);
    EXPECT_EQ(Permissions::ParsePolicy("deny"), Permissions::Policy::Deny);
    EXPECT_EQ(Permissions::ParsePolicy("never"), Permissions::Policy::DenyNeverAsk);
    // Matching is case-sensitive, and unknown text gives nullopt instead of falling back to a
    // policy.
    EXPECT_EQ(Permissions::ParsePolicy("Allow"), std::nullopt);
    Permissions::SetPolicy(Permissions::Policy::Allow);
    EXPECT_EQ(Ask(), Answer::Allow);
}

TEST(PermissionsStore, TheAnswerSurvivesARestart) {
    test::TempDir dir;
    ASSERT_TRUE(PreferenceStore::Open(dir.path()));
    Permissions::Reset();
    Permissions::ScriptNextAnswer(Answer::DenyNeverAsk);
    Permissions::RequestUserPermission(kMic);  // no engine: answered at once
    PreferenceStore::Close();
    // Closing and reopening the same folder plays the part of a restart.
    ASSERT_TRUE(PreferenceStore::Open(dir.path()));
    EXPECT_EQ(Permissions::StateOf(kMic), State::DeniedNeverAsk);
    PreferenceStore::Close();
}

TEST(AppStore, TheDetailsPageIsTheHttpsStoreAddressAndTheEncodedIdentifier) {
    Log::SetEcho(false);
    AppServices::Reset();
    EXPECT_EQ(AppStore::DetailsPageUrl(),
              "https://play.google.com/store/apps/details?id=com.arcadehub.games");
    // The identifier holds characters with a meaning in a query. Left as it is, & would end the id
    // value and start another parameter; encoded, the three become %26, %3D and %20 while the dots
    // stay.
    AppServices::SetIdentifier("com.example.x&y=1 z");
    AppServices::SetStoreUrl("https://store.example/app?id=");
    EXPECT_TRUE(AppStore::OpenDetailsPage());
    EXPECT_EQ(AppServices::OpenedUrls().back(),
              "https://store.example/app?id=com.example.x%26y%3D1%20z");
    // This check is stricter than OpenURL, which accepts http as well. The list stays at one
    // entry, so the address is refused before it is recorded.
    AppServices::SetStoreUrl("http://store.example/app?id=");
    EXPECT_FALSE(AppStore::OpenDetailsPage()) << "only https";
    EXPECT_EQ(AppServices::OpenedUrls().size(), 1u);
    AppServices::Reset();
}

}  // namespace
}  // namespace ah
