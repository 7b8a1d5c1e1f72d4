#pragma once
// The first-run welcome panel: a player without a social sign-in types a 10-character mobile
// number; after a short wait the first sign-in counts as done.
#include "platform/engine/engine.h"
#include "platform/ui/input_field.h"

class WelcomPanel : public ah::SceneComponent {
    AH_COMPONENT(WelcomPanel)
public:
    /// Set in OnCreated, never cleared.
    static inline ah::Ref<WelcomPanel> inst;

    ah::Ref<ah::InputField> MobileNumber_input;
    /// The panel's own loading overlay; it goes with the panel.
    ah::Ref<ah::SceneObject> Loading_panel;
    /// Shown for an empty or wrong-length number.
    ah::Ref<ah::SceneObject> Warning;

    WelcomPanel();

    void OnCreated() override;

    void Login_btn();
    /// The sign-in is done (by number here, or by the social sign-in): records it and closes
    /// the panel.
    void LoginComplet();

    /// Characters (UTF-8 code points, not bytes) of `text`.
    static size_t CharacterCount(const std::string& text);
};
