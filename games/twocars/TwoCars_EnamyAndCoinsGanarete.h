#pragma once
// The Two Cars spawner: from the first tap on, two independent chains drop the red half's and the
// blue half's objects at random spawn points, and a ramp makes new objects fall faster and come
// more often every second of play.
#include <vector>

#include "core/EventList.h"
#include "platform/engine/engine.h"

class TwoCars_EnamyAndCoinsGanarete : public ah::SceneComponent {
    AH_COMPONENT(TwoCars_EnamyAndCoinsGanarete)
public:
    /// Objects of the red half: red targets, red obstacles, coins. At least one.
    std::vector<ah::ObjectTemplate> RedObj_Templates;
    /// Objects of the blue half. At least one.
    std::vector<ah::ObjectTemplate> BlueObj_Templates;
    /// Spawn points of the red half (their full world positions are used). At least one.
    std::vector<ah::Ref<ah::SceneObject>> Pos_R;
    /// Spawn points of the blue half. At least one.
    std::vector<ah::Ref<ah::SceneObject>> Pos_B;

    TwoCars_EnamyAndCoinsGanarete();
    // A copy starts unsubscribed and with no chain running.
    TwoCars_EnamyAndCoinsGanarete(const TwoCars_EnamyAndCoinsGanarete& o);

    void OnStarted() override;
    void OnFrame() override;
    void OnRemoved() override;

    /// Spawns one red-half object and, in play, schedules the next after [rate, 2 × rate] s.
    void CreateRedObj();
    /// The same for the blue half.
    void CreateBlueObj();
    /// Speed + 0.1; rate − 0.02 while above 0.5; again after 1 s in play.
    void DecreseEnamyRate();

    /// Falling speed given to each new object, units per second.
    float FallSpeed() const { return Speed; }
    /// Base spawn interval in seconds.
    float SpawnRate() const { return EnamyRate; }

private:
    // Which half a chain serves.
    struct Half {
        const char* method;
        const std::vector<ah::ObjectTemplate>* templates;
        const std::vector<ah::Ref<ah::SceneObject>>* points;
        bool* ended;
        bool* reported;
    };
    void CreateObj(const Half& half);
    void ScheduleNext(const char* method);

    float Speed = 5;
    float EnamyRate = 1;

    EventList<>::Token m_tokenRed = 0, m_tokenBlue = 0, m_tokenRamp = 0;
    // A chain whose call came due outside play does not re-arm itself; resuming restarts it.
    bool m_redEnded = false, m_blueEnded = false, m_rampEnded = false;
    // An authoring error is reported once, not every spawn.
    bool m_reportedRed = false, m_reportedBlue = false;
};
