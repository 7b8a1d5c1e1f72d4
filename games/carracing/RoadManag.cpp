/*
 * Moves a road tile by `pos` when the "Player" object leaves it.
 */
#include "games/carracing/RoadManag.h"

void RoadManag::OnOverlapEnd(ah::SceneObject& other) {
    if (!other.CompareTag("Player")) return;
    Object().SetPosition(Object().Position() + pos);
}
