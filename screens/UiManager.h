#pragma once
// The screen controller on the "Canvas" object of every scene: shared panels, pause, scene
// changes behind a fade, the end-of-run sequence, settings toggles, link buttons and the pacing
// of interstitials between runs.
#include <functional>
#include <string>

#include "core/GameMode.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

class UiManager : public ah::SceneComponent {
    AH_COMPONENT(UiManager)
public:
    ah::Ref<ah::SceneObject> Intro_Panel;
    ah::Ref<ah::SceneObject> Pause_Panel;
    ah::Ref<ah::SceneObject> GetDoble_Panel;
    ah::Ref<ah::SceneObject> Lodding_Panel;
    ah::Ref<ah::SceneObject> Over_Panel;
    ah::Ref<ah::SceneObject> Block_panel;
    ah::Ref<ah::SceneObject> PaytmDetaile_Panel;
    ah::Ref<ah::SceneObject> FailedTransuction_Panel;
    ah::Ref<ah::SceneObject> SuccefullyComplete_Panel;
    ah::Ref<ah::SceneObject> Welcome_Panel;
    ah::Ref<ah::SceneObject> LoginFaile_panel;
    ah::Ref<ah::SceneObject> GetRewarded_Panel;
    ah::Ref<ah::SceneObject> Somethingwentwrong_Panel;
    ah::Ref<ah::Text> gm_c_txt;
    ah::Ref<ah::Text> Total_Coins_txt;
    ah::Ref<ah::Text> Version_txt;
    ah::Ref<ah::Image> VibrationIcon;
    ah::Sprite V_On, V_Off;
    ah::Ref<ah::Image> MusicIcon;
    ah::Sprite M_On, M_Off;
    ah::Ref<ah::Image> SoundIcon;
    ah::Sprite S_On, S_Off;
    /// Its animator has the state "Fade_In".
    ah::Ref<ah::SceneObject> FadeAnim;

    /// The controller on the loaded scene's "Canvas"; nullptr when there is none (scenes change
    /// between a request and its answer, and some scenes have no such canvas).
    static UiManager* OfScene();

    /// Interstitial pacing, shared by every scene until the process ends.
    static inline int adsCounter = 0;

    /// Fills the reward panel's own component before it is shown (title, amount, reload on
    /// Continue). The rewards module installs it; unset, the panel is only shown.
    static inline std::function<void(ah::SceneObject& panel, const std::string& Title, int prize,
                                     bool ReloadLevel)>
        FillRewardPanel;

    UiManager();

    void OnStarted() override;
    void OnAppPause(bool paused) override;

    // --- called from code ---
    /// Game over: fade, then the end-of-run sequence, once per run.
    void Retry_Btn_Press();
    /// The coin upload succeeded: show the run-over panel.
    void ReloadGameAfterUploadScore();
    void GetCoins_Reward(const std::string& Title, int prize, bool ReloadLevel);

    // --- bound to buttons ---
    void PauseBtn_Press();
    void ResumeBtn_Press();
    void HomeBtn_Press();
    void LoadSceneAfterFadeAnim(const std::string& name);
    void LoadLevel(const std::string& name);
    void Reward_Ads_btn(const std::string& obj);
    void LoadingDesble();
    void ShowAds();
    void VibrateBtn_Press();
    void SoundBtn_Press();
    void MusicBtn_Press();
    void MoregameBtn();
    void TermAndCondition_Btn();
    void Privacypolicy_Btn();
    void FAQ_Btn();
    void GetHelp_Btn();
    void Update_Btn();
    void ReloadAftrGetReward();
    void ExitGame();
    void AirPush_Fullscreen();

    GameMode TempGameMode() const { return temp_gamemode; }
    /// True once this scene's run has reported game over.
    bool RunOverReported() const { return m_runOverReported; }

private:
    ah::StepRoutine LoadLevelAfterAnim(float delay, int scenename, bool adshow);
    ah::StepRoutine LoadLevelAfterAnim(float delay, std::string scenename);
    ah::StepRoutine LoadLevelAfterAnim(float delay, int sceneNo);
    void PlayFade();
    void EndOfRun();
    void UploadRunCoins();
    void OpenLink(std::string_view key);

    GameMode temp_gamemode = GameMode::Start;
    bool m_runOverReported = false;
};
