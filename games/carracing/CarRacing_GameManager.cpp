/*
 * Turns a press in Start into the beginning of play, and a call to GameOver into the end of the
 * run. The mode test in OnFrame keeps later presses during play from raising `startgame` again.
 */
#include "games/carracing/CarRacing_GameManager.h"

#include "core/MainGameManager.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "screens/UiManager.h"

void CarRacing_GameManager::OnCreated() {
    inst = this;
}

void CarRacing_GameManager::OnStarted() {
    MainGameManager::gameMode = GameMode::Start;
}

void CarRacing_GameManager::OnFrame() {
    if (!ah::Input::PointerDown() || MainGameManager::gameMode != GameMode::Start) return;
    // Play must be set before the event is raised: the chain methods schedule their next link only
    // when they already see Play.
    MainGameManager::gameMode = GameMode::Play;
    ah::Log::Info("call");
    if (ah::SceneObject* tap = TapToStart.Get()) tap->SetActive(false);
    startgame.Raise();
}

void CarRacing_GameManager::GameOver() {
    MainGameManager::gameMode = GameMode::Over;
    UiManager* ui = UiManager::OfScene();
    if (!ui) {
        ah::Log::Error("Car Racing: no \"Canvas\" controller to end the run on");
        return;
    }
    ui->Retry_Btn_Press();
}
