/*
 * Turns the object by Speed times the elapsed time: 90 over 0.02 s gives 1.8 degrees.
 */
#include "core/ContinueRotaion.h"

#include "platform/engine/time.h"

void ContinueRotaion::OnFixedStep() {
    Object().Rotate(ah::Vec3{0, 0, Speed * ah::Time::DeltaTime()}, ah::Space::Self);
}
