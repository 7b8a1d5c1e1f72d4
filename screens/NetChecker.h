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

    /// True while the popup is up.
    bool Offline() const { return Popup && Popup->ActiveSelf(); }
    /// The mode from before the outage (meaningful while Offline).
    GameMode SavedMode() const { return g; }

private:
    GameMode g = GameMode::Start;
};
