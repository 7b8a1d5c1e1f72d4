/*
 * Blends a trail toward two colour targets every frame, while a repeating call, picked by
 * IsLineOne, replaces the targets.
 */
#include "games/looper/ColorManagment.h"

#include "platform/engine/time.h"
#include "platform/render/trail_renderer.h"

void ColorManagment::OnStarted() {
    ScheduleRepeating(IsLineOne ? "Change1Color" : "Change2Color", 0, 5);
}

void ColorManagment::OnFrame() {
    auto* trail = Object().GetComponent<ah::TrailRenderer>();
    if (!trail) return;
    const float k = ColorChangeSpeed * ah::Time::DeltaTime();
    trail->startColor = ah::Color::Lerp(trail->startColor, newcolor, k);
    trail->endColor = ah::Color::Lerp(trail->endColor, Oldcolor, k);
}

void ColorManagment::Change1Color() {
    // The current target moves to the tail before it is replaced; the other order would give both
    // ends one colour.
    Oldcolor = newcolor;
    newcolor = ah::Color::HSVToRGB(m_Hue, 1, 1);
    m_Hue += 0.1f;
    if (m_Hue > 1) m_Hue = 0;
}

void ColorManagment::Change2Color() {
    Oldcolor = newcolor;
    newcolor = ah::Color::HSVToRGB(m_Hue2, 1, 1);
    m_Hue2 -= 0.1f;
    if (m_Hue2 < 0) m_Hue2 = 1;
}
