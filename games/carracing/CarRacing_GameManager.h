#pragma once
// The Car Racing manager: sets the run up to wait for the first tap, and on that tap starts play
// and raises `startgame` once, which starts every timed chain of the game.
#include "core/EventList.h"
#include "platform/engine/engine.h"

class CarRacing_GameManager : public ah::SceneComponent {
    AH_COMPONENT(CarRacing_GameManager)
public:
    using StarGame = EventList<>;

    /// The scene's manager; never cleared.
    static inline ah::Ref<CarRacing_GameManager> inst;

    /// Raised once per scene, on the tap that starts the run. It belongs to this scene's manager,
    /// so a reload leaves no handler of a removed component behind.
    StarGame startgame;
    /// The message that asks for the first tap.
    ah::Ref<ah::SceneObject> TapToStart;

    CarRacing_GameManager() = default;
    // A copy starts with no subscribers: they belong to the original.
    CarRacing_GameManager(const CarRacing_GameManager& o)
        : ah::SceneComponent(o), TapToStart(o.TapToStart) {}

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;

    /// Ends the run: `Over`, then the end-of-run sequence of the "Canvas" controller.
    void GameOver();
};
