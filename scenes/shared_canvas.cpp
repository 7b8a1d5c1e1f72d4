/*
 * Builds the widget tree under one canvas and hands the parts that change at run time to UiManager
 * through its fields. Button presses travel the other way, as callbacks into UiManager or another
 * component. Creation order sets what covers what: the HUD comes first, then the fade, the panels
 * and finally the loading cover. Panels are filled and then hidden, to be shown when needed. The
 * canvas kind decides where the coin texts go and whether the pause and run-over parts exist.
 */
#include "scenes/shared_canvas.h"

#include "ads/AirPush_Banner.h"
#include "core/DestroyAndDesble.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_rect.h"
#include "screens/BackKeyPause.h"
#include "screens/NetChecker.h"
#include "screens/RunResult.h"
#include "screens/UiManager.h"
#include "server/BackEndSide.h"

using namespace ah;

namespace scenes {

Sprite look::ButtonSprite(Color c) {
    return Sprite{"rounded_box", c, ""};
}

// The two results have different uses: content goes on the returned card, while the panel written
// to panelOut is what gets shown or hidden. panelOut must point to a variable, as it is always
// written.
SceneObject* ModalPanel(SceneObject* parent, const std::string& name, Vec2 cardSize,
                        SceneObject** panelOut) {
    SceneObject* panel = UiPanel(parent, name, {0, 0}, {1, 1}, look::kPanelDim);
    panel->GetComponent<Image>()->raycastTarget = true;  // the game behind does not get the taps
    SceneObject* card =
        UiImage(panel, name + "Card", {0, 0}, cardSize, Sprite{"rounded_box", look::kCard, ""});
    *panelOut = panel;
    return card;
}

Text* Label(SceneObject* parent, const std::string& name, Vec2 pos, const std::string& text,
            float size, Color colour) {
    // The box is 1.6 times the text size, which leaves room above and below the line: size 50 gets
    // a box 80 high.
    return UiText(parent, name, pos, {900, size * 1.6f}, text, size, colour)->GetComponent<Text>();
}

namespace {

// "Fade_In": the black cover goes from clear to opaque before a scene change or the run-over
// screen. The cover itself is opaque: the clip animates the alpha that is multiplied into it.
SceneObject* FadeCover(SceneObject* parent) {
    SceneObject* fade = UiPanel(parent, "FadeAnim", {0, 0}, {1, 1}, Color::Black());
    // White leaves the cover's black unchanged, and alpha 0 keeps it clear before any clip has
    // played.
    fade->GetComponent<Image>()->color = Color::White().WithAlpha(0);
    auto* anim = fade->AddComponent<Animator>();
    anim->AddState("Idle",
                   AnimationClip{"Idle", 0.1f, false, {{"", TrackProperty::Alpha, {{0, 0}}}}, {}});
    // The fade stops at 0.92, so a trace of the scene stays visible. No transition leads here from
    // Idle, so the state has to be played by name.
    anim->AddState(
        "Fade_In",
        AnimationClip{
            "Fade_In", 0.6f, false, {{"", TrackProperty::Alpha, {{0, 0}, {0.6f, 0.92f}}}}, {}});
    anim->defaultState = "Idle";
    return fade;
}

}  // namespace

SharedCanvas BuildSharedCanvas(CanvasKind kind) {
    SharedCanvas out;
    out.root = UiCanvas("Canvas", 10);
    auto* ui = out.root->AddComponent<UiManager>();
    out.ui = ui;
    // The callbacks hold this reference instead of the raw pointer, so a press that arrives after
    // the UiManager is gone finds null and does nothing.
    Ref<UiManager> uiRef = ui;
    // Turns a UiManager method into a button callback. Both lambdas capture by value because the
    // callbacks outlive this function and its locals.
    auto bind = [uiRef](void (UiManager::*op)()) {
        return [uiRef, op] {
            if (UiManager* u = uiRef.Get()) (u->*op)();
        };
    };

    out.hud = UiPanel(out.root, "Hud", {0, 0}, {1, 1}, Color::Clear());
    // The top bar keeps to the screen's top edge, whatever its height.
    UiAnchorTop(
        UiImage(out.hud, "CoinIcon", {-430, 860}, {80, 80}, Sprite{"coin", look::kAccent, ""}));

    if (kind == CanvasKind::Game) {
        // This counter belongs to the current run and starts at 0. The wallet text of a game
        // canvas is on the run-over card instead.
        ui->gm_c_txt =
            UiText(out.hud, "RunCoinsText", {-230, 860}, {360, 100}, "0", 64, look::kAccent)
                ->GetComponent<Text>();
        UiAnchorTop(UiButton(out.hud, "PauseButton", {440, 860}, {120, 120},
                             Sprite{"rounded_box", look::kButtonAlt, "II"}, "",
                             bind(&UiManager::PauseBtn_Press), look::kText));
        UiAnchorTop(ui->gm_c_txt->ObjectPtr());
    } else {
        // The Hub shows the wallet in the top bar. Total_Coins_txt is therefore set for both
        // kinds, while gm_c_txt, Pause_Panel and Over_Panel are set here only for a game.
        ui->Total_Coins_txt =
            UiText(out.hud, "BalanceText", {-230, 860}, {360, 100}, "10", 64, look::kAccent)
                ->GetComponent<Text>();
        UiAnchorTop(ui->Total_Coins_txt->ObjectPtr());
    }

    // Made after the HUD but before the panels, so it darkens the game and its HUD while a panel
    // such as the run-over screen stays readable on top.
    ui->FadeAnim = FadeCover(out.root);

    if (kind == CanvasKind::Game) {
        SceneObject* pause = nullptr;
        SceneObject* card = ModalPanel(out.root, "Pause_Panel", {800, 700}, &pause);
        Label(card, "PauseTitle", {0, 220}, "Paused", 96);
        UiButton(card, "ResumeButton", {0, 20}, {560, 150}, look::ButtonSprite(look::kButton),
                 "Resume", bind(&UiManager::ResumeBtn_Press));
        UiButton(card, "PauseHomeButton", {0, -190}, {560, 150},
                 look::ButtonSprite(look::kButtonAlt), "Home", bind(&UiManager::HomeBtn_Press));
        pause->SetActive(false);
        ui->Pause_Panel = pause;

        SceneObject* over = nullptr;
        // The card variable now points at the run-over card, so anything meant for the pause card
        // must be added above.
        card = ModalPanel(out.root, "Over_Panel", {840, 1140}, &over);
        Label(card, "OverTitle", {0, 450}, "Run over", 104);
        // What this run earned first, then the score against the best, then the wallet.
        auto* result = over->AddComponent<RunResult>();
        result->RunCoins_txt =
            Label(card, "RunCoinsEarnedText", {0, 310}, "+0 coins", 72, look::kAccent);
        result->Score_txt = Label(card, "RunScoreText", {0, 210}, "", 52);
        out.runResult = result;
        Label(card, "BalanceLabel", {0, 100}, "Balance", 52);
        UiImage(card, "OverCoinIcon", {-150, 10}, {80, 80}, Sprite{"coin", look::kAccent, ""});
        // The same field that the Hub branch points at its top bar, so UiManager can update the
        // balance without knowing the canvas kind.
        ui->Total_Coins_txt = Label(card, "TotalCoinsText", {40, 10}, "10", 72, look::kAccent);
        // The press goes to ShowAds, so what follows "Play again" is decided there and not in this
        // builder.
        UiButton(card, "NextRunButton", {0, -200}, {600, 160}, look::ButtonSprite(look::kButton),
                 "Play again", bind(&UiManager::ShowAds));
        UiButton(card, "OverHomeButton", {0, -400}, {600, 150},
                 look::ButtonSprite(look::kButtonAlt), "Home", bind(&UiManager::HomeBtn_Press));
        // The network's banner tops the run-over screen; it goes with the scene.
        over->AddComponent<AirPush_Banner>();
        over->SetActive(false);
        ui->Over_Panel = over;

        BuildDoubleOffer(out.root, *ui);
    }
    // Outside the game branch: the Hub gets the reward, error, offline and loading panels too.
    BuildRewardPanel(out.root, *ui);

    SceneObject* wrong = nullptr;
    SceneObject* card = ModalPanel(out.root, "Somethingwentwrong_Panel", {840, 600}, &wrong);
    Label(card, "WrongTitle", {0, 150}, "Something went wrong", 64);
    auto* closer = wrong->AddComponent<DestroyAndDesble>();
    // Guards the OK button in the same way as uiRef: a press does nothing once the component is
    // gone.
    Ref<DestroyAndDesble> closerRef = closer;
    UiButton(card, "WrongOkButton", {0, -150}, {400, 140}, look::ButtonSprite(look::kButton), "OK",
             [closerRef] {
                 if (DestroyAndDesble* d = closerRef.Get()) d->Desble_Obj();
             });
    wrong->SetActive(false);
    ui->Somethingwentwrong_Panel = wrong;

    // The connectivity watcher: its popup covers the scene below the top bar while the
    // connection is gone, so the pause button stays in reach.
    SceneObject* offline = UiPanel(out.root, "NoInternet_Popup", {0, 0}, {1, 1}, look::kPanelDim);
    // Making the stretched panel 160 shorter and moving it down by 80 takes the whole cut from the
    // top. On a view 1920 high, the top edge goes from 960 to 800 and the bottom stays at -960.
    offline->GetComponent<UiRect>()->sizeDelta = {0, -kTopBarHeight};
    offline->GetComponent<UiRect>()->anchoredPosition = {0, -kTopBarHeight / 2};
    offline->GetComponent<Image>()->raycastTarget = true;
    // The 80 up cancels the panel's shift down, so the card sits in the middle of the screen.
    card = UiImage(offline, "NoInternet_PopupCard", {0, 80}, {860, 560},
                   Sprite{"rounded_box", look::kCard, ""});
    UiImage(card, "NoInternetIcon", {0, 150}, {120, 120}, Sprite{"circle", look::kOff, "!"});
    Label(card, "NoInternetTitle", {0, 10}, "No internet connection", 62);
    Label(card, "NoInternetText", {0, -120}, "We carry on when it is back.", 44, look::kMuted);
    offline->SetActive(false);
    // The watcher sits on the root, which stays active, and not on the popup, which starts hidden
    // and has to be brought up from outside.
    out.root->AddComponent<NetChecker>()->Popup = offline;
    if (kind == CanvasKind::Game) out.root->AddComponent<BackKeyPause>();

    // Last, so it covers everything while a server call or an advert is pending.
    SceneObject* loading = UiPanel(out.root, "Lodding_Panel", {0, 0}, {1, 1}, look::kPanelDim);
    loading->GetComponent<Image>()->raycastTarget = true;
    Label(loading, "LoadingText", {0, 0}, "Loading...", 80);
    // The game-server client shows it when an upload has kept the player waiting too long.
    SceneObject* goOn = UiButton(loading, "LoadingContinueButton", {0, -300}, {560, 150},
                                 look::ButtonSprite(look::kButton), "Continue", [] {
                                     // The client is looked up at the press and not while
                                     // building, so one that appears later still gets the call;
                                     // without one, the press does nothing.
                                     if (BackEndSide* client = BackEndSide::inst.Get())
                                         client->Continue_Btn();
                                 });
    // Hidden separately from its panel, so opening the loading panel shows only the text until
    // this button is activated as well.
    goOn->SetActive(false);
    loading->SetActive(false);
    ui->Lodding_Panel = loading;
    return out;
}

}  // namespace scenes
