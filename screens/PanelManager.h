#pragma once
// The Hub's panel holder: the exit, rate-us, details-form, intro and welcome panels, and what the
// Back key does on the Hub.
#include "platform/engine/engine.h"

class PanelManager : public ah::SceneComponent {
    AH_COMPONENT(PanelManager)
public:
    /// The Hub's instance; set in OnCreated, never cleared.
    static inline ah::Ref<PanelManager> Inst;

    ah::Ref<ah::SceneObject> Exit_panel;
    /// Its component is RateUs_panel.
    ah::Ref<ah::SceneObject> RateUS_panel;
    ah::Ref<ah::SceneObject> paytmDetaile_panel;
    ah::Ref<ah::SceneObject> Intro_panel;
    /// Its component is WelcomPanel.
    ah::Ref<ah::SceneObject> Welcome_panel;

    PanelManager();

    void OnCreated() override;
    /// Back: closes the details form, else opens the exit prompt unless a first-run panel is up.
    void OnFrame() override;

    /// The intro's button: the intro goes, and a player who has not signed in yet gets the
    /// welcome panel.
    void IntroContinue_Btn();
    void ExitNo_Btn();
};
