#pragma once
// A one-shot burst: `count` particles leave the object's position in random directions (from the
// engine's seeded random source) at `speed`, fall with `gravity` and fade out over `lifetime`.
#include <vector>

#include "platform/engine/scene_component.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace ah {

class ParticleBurst : public SceneComponent {
    AH_COMPONENT(ParticleBurst)
public:
    int count = 20;
    /// World units per second.
    float speed = 3;
    /// Seconds (scaled time).
    float lifetime = 0.6f;
    /// Particle diameter in world units.
    float size = 0.15f;
    /// Read when drawing, so a colour set just after the burst starts still applies.
    Color startColor;
    /// Plays when the component is created.
    bool playOnAwake = true;
    /// Downward acceleration in world units per second squared.
    float gravity = 0;
    int sortingOrder = 0;

    /// Starts a new burst at the object's world position (a running one is replaced).
    void Play();
    void Stop();
    bool IsPlaying() const { return m_playing; }
    /// Current particle positions (world).
    std::vector<Vec2> Positions() const;
    /// The colour drawn now: startColor faded by the burst's age.
    Color CurrentColor() const;

    void OnCreated() override;
    void OnEngineAdvance(float scaledDt, float unscaledDt) override;
    void OnDraw(DrawList& list) override;

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
    };
    std::vector<Particle> m_particles;
    float m_age = 0;
    bool m_playing = false;
};

}  // namespace ah
