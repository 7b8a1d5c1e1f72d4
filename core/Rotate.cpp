/*
 * Keeps its own copy of the angles, read once at start, and writes all three back each frame.
 */
#include "core/Rotate.h"

#include "platform/engine/time.h"

void Rotate::OnStarted() {
    angle = Object().EulerAngles();
}

void Rotate::OnFrame() {
    angle.y += 100 * ah::Time::DeltaTime();
    Object().SetEulerAngles(angle);
}
