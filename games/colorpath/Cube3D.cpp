/*
 * Destroys its own object when a same-tagged one hits it from higher up.
 */
#include "games/colorpath/Cube3D.h"

void Cube3D::OnHitBegin(const ah::Hit& hit) {
    if (!hit.other || hit.other->Tag() != Object().Tag()) return;
    if (hit.other->Position().y > Object().Position().y) ah::Destroy(&Object());
}
