/*
 * Eases the child sprite's colour by a share of the remaining distance each frame once BlockUsed
 * is set.
 */
#include "games/dipdop/BlockController.h"

#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"

void BlockController::OnFrame() {
    if (!BlockUsed) return;
    if (auto* s = Object().GetComponentInChildren<ah::SpriteRenderer>())
        s->color = ah::Color::Lerp(s->color, DesableBlockColor, 3 * ah::Time::DeltaTime());
}
