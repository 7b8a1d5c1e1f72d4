/*
 * Polls the game mode each frame and fits the box's body and two trails to it, its own and its
 * first child's; missing parts are skipped.
 */
#include "games/avoidbox/AvoidBoxEnamyController.h"

#include "core/MainGameManager.h"
#include "platform/physics/body2d.h"
#include "platform/render/trail_renderer.h"

void AvoidBoxEnamyController::OnFrame() {
    const bool play = MainGameManager::gameMode == GameMode::Play;
    if (auto* body = Object().GetComponent<ah::Body2D>())
        body->SetType(play ? ah::BodyType::Dynamic : ah::BodyType::Static);
    // Frozen trails must not fade while the box hangs in place.
    if (auto* trail = Object().GetComponent<ah::TrailRenderer>())
        trail->time = play ? 0.15f : 1000.f;
    // The child's trail is the shorter one in play, 0.1 against 0.15.
    if (ah::SceneObject* child = Object().Child(0))
        if (auto* trail = child->GetComponent<ah::TrailRenderer>())
            trail->time = play ? 0.1f : 1000.f;
}
