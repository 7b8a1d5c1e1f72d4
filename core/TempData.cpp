/*
 * Adds one to the shared gm_c for each Gm event received while active, then writes the total to
 * the scene's text if both exist.
 */
#include "core/TempData.h"

#include "core/Actionmanagment.h"
#include "platform/ui/text.h"
#include "screens/UiManager.h"

void TempData::OnCreated() {
    HowMuchCreated_Data_c = 0;
}

void TempData::OnActivated() {
    // A token of 0 means not subscribed, so repeated activation cannot count a pickup twice.
    if (m_token == 0) m_token = Actionmanagment::Gm.Subscribe([this] { Data(); });
}

void TempData::OnDeactivated() {
    Actionmanagment::Gm.Unsubscribe(m_token);
    m_token = 0;
}

void TempData::Data() {
    Actionmanagment::gm_c = Actionmanagment::gm_c + 1;
    UiManager* ui = UiManager::OfScene();
    if (ui && ui->gm_c_txt) ui->gm_c_txt->SetText(std::to_string(Actionmanagment::gm_c));
}
