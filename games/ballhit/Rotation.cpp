/*
 * Speed 90 with a 0.02 s delta turns 1.8 degrees.
 */
#include "games/ballhit/Rotation.h"

#include "platform/engine/time.h"

void Rotation::OnFixedStep() {
    Object().Rotate({0, 0, speed * ah::Time::DeltaTime()});
}
