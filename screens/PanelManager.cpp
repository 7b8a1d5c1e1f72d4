/*
 * Decides which Hub panel is visible, in answer to the Back key and to the intro and exit buttons.
 * Panel references may be unset, and each is checked before use.
 */
#include "screens/PanelManager.h"

#include "core/PrefKeys.h"
#include "platform/engine/input.h"
#include "platform/store/preference_store.h"

namespace {

// An unset panel counts as not shown.
bool Shown(const ah::Ref<ah::SceneObject>& panel) {
    return panel && panel->ActiveInHierarchy();
}

}  // namespace

PanelManager::PanelManager() {
    Schedulable("IntroContinue_Btn", &PanelManager::IntroContinue_Btn);
    Schedulable("ExitNo_Btn", &PanelManager::ExitNo_Btn);
}

void PanelManager::OnCreated() {
    Inst = this;
}

void PanelManager::OnFrame() {
    if (!ah::Input::BackPressed()) return;
    // The details form is tested first, so one Back press closes it without also opening the exit
    // prompt.
    if (Shown(paytmDetaile_panel)) {
        paytmDetaile_panel->SetActive(false);
    } else if (!Shown(Intro_panel) && !Shown(Welcome_panel)) {
        if (Exit_panel) Exit_panel->SetActive(true);
    }
}

void PanelManager::IntroContinue_Btn() {
    if (Intro_panel) Intro_panel->SetActive(false);
    const std::string firstTime =
        ah::PreferenceStore::GetString(PrefKeys::FirstTime, PrefKeys::FirstTimeDefault);
    if (firstTime == "Yes" && Welcome_panel) Welcome_panel->SetActive(true);
}

void PanelManager::ExitNo_Btn() {
    if (Exit_panel) Exit_panel->SetActive(false);
}
