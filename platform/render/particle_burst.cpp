/*
 * Simulates a burst particle by particle and hands it to the frame as a single Points command.
 * Play fills the particle list, OnEngineAdvance ages and moves it until the lifetime is up, and
 * OnDraw adds nothing unless a burst is running.
 */
#include "platform/render/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/render/draw_list.h"

namespace ah {
namespace {
// A mistyped count must not stall the frame.
constexpr int kMaxParticles = 5000;
constexpr float kDegToRad = 3.14159265358979f / 180.f;
}  // namespace

void ParticleBurst::OnCreated() {
    if (playOnAwake) Play();
}

void ParticleBurst::Play() {
    m_particles.clear();
    m_age = 0;
    int n = std::clamp(count, 0, kMaxParticles);
    Vec2 origin = Object().Position().xy();
    m_particles.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float angle = Random::Range(0.f, 360.f) * kDegToRad;
        m_particles.push_back({origin, Vec2{std::cos(angle), std::sin(angle)} * speed});
    }
    // A count or lifetime of zero or less leaves nothing playing, so particles just made are
    // dropped again.
    m_playing = n > 0 && lifetime > 0;
    if (!m_playing) m_particles.clear();
}

void ParticleBurst::Stop() {
    m_playing = false;
    m_particles.clear();
}

void ParticleBurst::OnEngineAdvance(float scaledDt, float) {
    if (!m_playing || scaledDt <= 0) return;
    m_age += scaledDt;
    if (m_age >= lifetime) {
        Stop();
        return;
    }
    for (Particle& p : m_particles) {
        // Velocity changes before position, so a step moves with the new speed: gravity 10 over
        // 0.1 s takes 1 off y first.
        p.velocity.y -= gravity * scaledDt;
        p.position += p.velocity * scaledDt;
    }
}

std::vector<Vec2> ParticleBurst::Positions() const {
    std::vector<Vec2> out;
    out.reserve(m_particles.size());
    for (const Particle& p : m_particles) out.push_back(p.position);
    return out;
}

Color ParticleBurst::CurrentColor() const {
    // With lifetime 0.6 and age 0.15, 0.75 of the alpha is left; the guard avoids dividing by
    // zero.
    float left = lifetime > 0 ? Clamp01(1 - m_age / lifetime) : 0;
    return startColor.WithAlpha(startColor.a * left);
}

void ParticleBurst::OnDraw(DrawList& list) {
    if (!m_playing || m_particles.empty()) return;
    DrawCommand cmd;
    cmd.kind = DrawKind::Points;
    cmd.space = DrawSpace::World;
    cmd.points = Positions();
    cmd.width = size;
    cmd.color = CurrentColor();
    cmd.sortingOrder = sortingOrder;
    cmd.z = Object().Position().z;
    list.Add(std::move(cmd));
}

}  // namespace ah
