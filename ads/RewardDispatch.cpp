/*
 * Turns a reward key into its effect and lets the ad managers switch panels without holding a
 * UiManager. The two keys that pay go through BackEndSide and stop with an error when it is
 * absent.
 */
#include "ads/RewardDispatch.h"

#include "platform/engine/log.h"
#include "rewards/DobleRewar.h"
#include "rewards/ShowAdsToDecreseTimemanagment.h"
#include "server/BackEndSide.h"

// A pointer to member lets callers name a panel before any controller is known; the controller is
// looked up afresh each time, so calls still work after a scene change.
void SetCanvasPanel(ah::Ref<ah::SceneObject> UiManager::*panel, bool shown) {
    UiManager* ui = UiManager::OfScene();
    if (!ui) return;
    if (ah::SceneObject* p = (ui->*panel).Get()) p->SetActive(shown);
}

void Reward_Dispatch(const std::string& Key, const std::string& doubleGame, int temp_Coins) {
    if (Key == "Getdouble") {
        SetCanvasPanel(&UiManager::GetDoble_Panel, false);
        // Must precede the upload: a false answer means the run is already settled, and sending it
        // again would count it twice.
        if (!DobleRewar::CloseRunUpload()) {
            ah::Log::Warning("The doubled reward came after the run was settled: not uploaded");
            return;
        }
        if (!BackEndSide::inst) {
            ah::Log::Error("No game-server client: the doubled run cannot be uploaded");
            return;
        }
        BackEndSide::inst->Set_Coins_AndReward(doubleGame, temp_Coins, temp_Coins, true);
    } else if (Key == "Decrese30Min") {
        if (!BackEndSide::inst) {
            ah::Log::Error("No game-server client: the wheel's wait cannot be shortened");
            return;
        }
        BackEndSide::inst->TargetTimeDecrese();
        // Lowers the stored value by one, for example from 4 to 3, and only after the server
        // request has been made.
        ShowAdsToDecreseTimemanagment::SetSpinnerSkipTime(
            ShowAdsToDecreseTimemanagment::SpinnerSkipTime() - 1);
    } else if (Key == "1d") {
        // Accepted, and pays nothing.
    } else {
        ah::Log::Info("No Any Key !!!");
    }
}
