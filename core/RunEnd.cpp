#include "core/RunEnd.h"

#include "core/MainGameManager.h"
#include "platform/engine/log.h"
#include "screens/UiManager.h"

namespace RunEnd {

bool EndRun(double delay) {
    if (MainGameManager::gameMode != GameMode::Play) return false;
    MainGameManager::gameMode = GameMode::Over;
    UiManager* ui = UiManager::OfScene();
    if (!ui) {
        ah::Log::Warning("The run ended in a scene without a \"Canvas\" controller");
        return true;
    }
    // Scheduled on the controller itself, so the call survives the player object's removal.
    if (delay > 0)
        ui->Schedule("Retry_Btn_Press", delay);
    else
        ui->Retry_Btn_Press();
    return true;
}

}  // namespace RunEnd
