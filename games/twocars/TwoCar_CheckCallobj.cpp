/*
 * Logs the name of each object that enters, then ends the run on either target tag.
 */
#include "games/twocars/TwoCar_CheckCallobj.h"

#include "games/twocars/TwoCar_GameManager.h"
#include "platform/engine/log.h"

void TwoCar_CheckCallobj::OnOverlapBegin(ah::SceneObject& other) {
    ah::Log::Info(other.Name());
    if (other.CompareTag("RR") || other.CompareTag("BR")) TwoCar_GameManager::EndRun();
}
