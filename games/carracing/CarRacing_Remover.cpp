/*
 * Destroys an enemy car or coin on overlap and ignores other tags.
 */
#include "games/carracing/CarRacing_Remover.h"

void CarRacing_Remover::OnOverlapBegin(ah::SceneObject& other) {
    if (other.CompareTag("Enamy") || other.CompareTag("Junk")) ah::Destroy(&other);
}
