// The social sign-in's Hub pieces: the failure panel and the settings buttons.
#include "ads/FacebookSdkManager.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "scenes/hub_panels.h"
#include "screens/NetChecker.h"
#include "screens/UiManager.h"

using namespace ah;

namespace scenes {
namespace {

const Color kSocialBlue = Color::Rgb8(24, 119, 242);

template <class Fn>
std::function<void()> OnManager(Fn op) {
    return [op] {
        if (FacebookSdkManager* m = FacebookSdkManager::inst.Get()) (m->*op)();
    };
}

}  // namespace

std::function<void()> Hider(SceneObject* panel) {
    Ref<SceneObject> ref = panel;
    return [ref] {
        if (SceneObject* p = ref.Get()) p->SetActive(false);
    };
}

// The Hub's own welcome panel carries the sign-in button, and the Hub says what a completed
// sign-in does to it.
void BuildSocialSignIn(const SharedCanvas& canvas, SceneObject* ads) {
    UiManager* ui = canvas.ui;
    ads->AddComponent<FacebookSdkManager>();

    SceneObject* failed = nullptr;
    SceneObject* card = ModalPanel(canvas.root, "LoginFaile_panel", {840, 620}, &failed);
    Label(card, "LoginFailedTitle", {0, 170}, "Sign-in did not complete", 60);
    Label(card, "LoginFailedText", {0, 50}, "You can try again from the settings", 42);
    UiButton(card, "LoginFailedOkButton", {0, -170}, {400, 140}, look::ButtonSprite(look::kButton),
             "OK", Hider(failed));
    failed->SetActive(false);
    ui->LoginFaile_panel = failed;
}

void BuildSocialButtons(SceneObject* parent, Vec2 pos) {
    UiButton(parent, "SignInButton", {pos.x - 330, pos.y}, {300, 110},
             Sprite{"rounded_box", kSocialBlue, ""}, "Sign in",
             OnManager(&FacebookSdkManager::Login), Color::White());
    UiButton(parent, "SignOutButton", {pos.x, pos.y}, {300, 110}, look::ButtonSprite(look::kOff),
             "Sign out", OnManager(&FacebookSdkManager::LogOut), look::kText);
    UiButton(parent, "ShareButton", {pos.x + 330, pos.y}, {300, 110},
             look::ButtonSprite(look::kButtonAlt), "Share", OnManager(&FacebookSdkManager::Share),
             look::kText);
}

void RaiseLoadingCover(const SharedCanvas& canvas) {
    auto raise = [](SceneObject* obj) {
        if (obj) obj->SetAsLastSibling();
    };
    if (auto* net = canvas.root->GetComponent<NetChecker>()) raise(net->Popup.Get());
    raise(canvas.ui->Lodding_Panel.Get());
    // A refused redemption leaves the cover up: its panel goes above it and closes both.
    raise(canvas.ui->FailedTransuction_Panel.Get());
}

}  // namespace scenes
