/*
 * Turns a touch by an accepted tag into a sound, a pickup event, a delayed removal and an
 * animation flag, in that order.
 */
#include "core/JunkDataCollact.h"

#include "core/Actionmanagment.h"
#include "core/SoundManager.h"
#include "platform/anim/animator.h"

void JunkDataCollact::OnOverlapBegin(ah::SceneObject& other) {
    if (!other.CompareTag("Snack") && !other.CompareTag("Ball")) return;
    // Without a sound manager the pickup still counts, only silently.
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(SoundManager::Instance->CoinCollect, true, 1.0f);
    Actionmanagment::temp();
    // An untagged parent is taken as the coin's own holder and goes with it; a tagged parent stays
    // and loses only the coin.
    if (ah::SceneObject* parent = Object().Parent()) {
        // The delay lets the pickup animation play.
        if (parent->CompareTag("Untagged"))
            ah::Destroy(parent, 1.0);
        else
            ah::Destroy(&Object(), 1.0);
    }
    if (auto* animator = Object().GetComponentInParent<ah::Animator>())
        animator->SetBool("IsCan", true);
}
