// The Hub (build index 0): the balance over three sliding tab pages (games, cash withdrawal,
// settings), the Hub's panels, and the persistent objects every scene relies on.
#include "ads/FacebookAdsManager.h"
#include "ads/FacebookSdkManager.h"
#include "ads/VidoraAdsManager.h"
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
#include "scenes/hub_panels.h"
#include "scenes/hub_parts.h"
#include "scenes/hub_wheel.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_canvas.h"
#include "screens/UiManager.h"
#include "screens/WelcomPanel.h"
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
    UiAnchorTop(UiText(canvas.hud, "Title", {230, 860}, {560, 120}, "arcadehub", 76, look::kText));
    BuildHubPages(canvas);
    if (SceneObject* slot = canvas.root->FindChild("SpinWheel_Slot")) BuildSpinWheel(*slot);

    // The ad managers' object stays inactive until the remote configuration has been applied.
    SceneObject* ads = CreateObject("Adsmanager");
    ads->SetActive(false);
    ads->AddComponent<FacebookAdsManager>();
    ads->AddComponent<VidoraAdsManager>();
    // The Hub's welcome panel first, so the social sign-in shows that one.
    BuildHubPanels(canvas);
    BuildSocialSignIn(canvas, ads);
    FacebookSdkManager::LoginComplet = [] {
        if (WelcomPanel* welcome = WelcomPanel::inst.Get()) welcome->LoginComplet();
    };

    // The update prompt, shown once per process when a newer version exists.
    SceneObject* update = UiPanel(canvas.root, "Update_Panel", {0, 0}, {1, 1}, look::kPanelDim);
    update->GetComponent<Image>()->raycastTarget = true;
    SceneObject* card =
        UiImage(update, "UpdateCard", {0, 0}, {900, 900}, Sprite{"rounded_box", look::kCard, ""});
    UiText(card, "UpdateTitle", {0, 330}, {800, 120}, "A new version is out", 64, look::kText);
    SceneObject* message = UiText(card, "UpdateMessage", {0, 60}, {800, 360}, "", 44, look::kText);
    UiButton(card, "UpdateButton", {0, -220}, {560, 140}, look::ButtonSprite(look::kButton),
             "Update", Bind(ui, &UiManager::Update_Btn));
    auto* closer = update->AddComponent<DestroyAndDesble>();
    UiButton(card, "UpdateLaterButton", {0, -380}, {560, 120}, look::ButtonSprite(look::kOff),
             "Later", Bind(closer, &DestroyAndDesble::Desble_Obj));
    update->SetActive(false);

    auto* config = CreateObject("GetDataFromeJson")->AddComponent<GetDataFromeJson>();
    config->UpdateMessage_Text = message->GetComponent<Text>();
    config->Update_Panel = update;
    config->Loding_Panel = ui->Lodding_Panel;
    config->Adsmanager = ads;

    RaiseLoadingCover(canvas);
}

}  // namespace scenes
