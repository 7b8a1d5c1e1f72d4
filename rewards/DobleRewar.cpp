/*
 * Runs a timed offer whose outcomes compete for one static flag. Activation opens the flag and
 * starts the countdown; declining or running out uploads the run only if CloseRunUpload still
 * finds it open. Accepting pauses the countdown and starts a video, and LoadingDesble resumes it
 * if the offer is still unsettled.
 */
#include "rewards/DobleRewar.h"

#include "ads/FacebookAdsManager.h"
#include "ads/RewardDispatch.h"
#include "ads/VidoraAdsManager.h"
#include "core/Actionmanagment.h"
#include "core/PrefKeys.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "server/BackEndSide.h"

namespace {
// Decline and video both pass this name, so a run is labelled the same whichever path settles it.
std::string RunName() {
    return "DD_" + ah::Engine::Get().ActiveSceneName();
}

// A video the player is still watching has not had its chance to pay.
bool VideoOnScreen() {
    const std::string network = ah::PreferenceStore::GetString(PrefKeys::Rewarded_Ads);
    if (network == "Facebook")
        return FacebookAdsManager::Inst && FacebookAdsManager::Inst->VideoAwaitingReward();
    if (network == "Vidora")
        return VidoraAdsManager::inst && VidoraAdsManager::inst->VideoAwaitingReward();
    // With another stored network no video can be showing, so the countdown resumes at once.
    return false;
}
}  // namespace

DobleRewar::DobleRewar() {
    Schedulable("TimerCounter", &DobleRewar::TimerCounter);
    Schedulable("LoadingDesble", &DobleRewar::LoadingDesble);
}

// Reads and clears in one step, so a second caller gets false and must not upload.
bool DobleRewar::CloseRunUpload() {
    const bool wasOpen = s_runUploadOpen;
    s_runUploadOpen = false;
    return wasOpen;
}

void DobleRewar::OnActivated() {
    // The first tick comes without delay and subtracts before it shows, so 8 appears as 7.
    time = 8;
    s_runUploadOpen = true;
    if (total_Coins_Text) total_Coins_Text->SetText(std::to_string(Actionmanagment::gm_c));
    ScheduleRepeating("TimerCounter", 0, 1);
}

void DobleRewar::OnDeactivated() {
    CancelScheduled("TimerCounter");
}

void DobleRewar::TimerCounter() {
    time = time - 1;
    if (TimeText) TimeText->SetText(std::to_string(time));
    if (time > 0) return;
    if (TimeText) TimeText->SetText("0");
    NoGetDobleReward();
    CancelScheduled("TimerCounter");
}

void DobleRewar::NoGetDobleReward() {
    Object().SetActive(false);
    if (!CloseRunUpload()) return;
    if (!BackEndSide::inst) {
        ah::Log::Error("No game-server client: the run's coins cannot be uploaded");
        return;
    }
    BackEndSide::inst->Set_Coins(RunName(), Actionmanagment::gm_c);
}

void DobleRewar::GetDobleReward() {
    // Stopping the countdown keeps it from declining the run while the video loads. Cancelling
    // LoadingDesble first makes a repeated press restart the ten seconds.
    CancelScheduled("TimerCounter");
    CancelScheduled("LoadingDesble");
    Schedule("LoadingDesble", 10);
    SetCanvasPanel(&UiManager::Lodding_Panel, true);
    const std::string network = ah::PreferenceStore::GetString(PrefKeys::Rewarded_Ads);
    if (network == "Facebook") {
        if (FacebookAdsManager::Inst)
            FacebookAdsManager::Inst->ShowRewardedVideo("Getdouble", RunName(),
                                                        Actionmanagment::gm_c);
    } else if (network == "Vidora") {
        if (VidoraAdsManager::inst)
            VidoraAdsManager::inst->ShowAd("Getdouble", RunName(), Actionmanagment::gm_c);
    }
}

void DobleRewar::LoadingDesble() {
    // A paid video hid the offer: its countdown never runs again.
    if (!Object().ActiveInHierarchy() || !s_runUploadOpen) return;
    if (VideoOnScreen()) {
        // Checks again every second until the video no longer awaits its reward.
        Schedule("LoadingDesble", 1);
        return;
    }
    // `time` is not reset: an offer accepted at 5 resumes by showing 4.
    ScheduleRepeating("TimerCounter", 0, 1);
    SetCanvasPanel(&UiManager::Lodding_Panel, false);
}
