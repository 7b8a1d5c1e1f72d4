#include "screens/NetChecker.h"

#include "core/MainGameManager.h"
#include "platform/device/app_services.h"
#include "platform/engine/log.h"
#include "screens/UiManager.h"

void NetChecker::OnFixedStep() {
    if (ah::AppServices::InternetReachability() == ah::Reachability::NotReachable) {
        if (!m_offline) {
            // Once per outage: fifty lines a second would grow the log without bound.
            ah::Log::Info("Error. Check internet connection!");
            m_offline = true;
            g = MainGameManager::gameMode;
            MainGameManager::gameMode = GameMode::Pause;
        }
        if (Popup) Popup->SetActive(true);
        return;
    }
    if (!m_offline) return;
    ah::Log::Info("Internet connection is back.");
    m_offline = false;
    if (Popup) Popup->SetActive(false);
    // A player who paused during the outage resumes from the pause panel.
    auto* ui = Object().GetComponent<UiManager>();
    const bool pausePanelShown = ui && ui->Pause_Panel && ui->Pause_Panel->ActiveSelf();
    if (!pausePanelShown) MainGameManager::gameMode = g;
}
