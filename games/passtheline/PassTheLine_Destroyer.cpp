#include "games/passtheline/PassTheLine_Destroyer.h"

#include "games/passtheline/PassTheLine_GameManager.h"
#include "games/passtheline/SnackController.h"

ah::SceneObject* PassTheLine_Destroyer::Removes(ah::SceneObject& touched, bool) {
    if (touched.CompareTag("Snack")) {
        // Left behind by the camera: the run is lost, the head stays.
        if (auto* snake = touched.GetComponent<SnackController>()) snake->Crash(true);
        return nullptr;
    }
    return &touched;
}

void PassTheLine_Destroyer::NewBlock() {
    if (PassTheLine_GameManager* manager = PassTheLine_GameManager::inst.Get())
        manager->GanarateBlock();
}
