/*
 * Reads the stored character name and switches on the ring animator only under the child whose
 * name equals it, so button objects must be named after their characters.
 */
#include "games/colorpath/CharacterParent.h"

#include "core/PrefKeys.h"
#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"

void CharacterParent::OnStarted() {
    SetAllButtonsAnim();
}

void CharacterParent::SetAllButtonsAnim() {
    const std::string current = ah::PreferenceStore::GetString(PrefKeys::CurrentCharacter,
                                                               PrefKeys::CurrentCharacterDefault);
    ah::Log::Info("Current Player : " + current);
    const size_t n = Object().ChildCount();
    // Skips the first and last child: of five, 1 to 3 are visited. Adding to i rather than
    // subtracting from n avoids unsigned wrap at zero children.
    for (size_t i = 1; i + 1 < n; ++i) {
        ah::SceneObject* child = Object().Child(i);
        ah::SceneObject* ring = child->FindChild("Ring");
        if (!ring) continue;
        if (auto* anim = ring->GetComponent<ah::Animator>())
            anim->SetEnabled(child->Name() == current);
    }
}
