/*
 * Tells the base remover which root a touched child stands for, and has the manager append a block
 * on request.
 */
#include "games/dipdop/Destroyer.h"

#include "games/dipdop/BlockController.h"
#include "games/dipdop/DipDop_GameManager.h"

ah::SceneObject* Destroyer::Removes(ah::SceneObject& touched, bool solid) {
    ah::SceneObject* parent = touched.Parent();
    if (!parent) return nullptr;
    // Solid children whose parent has no BlockController are left alone.
    if (solid) return parent->GetComponent<BlockController>() ? parent : nullptr;
    return touched.CompareTag("Junk") ? parent : nullptr;
}

void Destroyer::NewBlock() {
    if (DipDop_GameManager* manager = DipDop_GameManager::inst.Get()) manager->BlockGanreator();
}
