/*
 * Reacts when the ball enters an object tagged "Junk": it pays, plays the sound and animation, and
 * asks the manager for the next star.
 */
#include "games/bumpywheel/BumpyWheel_BallController.h"

#include "core/Actionmanagment.h"
#include "core/EffectSound.h"
#include "games/bumpywheel/BumpyWheel_GameManager.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider2d.h"

void BumpyWheel_BallController::OnOverlapBegin(ah::SceneObject& other) {
    if (!other.CompareTag("Junk")) return;
    Actionmanagment::temp();
    PlayEffect(&SoundManager::CoinCollect);
    if (auto* anim = other.GetComponent<ah::Animator>()) anim->Play("StarCollactAnim");
    // The star pays once: its area closes while the pick-up plays.
    for (auto* c : other.GetComponents<ah::Collider2D>()) c->SetEnabled(false);
    // The second's delay leaves time for the animation, while the replacement is requested
    // immediately below.
    ah::Destroy(&other, 1.0);
    if (BumpyWheel_GameManager* manager = BumpyWheel_GameManager::inst.Get()) manager->StarGanarate();
}
