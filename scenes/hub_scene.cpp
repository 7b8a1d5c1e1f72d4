// The Hub (build index 0): the balance, the version, the settings toggles and a button for each
// game, plus the persistent objects every scene relies on.
#include <algorithm>

#include "core/DestroyAndDesble.h"
#include "core/MainGameManager.h"
#include "core/SoundManager.h"
#include "core/Timer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "scenes/hub_games.h"
#include "scenes/hub_panels.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_canvas.h"
#include "screens/UiManager.h"
#include "server/BackEndSide.h"
#include "server/GetDataFromeJson.h"

using namespace ah;

namespace scenes {
namespace {

void BuildSoundManager() {
    SceneObject* obj = CreateObject("SoundManager");
    obj->AddComponent<AudioSource>();  // music
    obj->AddComponent<AudioSource>();  // effects
    auto* sm = obj->AddComponent<SoundManager>();
    sm->PlayingMusic.clip = ClipLibrary::Get("Music");
    sm->button.clip = ClipLibrary::Get("button");
    sm->Gameover.clip = ClipLibrary::Get("Gameover");
    sm->CoinCollect.clip = ClipLibrary::Get("CoinCollect");
    sm->BallCollision.clip = ClipLibrary::Get("BallCollision");
    sm->Tap.clip = ClipLibrary::Get("Tap");
    sm->Destroid.clip = ClipLibrary::Get("Destroid");
}

void SettingsToggle(SceneObject* parent, const std::string& name, Vec2 pos,
                    const std::string& glyph, Ref<Image>& icon, Sprite& on, Sprite& off,
                    std::function<void()> press) {
    on = Sprite{"circle", look::kButton, glyph};
    off = Sprite{"circle", look::kOff, glyph};
    SceneObject* button =
        UiButton(parent, name, pos, {150, 150}, on, "", std::move(press), look::kText);
    icon = button->GetComponent<Image>();
}

}  // namespace

void BuildHub() {
    MainCamera(5, Color::Rgb8(24, 26, 48));

    // The persistent singletons: the game-server client, the server clock, the sound manager.
    CreateObject("BackEndSide")->AddComponent<BackEndSide>();
    CreateObject("Timer")->AddComponent<Timer>();
    CreateObject("MainGameManager")->AddComponent<MainGameManager>();
    BuildSoundManager();

    SharedCanvas canvas = BuildSharedCanvas(CanvasKind::Hub);
    UiManager* ui = canvas.ui;
    Ref<UiManager> uiRef = ui;
    auto call = [uiRef](void (UiManager::*op)()) {
        return [uiRef, op] {
            if (UiManager* u = uiRef.Get()) (u->*op)();
        };
    };

    UiText(canvas.hud, "Title", {0, 640}, {1000, 200}, "arcadehub", 140, look::kText);
    UiText(canvas.hud, "Subtitle", {0, 520}, {1000, 80}, "pick a game", 52, look::kMuted);

    SettingsToggle(canvas.hud, "VibrationButton", {130, 860}, "\u2248", ui->VibrationIcon, ui->V_On,
                   ui->V_Off, call(&UiManager::VibrateBtn_Press));
    SettingsToggle(canvas.hud, "MusicButton", {290, 860}, "\u266B", ui->MusicIcon, ui->M_On,
                   ui->M_Off, call(&UiManager::MusicBtn_Press));
    SettingsToggle(canvas.hud, "SoundButton", {450, 860}, "\u266A", ui->SoundIcon, ui->S_On,
                   ui->S_Off, call(&UiManager::SoundBtn_Press));

    // The ad managers' object stays inactive until the remote configuration has been applied.
    SceneObject* ads = CreateObject("Adsmanager");
    ads->SetActive(false);
    BuildSocialSignIn(canvas, ads);

    // The update prompt, shown once per process when a newer version exists.
    SceneObject* update = UiPanel(canvas.root, "Update_Panel", {0, 0}, {1, 1}, look::kPanelDim);
    update->GetComponent<Image>()->raycastTarget = true;
    SceneObject* card =
        UiImage(update, "UpdateCard", {0, 0}, {900, 900}, Sprite{"rounded_box", look::kCard, ""});
    UiText(card, "UpdateTitle", {0, 330}, {800, 120}, "A new version is out", 64, look::kText);
    SceneObject* message = UiText(card, "UpdateMessage", {0, 60}, {800, 360}, "", 44, look::kText);
    UiButton(card, "UpdateButton", {0, -220}, {560, 140}, look::ButtonSprite(look::kButton),
             "Update", call(&UiManager::Update_Btn));
    auto* closer = update->AddComponent<DestroyAndDesble>();
    Ref<DestroyAndDesble> closerRef = closer;
    UiButton(card, "UpdateLaterButton", {0, -380}, {560, 120}, look::ButtonSprite(look::kOff),
             "Later", [closerRef] {
                 if (DestroyAndDesble* d = closerRef.Get()) d->Desble_Obj();
             });
    update->SetActive(false);

    auto* config = CreateObject("GetDataFromeJson")->AddComponent<GetDataFromeJson>();
    config->UpdateMessage_Text = message->GetComponent<Text>();
    config->Update_Panel = update;
    config->Loding_Panel = ui->Lodding_Panel;
    config->Adsmanager = ads;

    BuildHubBanner(canvas.hud, {0, 430}, {1000, 90});

    // One button per game, opening it behind the fade; the column shrinks to fit every game.
    const size_t gameCount = HubGames().size();
    const float step = gameCount > 1 ? std::min(210.f, 1060.f / static_cast<float>(gameCount - 1)) : 0;
    const float height = step > 0 ? std::min(170.f, step - 24) : 170.f;
    float y = 280;
    for (const HubGame& game : HubGames()) {
        std::string scene = game.scene;
        UiButton(canvas.hud, game.scene + "Button", {0, y}, {760, height},
                 look::ButtonSprite(game.colour), game.title, [uiRef, scene] {
                     if (UiManager* u = uiRef.Get()) u->LoadSceneAfterFadeAnim(scene);
                 });
        y -= step;
    }

    // The cash page, over the games until its Back button.
    SceneObject* cashButton = UiButton(canvas.hud, "CashButton", {-20, 860}, {180, 110},
                                       look::ButtonSprite(look::kAccent), "Cash", {});
    SceneObject* cashPage =
        UiPanel(canvas.hud, "CashPage", {0, 0}, {1, 0.93f}, Color{0.13f, 0.15f, 0.27f, 1});
    cashPage->GetComponent<Image>()->raycastTarget = true;
    BuildCashTab(canvas, cashPage);
    BuildSocialButtons(cashPage, {0, -600});
    Ref<SceneObject> cashRef = cashPage;
    UiButton(
        cashPage, "CashBackButton", {0, -800}, {520, 130}, look::ButtonSprite(look::kOff),
        "Back to games",
        [cashRef] {
            if (SceneObject* p = cashRef.Get()) p->SetActive(false);
        },
        look::kText);
    cashButton->GetComponent<Button>()->AddListener([cashRef] {
        if (SceneObject* p = cashRef.Get()) p->SetActive(true);
    });
    cashPage->SetActive(false);
    RaiseLoadingCover(canvas);
}

}  // namespace scenes
