/*
 * Handles overlaps and solid contacts alike, so trigger areas and solid bodies are both removed.
 */
#include "games/avoidbox/CallToDestroid.h"

void CallToDestroid::OnOverlapBegin(ah::SceneObject& other) {
    ah::Destroy(&other);
}

void CallToDestroid::OnHitBegin(const ah::Hit& hit) {
    if (hit.other) ah::Destroy(hit.other);
}
