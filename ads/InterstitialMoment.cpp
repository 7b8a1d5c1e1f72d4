/*
 * Decides whether a full-screen advert fits the present moment, testing the game mode first and
 * then the double-reward panel under "Canvas".
 */
#include "ads/InterstitialMoment.h"

#include "core/MainGameManager.h"
#include "platform/engine/log.h"
#include "screens/UiManager.h"

bool InterstitialMayShow() {
    if (MainGameManager::gameMode == GameMode::Play) {
        ah::Log::Info("No interstitial over a run in progress");
        return false;
    }
    ah::SceneObject* canvas = ah::Find("Canvas");
    UiManager* ui = canvas ? canvas->GetComponent<UiManager>() : nullptr;
    // A missing canvas, controller or panel counts as no offer. The hierarchy test lets a panel
    // hidden by its parent pass as closed.
    if (ui && ui->GetDoble_Panel && ui->GetDoble_Panel->ActiveInHierarchy()) {
        ah::Log::Info("No interstitial over the double reward offer");
        return false;
    }
    return true;
}
