#pragma once
// The Hub's tab bar: three pages side by side (games, cash withdrawal, settings); each button
// slides the page on screen out and its own page in, then records the tab.
#include "platform/engine/engine.h"

class ManuBarMangment : public ah::SceneComponent {
    AH_COMPONENT(ManuBarMangment)
public:
    enum class LastKey { game = 0, cash = 1, sett = 2 };

    /// The pages, left to right; each has an animator with its slide states.
    ah::Ref<ah::SceneObject> GamePanel, CashWPanel, SettingPanel;
    /// Optional: the bar's marker under the current tab, moved to `TabMarkerX` of the tab.
    ah::Ref<ah::SceneObject> TabMarker;
    float TabMarkerX[3] = {0, 0, 0};

    ManuBarMangment();

    void Game_btn();
    void CashW_btn();
    void Setting_btn();

    LastKey CurrentTab() const { return LastKeyStuts; }

private:
    void Record(LastKey tab);

    LastKey LastKeyStuts = LastKey::game;
};
