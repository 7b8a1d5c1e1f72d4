/*
 * Takes the player from SDK start to a signed-in profile through a chain of asynchronous answers.
 * Init and a successful AuthCallBack both lead to CheckLogin, which either shows the welcome panel
 * or stores UserId and requests the name and picture. The name answer starts the game-server
 * login, and the picture answer refreshes the cash tab. UserId, Username and UserImage are static,
 * so they outlast the component and can be read without it.
 */
#include "ads/FacebookSdkManager.h"

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "rewards/CashWithdrawal.h"
#include "screens/UiManager.h"
#include "server/BackEndSide.h"

using ah::Log;
using ah::SocialSdk;

namespace {

// Looks the panel up on each call, because the manager outlives scenes. A scene without the
// canvas, its UiManager or that panel is left alone.
void ShowPanel(ah::Ref<ah::SceneObject> UiManager::*panel, bool shown) {
    ah::SceneObject* canvas = ah::Find("Canvas");
    UiManager* ui = canvas ? canvas->GetComponent<UiManager>() : nullptr;
    if (!ui) return;
    if (ah::SceneObject* p = (ui->*panel).Get()) p->SetActive(shown);
}

// The handlers outlive no one: an answer that arrives after the manager is gone is dropped.
template <class Fn>
auto Bound(FacebookSdkManager* self, Fn fn) {
    // The generic lambda forwards whatever arguments arrive, so one wrapper serves handlers that
    // take nothing, a bool or a result.
    ah::Ref<FacebookSdkManager> ref = self;
    return [ref, fn](const auto&... args) {
        if (FacebookSdkManager* m = ref.Get()) (m->*fn)(args...);
    };
}

}  // namespace

FacebookSdkManager::FacebookSdkManager() = default;

void FacebookSdkManager::OnCreated() {
    if (inst && inst.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    inst = this;
    ah::KeepAcrossScenes(&Object());
}

void FacebookSdkManager::Init() {
    Log::Info("FacebookSdkManager: Init");
    // An SDK that is already running only needs activating; otherwise InitCallBack activates it
    // once the start has finished.
    if (SocialSdk::IsInitialized())
        SocialSdk::ActivateApp();
    else
        SocialSdk::Init(Bound(this, &FacebookSdkManager::InitCallBack),
                        Bound(this, &FacebookSdkManager::OnHideUnity));
    // Does not wait for the start to answer; InitCallBack checks again when the SDK is up.
    CheckLogin();
}

void FacebookSdkManager::InitCallBack() {
    // The callback carries no outcome of its own, so success is read from the SDK's state.
    if (!SocialSdk::IsInitialized()) {
        Log::Info("Failed to Initialize the Facebook SDK");
        return;
    }
    SocialSdk::ActivateApp();
    CheckLogin();
}

void FacebookSdkManager::OnHideUnity(bool /*isGameShown*/) {
    // Time runs at normal speed after either change of visibility, since the argument is ignored.
    ah::Time::SetTimeScale(1);
}

void FacebookSdkManager::CheckLogin() {
    if (!SocialSdk::IsLoggedIn()) {
        ShowPanel(&UiManager::Welcome_Panel, true);
        return;
    }
    // Set before the profile requests, so it is in place when the name answer calls the server
    // login.
    UserId = SocialSdk::AccessTokenUserId();
    Log::Info("<color=blue>F_UserId = " + UserId + "</color>");
    ShowPanel(&UiManager::Welcome_Panel, false);
    SocialSdk::GraphGet("/me?fields=name", Bound(this, &FacebookSdkManager::DisplayUsername));
    SocialSdk::GraphGet("me/picture?type=square&height=128&width=128",
                        Bound(this, &FacebookSdkManager::DisplayProfilePic));
}

void FacebookSdkManager::DisplayUsername(const ah::SocialGraphResult& result) {
    if (!result.error.empty()) {
        Log::Error("Facebook name not avalible");
    } else {
        auto it = result.result.find("name");
        // An answer without a "name" field empties Username instead of leaving an earlier player's
        // name.
        Username = it != result.result.end() ? it->second : std::string();
        Log::Info("Name = " + Username);
    }
    // Runs after a failed name request too, so the server sign-in does not depend on the profile;
    // Username then keeps its previous value.
    if (BackEndSide* backend = BackEndSide::inst.Get())
        backend->Login();
    else
        Log::Warning("No game-server client: the server sign-in is not sent");
}

void FacebookSdkManager::DisplayProfilePic(const ah::SocialGraphResult& result) {
    // On an error or a missing texture the previous picture stays.
    if (!result.error.empty() || !result.texture) return;
    // The picture's rectangle (0, 0, 128, 128), pivot at the lower-left corner.
    UserImage =
        ah::Sprite{"rounded_box", result.texture->color, result.texture->initials, {128, 128}};
    // The cash tab may not exist (another scene) or be gone: then there is nothing to refresh.
    if (CashWithdrawal* cash = CashWithdrawal::inst.Get()) cash->WriteData();
}

void FacebookSdkManager::Login() {
    SocialSdk::LogInWithReadPermissions({"public_profile", "email"},
                                        Bound(this, &FacebookSdkManager::AuthCallBack));
}

void FacebookSdkManager::AuthCallBack(const ah::SocialLoginResult& result) {
    // The result and the SDK's own state must agree before the player counts as signed in.
    if (result.loggedIn && SocialSdk::IsLoggedIn()) {
        Log::Info(SocialSdk::AccessTokenUserId());
        for (const std::string& permission : SocialSdk::AccessTokenPermissions())
            Log::Info(permission);
        // The function may not be installed, and calling an empty std::function throws.
        if (LoginComplet) LoginComplet();
        // Takes the same path as at start, which hides the welcome panel and fetches the profile.
        CheckLogin();
    } else {
        // Every result without a session ends here, so a failure shows the same panel and log line
        // as a cancellation.
        ShowPanel(&UiManager::LoginFaile_panel, true);
        Log::Info("User cancelled login");
    }
}

void FacebookSdkManager::LogOut() {
    if (!SocialSdk::IsLoggedIn()) {
        Log::Info("alredy logout");
        return;
    }
    SocialSdk::LogOut();
    StartRoutine(CheckForSuccussfulLogout());
}

ah::StepRoutine FacebookSdkManager::CheckForSuccussfulLogout() {
    if (SocialSdk::IsLoggedIn()) {
        co_await ah::Wait(0.1);
        Log::Info("LogOut");
        co_return;
    }
    Log::Info("succefully LogOut");
}

void FacebookSdkManager::Share() {
    SocialSdk::ShareLink(ShareUrl, "", "", Bound(this, &FacebookSdkManager::ShareCallback));
}

void FacebookSdkManager::ShareCallback(const ah::SocialShareResult& result) {
    // Cancellation is tested first and shares the error line, so its error text may be empty. A
    // share without an error or a post id still counts as a success.
    if (result.cancelled || !result.error.empty())
        Log::Info("ShareLink Error: " + result.error);
    else if (result.postId.empty())
        Log::Info("ShareLink success!");
    else
        Log::Info(result.postId);
}
