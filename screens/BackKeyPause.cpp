#include "screens/BackKeyPause.h"

#include "core/MainGameManager.h"
#include "platform/engine/input.h"
#include "screens/UiManager.h"

void BackKeyPause::OnFrame() {
    if (m_leaving || !ah::Input::BackPressed()) return;
    auto* ui = Object().GetComponent<UiManager>();
    if (!ui) return;
    if (ui->Pause_Panel && ui->Pause_Panel->ActiveInHierarchy()) {
        m_leaving = true;  // one trip home, however often Back is pressed during the fade
        ui->HomeBtn_Press();
    } else if (MainGameManager::gameMode == GameMode::Play) {
        ui->PauseBtn_Press();
    }
}
