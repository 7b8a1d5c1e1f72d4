/*
 * Handles the buttons and panels of a scene: pausing, leaving, the end of a run, reward offers,
 * ads, settings and links. Scene changes and the end of a run go through coroutines that play the
 * fade, wait and then act. A finished run enters at Retry_Btn_Press(), and EndOfRun() then chooses
 * between the double-reward offer, the over panel and uploading the coins. Pausing works with
 * NetChecker, as both write the global game mode and each must preserve the mode the other saved.
 * Panels, icons and service instances are optional and are checked before use.
 */
#include "screens/UiManager.h"

#include <charconv>

#include "ads/AdmobManger.h"
#include "ads/AirPush.h"
#include "ads/FacebookAdsManager.h"
#include "ads/VidoraAdsManager.h"
#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "core/SoundManager.h"
#include "platform/anim/animator.h"
#include "platform/device/app_services.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "screens/NetChecker.h"
#include "server/BackEndSide.h"

using ah::PreferenceStore;

namespace {

// Does nothing in a scene that has no sound manager.
void PlayButtonSound() {
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(SoundManager::Instance->button, true, 1.0f);
}

void Show(const ah::Ref<ah::SceneObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

// A decimal int, optionally signed and surrounded by blanks; anything else is not a number.
bool ParseInt(const std::string& text, int& out) {
    // Returns true only if the whole trimmed text is one number that fits an int: " +12 " gives
    // 12, while "12a", a blank text or an overflow fail. Check the result before using `out`,
    // because "12a" fails only after 12 has been written to it.
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return false;
    size_t end = text.find_last_not_of(" \t") + 1;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    // std::from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && first != last;
}

void ReloadCurrentScene() {
    ah::Engine& engine = ah::Engine::Get();
    engine.LoadScene(engine.ActiveSceneIndex());
}

}  // namespace

// Finds the manager by the object name "Canvas", so renaming that object breaks the lookup.
// Callers must handle null, which comes back when the object or its component is missing.
UiManager* UiManager::OfScene() {
    ah::SceneObject* canvas = ah::Find("Canvas");
    return canvas ? canvas->GetComponent<UiManager>() : nullptr;
}

// Registers the handlers under string names. Reward_Ads_btn() schedules and cancels
// "LoadingDesble" by such a name, so renaming a method does not update its users; the strings have
// to be changed together.
UiManager::UiManager() {
    Schedulable("LoadingDesble", &UiManager::LoadingDesble);
    Schedulable("Retry_Btn_Press", &UiManager::Retry_Btn_Press);
    Schedulable("ReloadGameAfterUploadScore", &UiManager::ReloadGameAfterUploadScore);
    Schedulable("PauseBtn_Press", &UiManager::PauseBtn_Press);
    Schedulable("ResumeBtn_Press", &UiManager::ResumeBtn_Press);
    Schedulable("HomeBtn_Press", &UiManager::HomeBtn_Press);
    Schedulable("ShowAds", &UiManager::ShowAds);
    Schedulable("VibrateBtn_Press", &UiManager::VibrateBtn_Press);
    Schedulable("SoundBtn_Press", &UiManager::SoundBtn_Press);
    Schedulable("MusicBtn_Press", &UiManager::MusicBtn_Press);
    Schedulable("MoregameBtn", &UiManager::MoregameBtn);
    Schedulable("TermAndCondition_Btn", &UiManager::TermAndCondition_Btn);
    Schedulable("Privacypolicy_Btn", &UiManager::Privacypolicy_Btn);
    Schedulable("FAQ_Btn", &UiManager::FAQ_Btn);
    Schedulable("GetHelp_Btn", &UiManager::GetHelp_Btn);
    Schedulable("Update_Btn", &UiManager::Update_Btn);
    Schedulable("ReloadAftrGetReward", &UiManager::ReloadAftrGetReward);
    Schedulable("ExitGame", &UiManager::ExitGame);
    Schedulable("AirPush_Fullscreen", &UiManager::AirPush_Fullscreen);
}

void UiManager::OnStarted() {
    if (Version_txt) Version_txt->SetText("Version " + ah::AppServices::Version());
    // The intro is actively hidden as well as shown, so its state in the scene file does not
    // matter.
    if (Intro_Panel)
        Intro_Panel->SetActive(
            PreferenceStore::GetString(PrefKeys::FirstTime, PrefKeys::FirstTimeDefault) == "Yes");
    // Settings are kept as text, and anything other than "true" shows as off. The button handlers
    // use the same test, so the icon and the next press agree.
    if (VibrationIcon)
        VibrationIcon->SetSprite(MainGameManager::VibrationStats() == "true" ? V_On : V_Off);
    if (MusicIcon) MusicIcon->SetSprite(MainGameManager::MusicStats() == "true" ? M_On : M_Off);
    if (SoundIcon) SoundIcon->SetSprite(MainGameManager::SoundStats() == "true" ? S_On : S_Off);
    if (Total_Coins_txt) Total_Coins_txt->SetText(std::to_string(MainGameManager::Coins_Counter()));
}

// --- pause ----------------------------------------------------------------------------------

void UiManager::PauseBtn_Press() {
    PlayButtonSound();
    // Paused during an outage: remember the mode from before it, or the run could never go on.
    const NetChecker* net = Object().GetComponent<NetChecker>();
    // The mode must be saved before the next line overwrites it. During an outage NetChecker has
    // already set it to Pause, so its saved mode is taken: a run in Play that loses the connection
    // and is then paused still resumes to Play.
    temp_gamemode = net && net->Offline() ? net->SavedMode() : MainGameManager::gameMode;
    MainGameManager::gameMode = GameMode::Pause;
    // The visible panel is also what tells NetChecker to leave the mode alone when the connection
    // returns.
    Show(Pause_Panel, true);
}

void UiManager::ResumeBtn_Press() {
    PlayButtonSound();
    // Relies on PauseBtn_Press() having filled `temp_gamemode` for this pause.
    MainGameManager::gameMode = temp_gamemode;
    Show(Pause_Panel, false);
}

void UiManager::OnAppPause(bool paused) {
    // Coming back does not resume: the player presses resume.
    if (paused && MainGameManager::gameMode == GameMode::Play) PauseBtn_Press();
}

// --- fade, then act -------------------------------------------------------------------------

void UiManager::PlayFade() {
    // The fade is only visual: without an animator the callers still wait out their delay and go
    // on.
    if (!FadeAnim) return;
    if (auto* animator = FadeAnim->GetComponent<ah::Animator>()) animator->Play("Fade_In");
}

// The number of arguments after the delay selects the overload: an index with a flag loads that
// scene, while an index alone ends the run instead.
ah::StepRoutine UiManager::LoadLevelAfterAnim(float delay, int scenename, bool adshow) {
    PlayFade();
    co_await ah::Wait(delay);
    // On the ad path the scene is not loaded here; its index is handed over with the ad request.
    // Without an ad manager the scene loads directly, so the player is not left on the faded
    // screen.
    if (adshow && AdmobManger::inst)
        AdmobManger::inst->ShowIntetrtitial(scenename);
    else
        ah::Engine::Get().LoadScene(scenename);
}

// The name is taken by value because the routine outlives its caller: a reference could dangle
// once the wait is over.
ah::StepRoutine UiManager::LoadLevelAfterAnim(float delay, std::string scenename) {
    PlayFade();
    co_await ah::Wait(delay);
    ah::Engine::Get().LoadScene(scenename);
}

// Loads nothing despite its name. The scene number only distinguishes this overload, and
// EndOfRun() decides what follows the fade.
ah::StepRoutine UiManager::LoadLevelAfterAnim(float delay, int /*sceneNo*/) {
    PlayFade();
    co_await ah::Wait(delay);
    EndOfRun();
}

// --- scene changes --------------------------------------------------------------------------

void UiManager::HomeBtn_Press() {
    if (AirPush::inst) AirPush::inst->ShowInterstitial();
    PlayButtonSound();
    // Scene index 0 is the home scene; the flag skips the Admob interstitial, since an AirPush one
    // was already requested above.
    StartRoutine(LoadLevelAfterAnim(0.7f, 0, false));
}

void UiManager::LoadSceneAfterFadeAnim(const std::string& name) {
    PlayButtonSound();
    StartRoutine(LoadLevelAfterAnim(0.7f, name));
}

// Switches at once, without the sound, fade or delay of LoadSceneAfterFadeAnim().
void UiManager::LoadLevel(const std::string& name) {
    ah::Engine::Get().LoadScene(name);
}

void UiManager::ReloadAftrGetReward() {
    ReloadCurrentScene();
}

void UiManager::ExitGame() {
    ah::AppServices::Quit();
}

void UiManager::AirPush_Fullscreen() {
    if (AirPush::inst) AirPush::inst->ShowInterstitial();
}

// --- game over ------------------------------------------------------------------------------

void UiManager::Retry_Btn_Press() {
    // A game may report game over more than once (a second box, a second fall); the run pays once.
    if (m_runOverReported) return;
    // Set before the routine starts, so reports arriving during the 0.7 s fade are dropped too.
    // Nothing in this class's shown handlers clears it.
    m_runOverReported = true;
    PlayButtonSound();
    ah::Log::Info("Retry Button click ");
    StartRoutine(LoadLevelAfterAnim(0.7f, ah::Engine::Get().ActiveSceneIndex()));
}

// Runs once the fade is over. The offer is tried first; if the coins do not exceed the threshold
// or no video is ready, a run without coins goes straight to the over panel and any other run
// uploads its coins.
void UiManager::EndOfRun() {
    const std::string threshold = PreferenceStore::GetString(PrefKeys::GetIntwoValue);
    ah::Log::Info(threshold);
    const int coins = Actionmanagment::gm_c;
    int T = 0;
    // Without a threshold (no configuration yet) no offer is made.
    if (ParseInt(threshold, T) && coins > T) {
        const std::string network = PreferenceStore::GetString(PrefKeys::Rewarded_Ads);
        // Stays false for an unknown network name or a missing manager, so the run falls through
        // to the normal ending.
        bool videoReady = false;
        if (network == "Facebook")
            videoReady = FacebookAdsManager::Inst && FacebookAdsManager::Inst->VideoisLoaded;
        else if (network == "Vidora")
            videoReady = VidoraAdsManager::inst && VidoraAdsManager::inst->IsLoded("rewardedVideo");
        if (videoReady) {
            Show(GetDoble_Panel, true);
            // The coins are not uploaded on this path; the offer panel takes over from here.
            return;
        }
    }
    if (coins <= 0) {
        Show(Over_Panel, true);
        return;
    }
    UploadRunCoins();
}

// The scene name, prefixed with "DD_", tells the server call which game earned the coins. This
// method shows the over panel only when there is no client; otherwise that is left to
// ReloadGameAfterUploadScore().
void UiManager::UploadRunCoins() {
    if (!BackEndSide::inst) {
        ah::Log::Error("No game-server client: the run's coins cannot be uploaded");
        Show(Over_Panel, true);
        return;
    }
    BackEndSide::inst->Set_Coins("DD_" + ah::Engine::Get().ActiveSceneName(),
                                 Actionmanagment::gm_c);
}

// Opens the over panel and, despite its name, reloads nothing.
void UiManager::ReloadGameAfterUploadScore() {
    Show(Over_Panel, true);
}

void UiManager::GetCoins_Reward(const std::string& Title, int prize, bool ReloadLevel) {
    if (!GetRewarded_Panel) return;
    // Filled before it is activated, so the panel never appears with the previous reward's
    // contents.
    if (FillRewardPanel) FillRewardPanel(*GetRewarded_Panel, Title, prize, ReloadLevel);
    GetRewarded_Panel->SetActive(true);
}

// --- rewarded video on request --------------------------------------------------------------

void UiManager::Reward_Ads_btn(const std::string& obj) {
    // Restarts the timeout on every press. Without the cancel, presses at 0 s and 8 s would let
    // the first timer hide the panel at 10 s, only two seconds into the second request.
    CancelScheduled("LoadingDesble");
    Schedule("LoadingDesble", 10);
    // Shown whichever network is configured; if none matches, the timeout above still removes the
    // panel.
    Show(Lodding_Panel, true);
    const std::string network = PreferenceStore::GetString(PrefKeys::Rewarded_Ads);
    if (network == "Facebook") {
        if (FacebookAdsManager::Inst) FacebookAdsManager::Inst->ShowRewardedVideo_cpm(obj, "", 0);
    } else if (network == "Vidora") {
        if (VidoraAdsManager::inst) VidoraAdsManager::inst->ShowAd(obj, "", 0);
    }
}

void UiManager::LoadingDesble() {
    Show(Lodding_Panel, false);
}

// --- interstitial pacing --------------------------------------------------------------------

void UiManager::ShowAds() {
    // Counts calls from 1 to 4 and then starts over. The second and fourth use the Facebook
    // interstitial if it is loaded; the others, or a missing ad, use AirPush and reload the scene.
    adsCounter = adsCounter + 1;
    const bool loaded = FacebookAdsManager::Inst && FacebookAdsManager::Inst->Fullscre_isLoaded;
    ah::Log::Info(std::string("FacebookAdsManager.Inst.Fullscre_isLoaded = ") +
                  (loaded ? "True" : "False"));
    if (loaded && (adsCounter == 2 || adsCounter == 4)) {
        // No reload here: the active scene's index is passed along with the request instead.
        FacebookAdsManager::Inst->ShowInterstitial(ah::Engine::Get().ActiveSceneIndex());
    } else {
        if (AirPush::inst) AirPush::inst->ShowInterstitial();
        ReloadCurrentScene();
    }
    // Reset only after the test above, which still needs to see the 4.
    if (adsCounter == 4) adsCounter = 0;
}

// --- settings -------------------------------------------------------------------------------

void UiManager::VibrateBtn_Press() {
    // Played before the setting changes, whichever way it is switched.
    PlayButtonSound();
    if (MainGameManager::VibrationStats() == "true") {
        if (VibrationIcon) VibrationIcon->SetSprite(V_Off);
        MainGameManager::SetVibrationStats("false");
    } else {
        MainGameManager::SetVibrationStats("true");
        if (VibrationIcon) VibrationIcon->SetSprite(V_On);
    }
}

void UiManager::SoundBtn_Press() {
    if (MainGameManager::SoundStats() == "true") {
        if (SoundIcon) SoundIcon->SetSprite(S_Off);
        MainGameManager::SetSoundStats("false");
    } else {
        MainGameManager::SetSoundStats("true");
        if (SoundIcon) SoundIcon->SetSprite(S_On);
    }
    // Called after the new setting is stored, so the sound manager can already read the new value.
    // It runs for both directions, and a scene without a manager still keeps the choice.
    if (SoundManager::Instance) SoundManager::Instance->ToggleMute();
}

void UiManager::MusicBtn_Press() {
    if (MainGameManager::MusicStats() == "true") {
        if (MusicIcon) MusicIcon->SetSprite(M_Off);
        MainGameManager::SetMusicStats("false");
    } else {
        MainGameManager::SetMusicStats("true");
        if (MusicIcon) MusicIcon->SetSprite(M_On);
    }
    // Same order as for the sound: store first, then tell the manager.
    if (SoundManager::Instance) SoundManager::Instance->ToggleMusic();
}

// --- links ----------------------------------------------------------------------------------

void UiManager::OpenLink(std::string_view key) {
    const std::string url = PreferenceStore::GetString(key);
    if (url.empty()) return;
    ah::AppServices::OpenURL(url);
}

void UiManager::MoregameBtn() {
    OpenLink(PrefKeys::MoreGameLink);
}
void UiManager::TermAndCondition_Btn() {
    OpenLink(PrefKeys::TermAndConditionLink);
}
void UiManager::Privacypolicy_Btn() {
    OpenLink(PrefKeys::PrivacyPolicyLink);
}
void UiManager::FAQ_Btn() {
    OpenLink(PrefKeys::FAQLink);
}
void UiManager::GetHelp_Btn() {
    OpenLink(PrefKeys::GetHelpLink);
}
void UiManager::Update_Btn() {
    OpenLink(PrefKeys::UpdateLink);
}
