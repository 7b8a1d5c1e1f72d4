// The Hub's own panels: the exit prompt, the rate-us prompt, the first-run intro and the welcome
// panel with its mobile-number sign-in.
#include "ads/FacebookSdkManager.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "scenes/hub_parts.h"
#include "screens/PanelManager.h"
#include "screens/Parmissionmanager.h"
#include "screens/RateUs_panel.h"
#include "screens/UiManager.h"
#include "screens/WelcomPanel.h"

using namespace ah;

namespace scenes {
namespace {

// Builds four modal panels on the canvas root and connects their buttons to the components that
// act on them. The exit and intro buttons report to a shared `PanelManager` or to the `UiManager`,
// while the rate-us and welcome panels each carry their own controller. `BuildHubPanels` creates
// the manager first, because the exit and intro buttons bind to it, and then stores the finished
// panels in its fields. Exit, rate-us and welcome are returned hidden; the intro is returned
// active.
constexpr int kStars = 5;

// The two answers go to different owners: leaving is `UiManager`'s job, while staying goes to the
// `PanelManager` that holds this panel.
SceneObject* BuildExit(SceneObject* root, PanelManager* panels, UiManager* ui) {
    SceneObject* exit = nullptr;
    SceneObject* card = ModalPanel(root, "Exit_panel", {840, 620}, &exit);
    Label(card, "ExitTitle", {0, 170}, "Leave arcadehub?", 68);
    UiButton(card, "ExitYesButton", {0, -40}, {560, 140}, look::ButtonSprite(look::kButtonAlt),
             "Exit", Bind(ui, &UiManager::ExitGame));
    UiButton(card, "ExitNoButton", {0, -210}, {560, 140}, look::ButtonSprite(look::kButton),
             "Keep playing", Bind(panels, &PanelManager::ExitNo_Btn));
    exit->SetActive(false);
    return exit;
}

SceneObject* BuildRateUs(SceneObject* root) {
    SceneObject* rate = nullptr;
    SceneObject* card = ModalPanel(root, "RateUS_panel", {900, 900}, &rate);
    auto* prompt = rate->AddComponent<RateUs_panel>();
    Label(card, "RateTitle", {0, 330}, "Enjoying arcadehub?", 68);
    Label(card, "RateHint", {0, 230}, "Slide to give us stars", 44, look::kMuted);
    // Both sprites must be set before the loop below, which draws each star with `StarOff`.
    prompt->StarOn = Sprite{"star", look::kAccent, ""};
    prompt->StarOff = Sprite{"star", look::kOff, ""};
    // Stars are 150 apart and centred on the card: x runs from -300 for the first to 300 for the
    // fifth. `Stars` keeps them in left-to-right order.
    for (int i = 0; i < kStars; ++i)
        prompt->Stars.emplace_back(UiImage(card, "Star" + std::to_string(i + 1),
                                           {-300.f + 150.f * static_cast<float>(i), 90}, {120, 120},
                                           prompt->StarOff)
                                       ->GetComponent<Image>());
    Ref<RateUs_panel> promptRef = prompt;
    // The range ends at `kStars`, so the top of the slider matches the number of stars. The
    // callback drops the value it receives; the component has the slider itself in `slider`,
    // assigned just after.
    SceneObject* slider =
        UiSlider(card, "StarSlider", {0, -50}, {720, 40}, 0, kStars, 0, [promptRef](float) {
            if (RateUs_panel* p = promptRef.Get()) p->Change_Slider_value();
        });
    prompt->slider = slider->GetComponent<Slider>();
    prompt->Rateus_btn =
        UiButton(card, "RateUsButton", {0, -210}, {560, 140}, look::ButtonSprite(look::kButton),
                 "Rate us", Bind(prompt, &RateUs_panel::RateUs))
            ->GetComponent<Button>();
    UiButton(card, "RateLaterButton", {0, -360}, {560, 120}, look::ButtonSprite(look::kOff),
             "Later", Bind(prompt, &RateUs_panel::Later_btn));
    rate->SetActive(false);
    return rate;
}

SceneObject* BuildIntro(SceneObject* root, PanelManager* panels) {
    SceneObject* intro = nullptr;
    SceneObject* card = ModalPanel(root, "Intro_panel", {940, 1300}, &intro);
    Label(card, "IntroTitle", {0, 520}, "Welcome to arcadehub", 72, look::kAccent);
    const char* lines[] = {"Nine arcade games in one place.", "Every coin you pick up counts.",
                           "Spin the wheel every day.", "Turn your coins into cash."};
    // Lines step down by 130, at 330, 200, 70 and -60. The coin's top edge is at -175, so a fifth
    // line, centred at -190, would run into it.
    float y = 330;
    for (const char* text : lines) {
        UiText(card, "IntroLine", {0, y}, {860, 80}, text, 48, look::kText);
        y -= 130;
    }
    UiImage(card, "IntroCoin", {0, -250}, {150, 150}, Sprite{"coin", look::kAccent, ""});
    SceneObject* go = UiButton(card, "IntroContinueButton", {0, -480}, {600, 150},
                               look::ButtonSprite(look::kButton), "Let's go",
                               Bind(panels, &PanelManager::IntroContinue_Btn));
    // The first run is where the app asks for what it needs.
    auto* permission = intro->AddComponent<Parmissionmanager>();
    // Added next to the `IntroContinue_Btn` action given at creation, so one press both continues
    // and requests the permission.
    go->GetComponent<Button>()->AddListener(
        Bind(permission, &Parmissionmanager::RequestPermission));
    return intro;  // shown by the screen controller while the first sign-in is pending
}

SceneObject* BuildWelcome(SceneObject* root) {
    SceneObject* welcome = nullptr;
    SceneObject* card = ModalPanel(root, "Welcome_Panel", {940, 1150}, &welcome);
    auto* sign = welcome->AddComponent<WelcomPanel>();
    Label(card, "WelcomeTitle", {0, 380}, "Sign in", 80);
    Label(card, "WelcomeHint", {0, 270}, "Your mobile number, 10 digits", 46, look::kMuted);
    sign->MobileNumber_input =
        UiInputField(card, "MobileNumber_input", {0, 120}, {760, 130}, "Mobile number")
            ->GetComponent<InputField>();
    // `Label` returns the text component, and `ObjectPtr` gets the object that owns it, which is
    // what has to be switched on and off.
    SceneObject* warning = Label(card, "Warning", {0, -20}, "Please enter a 10-digit mobile number",
                                 42, Color::Rgb8(255, 110, 100))
                               ->ObjectPtr();
    warning->SetActive(false);
    sign->Warning = warning;
    UiButton(card, "Login_btn", {0, -180}, {600, 150}, look::ButtonSprite(look::kButton),
             "Continue", Bind(sign, &WelcomPanel::Login_btn));
    Label(card, "WelcomeOr", {0, -310}, "or", 40, look::kMuted);
    // Looks up the manager at each press instead of capturing it, so this panel can be built
    // before the manager exists. With no manager, the press does nothing.
    UiButton(
        card, "SocialLoginButton", {0, -430}, {720, 150},
        Sprite{"rounded_box", Color::Rgb8(24, 119, 242), ""}, "Continue with Facebook",
        [] {
            if (FacebookSdkManager* m = FacebookSdkManager::inst.Get()) m->Login();
        },
        Color::White());

    // A child of the whole panel, not the card, and created after it, so it covers the number
    // field and both buttons. As a raycast target it takes the taps meant for them while signing
    // in.
    SceneObject* loading = UiPanel(welcome, "Loading_panel", {0, 0}, {1, 1}, look::kPanelDim);
    loading->GetComponent<Image>()->raycastTarget = true;
    Label(loading, "SigningInText", {0, 0}, "Signing in...", 72);
    loading->SetActive(false);
    sign->Loading_panel = loading;
    welcome->SetActive(false);  // the social sign-in shows it for a signed-out player
    return welcome;
}

}  // namespace

// Call this after `BuildCashTab`, which sets the form copied below; otherwise `paytmDetaile_panel`
// would receive an unset reference. The `PanelManager` gets its own object under the root, apart
// from the panels it controls, so hiding a panel doesn't deactivate it.
PanelManager* BuildHubPanels(const SharedCanvas& canvas) {
    SceneObject* root = canvas.root;
    auto* panels = CreateObject("PanelManager", root)->AddComponent<PanelManager>();
    panels->Exit_panel = BuildExit(root, panels, canvas.ui);
    panels->paytmDetaile_panel = canvas.ui->PaytmDetaile_Panel;  // the cash tab's form
    panels->RateUS_panel = BuildRateUs(root);
    // The welcome panel goes over the intro: a new player signs in, then reads the intro.
    SceneObject* intro = BuildIntro(root, panels);
    SceneObject* welcome = BuildWelcome(root);
    panels->Welcome_panel = welcome;
    panels->Intro_panel = intro;
    // The same two objects are held by both managers, so a replacement panel has to be stored in
    // both places.
    canvas.ui->Welcome_Panel = welcome;
    canvas.ui->Intro_Panel = intro;
    return panels;
}

}  // namespace scenes
