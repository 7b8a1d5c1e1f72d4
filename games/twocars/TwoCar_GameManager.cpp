/*
 * Takes the mode from Start to Play on the first press that is not on a button, and to Over when a
 * run ends. EndRun is static, so the cars and the bottom line can call it without a manager at
 * hand.
 */
#include "games/twocars/TwoCar_GameManager.h"

#include "core/MainGameManager.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/ui/event_system.h"
#include "screens/UiManager.h"

// The start frame is left out as well, so a copy begins at -1.
TwoCar_GameManager::TwoCar_GameManager(const TwoCar_GameManager& o)
    : ah::SceneComponent(o), TapToStart(o.TapToStart), Cloud_R(o.Cloud_R), Cloud_L(o.Cloud_L) {}

void TwoCar_GameManager::OnCreated() {
    inst = this;
}

void TwoCar_GameManager::OnStarted() {
    MainGameManager::gameMode = GameMode::Start;
}

void TwoCar_GameManager::OnFrame() {
    // A press on a button (pause, say) is the button's, not the start of the run.
    const bool gameTap = ah::Input::PointerDown() && !ah::EventSystem::PressedSelectable();
    if (gameTap && MainGameManager::gameMode == GameMode::Start) {
        // Play must be set before Raise: the spawner's handlers check the mode at once and would
        // otherwise mark their chains as ended.
        MainGameManager::gameMode = GameMode::Play;
        m_runStartFrame = ah::Time::FrameCount();
        ah::Log::Info("call");
        if (TapToStart) TapToStart->SetActive(false);
        if (Cloud_R) Cloud_R->SetActive(true);
        if (Cloud_L) Cloud_L->SetActive(true);
        startgame.Raise();
    }
    const bool playing = MainGameManager::gameMode == GameMode::Play;
    // Follows mode changes made elsewhere too, calling SetActive only on a difference.
    if (Cloud_R && Cloud_R->ActiveSelf() != playing) Cloud_R->SetActive(playing);
    if (Cloud_L && Cloud_L->ActiveSelf() != playing) Cloud_L->SetActive(playing);
}

void TwoCar_GameManager::GameOver() {
    EndRun();
}

void TwoCar_GameManager::EndRun() {
    MainGameManager::gameMode = GameMode::Over;
    if (UiManager* ui = UiManager::OfScene())
        ui->Retry_Btn_Press();
    else
        ah::Log::Warning("Two Cars: no \"Canvas\" screen controller to end the run");
}
