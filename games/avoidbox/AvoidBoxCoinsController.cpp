/*
 * Sets the coin's body type from the game mode on each frame, so no mode event is needed; a coin
 * without a body is left alone.
 */
#include "games/avoidbox/AvoidBoxCoinsController.h"

#include "core/MainGameManager.h"
#include "platform/physics/body2d.h"

void AvoidBoxCoinsController::OnFrame() {
    if (auto* body = Object().GetComponent<ah::Body2D>())
        body->SetType(MainGameManager::gameMode == GameMode::Play ? ah::BodyType::Dynamic
                                                                  : ah::BodyType::Static);
}
