#pragma once
// Color Path's own screen component, beside the shared controller on "Canvas": tap to start, the
// PERFECT streak text, pause, continue and home. Not the shared UiManager.
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

class UIManager : public ah::SceneComponent {
    AH_COMPONENT(UIManager)
public:
    static inline ah::Ref<UIManager> instance;

    ah::Ref<ah::SceneObject> TabToStart;
    ah::Ref<ah::SceneObject> preGameOverPanel;
    ah::Ref<ah::SceneObject> pausePanel;
    ah::Ref<ah::SceneObject> gamePlayObj;
    ah::Ref<ah::Text> perfectScoreText;
    bool isVideoShow = false;
    /// One free exit from a "Finish" area.
    bool ispreLoadedTemp = false;

    void OnCreated() override;

    bool OnPlay();
    void PerfectScore(int s);
    void OnPause();
    void OnPauseBack();
    void OnPreGameOver();
    void OnRestart();
    void ShowGameOver();
    void OnNoThanksPreGameOver();
    void SuccessfullyShowRewardVideoorContinue();
    void OnHome();
    void ResetAllGameData();
    void OnWatchAdsToContinue() {}
    void AddStar(int) {}
};
