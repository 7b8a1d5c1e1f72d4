/*
 * Rotates pictures through two child images so that the animator can switch between them. Each
 * tick flips flag, writes the next sprite to the element flag selects, and moves nummber on,
 * wrapping at the end.
 */
#include "ads/AdsBannerManagment.h"

#include "platform/engine/log.h"

AdsBannerManagment::AdsBannerManagment() {
    Schedulable("BannerChange", &AdsBannerManagment::BannerChange);
}

void AdsBannerManagment::OnStarted() {
    const auto& children = Object().Children();
    // The elements are taken by child order. With fewer than two children both references stay
    // empty, and BannerChange advances without drawing.
    if (children.size() >= 2) {
        images1 = children[0]->GetComponent<ah::Image>();
        imeges2 = children[1]->GetComponent<ah::Image>();
    }
    anim = Object().GetComponent<ah::Animator>();
    // Clears an earlier schedule first, so that two rotations never run side by side.
    CancelScheduled("BannerChange");
    ScheduleRepeating("BannerChange", 0, 5);
}

void AdsBannerManagment::BannerChange() {
    if (banners.empty()) {
        // Nothing to rotate; the scene sets at least one picture.
        CancelScheduled("BannerChange");
        ah::Log::Warning("AdsBannerManagment on \"" + Object().Name() + "\" has no pictures");
        return;
    }
    // With three pictures the ticks give: picture 0 to images1, 1 to imeges2, 2 to images1, then 0
    // to imeges2.
    flag = !flag;
    if (anim) anim->SetBool("Change", flag);
    // The list is public and may have shrunk since the last tick, so the index is checked before
    // use as well as after.
    if (nummber >= static_cast<int>(banners.size())) nummber = 0;
    if (ah::Image* target = (flag ? images1 : imeges2).Get())
        target->SetSprite(banners[static_cast<size_t>(nummber)]);
    nummber = nummber + 1 >= static_cast<int>(banners.size()) ? 0 : nummber + 1;
}
