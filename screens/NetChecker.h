#pragma once
// The connectivity watcher on every scene's "Canvas": while the device has no internet the
// no-internet popup is up and the run is paused; when the connection returns the run goes on,
// unless the player paused it meanwhile.
#include "core/GameMode.h"
#include "platform/engine/engine.h"

class NetChecker : public ah::SceneComponent {
    AH_COMPONENT(NetChecker)
public:
    ah::Ref<ah::SceneObject> Popup;

    void OnFixedStep() override;

    /// True from the step that saw the connection go until the one that sees it back.
    bool Offline() const { return m_offline; }
    /// The mode from before the outage (meaningful while Offline).
    GameMode SavedMode() const { return g; }

private:
    GameMode g = GameMode::Start;
    // Kept apart from the popup, so a scene without one still remembers the mode only once.
    bool m_offline = false;
};
