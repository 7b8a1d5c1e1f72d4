#pragma once
// The Two Cars manager: waits for the first tap, then starts the run through `startgame`; shows
// the clouds exactly while the run is in play and hands game over to the screen controller.
#include "core/EventList.h"
#include "platform/engine/engine.h"

class TwoCar_GameManager : public ah::SceneComponent {
    AH_COMPONENT(TwoCar_GameManager)
public:
    using StarGame = EventList<>;

    /// The manager of the loaded Two Cars scene; set in OnCreated, never cleared.
    static inline ah::Ref<TwoCar_GameManager> inst;

    /// Raised once, on the run's first tap.
    StarGame startgame;
    /// The tap-to-start message, visible when the scene opens.
    ah::Ref<ah::SceneObject> TapToStart;
    /// Decorations, visible exactly while the mode is Play.
    ah::Ref<ah::SceneObject> Cloud_R;
    ah::Ref<ah::SceneObject> Cloud_L;

    TwoCar_GameManager() = default;
    // A copy starts with no subscribers: the handlers belong to the original's spawner.
    TwoCar_GameManager(const TwoCar_GameManager& o);

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;

    /// Sets Over and hands the run to the "Canvas" screen controller.
    void GameOver();
    /// What every game-over site of this game does: Over, then the screen controller's
    /// end-of-run sequence (which runs once per run however often it is called).
    static void EndRun();

    /// The frame in which the first tap started the run (-1 before it).
    long RunStartFrame() const { return m_runStartFrame; }

private:
    long m_runStartFrame = -1;
};
