/*
 * Reads and writes the stored balance, settings and start count through static accessors that keep
 * no copy, so a change is seen by the next read anywhere. Only the balance setter also touches the
 * screen. The instance part publishes itself in inst on creation, then on start sets up the
 * device, counts the start and decides whether to show the rating panel.
 */
#include "core/MainGameManager.h"

#include "core/PrefKeys.h"
#include "platform/device/app_services.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"
#include "screens/PanelManager.h"
#include "screens/UiManager.h"

using ah::PreferenceStore;

int MainGameManager::Coins_Counter() {
    return PreferenceStore::GetInt(PrefKeys::Coins_Counter, PrefKeys::Coins_CounterDefault);
}

// The value is stored first, so it is kept even when no engine, controller or text field exists to
// show it.
void MainGameManager::SetCoins_Counter(int value) {
    PreferenceStore::SetInt(PrefKeys::Coins_Counter, value);
    if (!ah::Engine::Exists()) return;
    UiManager* ui = UiManager::OfScene();
    if (ui && ui->Total_Coins_txt) ui->Total_Coins_txt->SetText(std::to_string(value));
}

// The three settings are texts, not booleans: callers compare with "true" or "false", and a
// setting never written reads as "true".
std::string MainGameManager::VibrationStats() {
    return PreferenceStore::GetString(PrefKeys::Vibration, PrefKeys::SettingDefault);
}
void MainGameManager::SetVibrationStats(const std::string& value) {
    PreferenceStore::SetString(PrefKeys::Vibration, value);
}
std::string MainGameManager::MusicStats() {
    return PreferenceStore::GetString(PrefKeys::Music, PrefKeys::SettingDefault);
}
void MainGameManager::SetMusicStats(const std::string& value) {
    PreferenceStore::SetString(PrefKeys::Music, value);
}
std::string MainGameManager::SoundStats() {
    return PreferenceStore::GetString(PrefKeys::Sound, PrefKeys::SettingDefault);
}
void MainGameManager::SetSoundStats(const std::string& value) {
    PreferenceStore::SetString(PrefKeys::Sound, value);
}
std::string MainGameManager::UserMobileNumber() {
    return PreferenceStore::GetString(PrefKeys::MobileNumber, "");
}
void MainGameManager::SetUserMobileNumber(const std::string& value) {
    PreferenceStore::SetString(PrefKeys::MobileNumber, value);
}
int MainGameManager::HowMuchTimePlayGame_Couter() {
    return PreferenceStore::GetInt(PrefKeys::HowMuchTimePlayGame_Couter, 0);
}
void MainGameManager::SetHowMuchTimePlayGame_Couter(int value) {
    PreferenceStore::SetInt(PrefKeys::HowMuchTimePlayGame_Couter, value);
}

// Set on creation so that inst is already filled when this component's OnStarted() runs; a later
// instance replaces an earlier one.
void MainGameManager::OnCreated() {
    inst = this;
}

void MainGameManager::OnStarted() {
    ah::AppServices::SetTargetFrameRate(60);
    ah::AppServices::SetScreenNeverSleeps(true);
    SetHowMuchTimePlayGame_Couter(HowMuchTimePlayGame_Couter() + 1);
    // The count already includes this start: a stored 4 becomes 5 and shows nothing, a stored 5
    // becomes 6 and passes. The panel then opens on each later start until the stored answer is no
    // longer "No".
    if (HowMuchTimePlayGame_Couter() > 5 &&
        PreferenceStore::GetString(PrefKeys::RateUs, PrefKeys::RateUsDefault) == "No" &&
        PanelManager::Inst && PanelManager::Inst->RateUS_panel)
        PanelManager::Inst->RateUS_panel->SetActive(true);
}
