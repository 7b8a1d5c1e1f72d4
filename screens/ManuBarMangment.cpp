/*
 * Each button compares its own tab with the recorded one, plays a slide on the page that leaves
 * and on the page that enters, then records itself as current. The recorded tab therefore picks
 * the direction, and it has to change last.
 */
#include "screens/ManuBarMangment.h"

#include "platform/anim/animator.h"

namespace {

// A missing page or animator is skipped, so the tab is still recorded.
void PlayOn(const ah::Ref<ah::SceneObject>& page, std::string_view state) {
    if (!page) return;
    if (auto* animator = page->GetComponent<ah::Animator>()) animator->Play(state);
}

}  // namespace

ManuBarMangment::ManuBarMangment() {
    Schedulable("Game_btn", &ManuBarMangment::Game_btn);
    Schedulable("CashW_btn", &ManuBarMangment::CashW_btn);
    Schedulable("Setting_btn", &ManuBarMangment::Setting_btn);
}

void ManuBarMangment::Game_btn() {
    // Pressing the tab that is already current matches neither branch, so nothing slides.
    if (LastKeyStuts == LastKey::cash) {
        PlayOn(GamePanel, "GamPanel_LeftToCenter");
        PlayOn(CashWPanel, "CashWPanel_CenterToRight");
    } else if (LastKeyStuts == LastKey::sett) {
        PlayOn(GamePanel, "GamPanel_LeftToCenter");
        PlayOn(SettingPanel, "SettingPanel_CenterToRight");
    }
    Record(LastKey::game);
}

void ManuBarMangment::CashW_btn() {
    if (LastKeyStuts == LastKey::game) {
        PlayOn(CashWPanel, "CashWPanel_RightToCenter");
        PlayOn(GamePanel, "GamPanel_CenterToLeft");
    } else if (LastKeyStuts == LastKey::sett) {
        // Cash lies left of settings, so it enters from the left here but from the right when
        // coming from games.
        PlayOn(CashWPanel, "CashWPanel_LeftToCenter");
        PlayOn(SettingPanel, "SettingPanel_CenterToRight");
    }
    Record(LastKey::cash);
}

void ManuBarMangment::Setting_btn() {
    if (LastKeyStuts == LastKey::game) {
        PlayOn(SettingPanel, "SettingPanel_RightToCenter");
        PlayOn(GamePanel, "GamPanel_CenterToLeft");
    } else if (LastKeyStuts == LastKey::cash) {
        PlayOn(SettingPanel, "SettingPanel_RightToCenter");
        PlayOn(CashWPanel, "CashWPanel_CenterToLeft");
    }
    Record(LastKey::sett);
}

// Moves only the marker's x; its y and z stay as the scene placed them.
void ManuBarMangment::Record(LastKey tab) {
    LastKeyStuts = tab;
    if (!TabMarker) return;
    ah::Vec3 p = TabMarker->LocalPosition();
    p.x = TabMarkerX[static_cast<int>(tab)];
    TabMarker->SetLocalPosition(p);
}
