/*
 * Moves the sprite part of the remaining way each frame, so a change of isCorrect simply bends the
 * fade.
 */
#include "games/colorpath/DotColor.h"

#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"

void DotColor::OnFrame() {
    auto* sr = Object().GetComponent<ah::SpriteRenderer>();
    if (!sr) return;
    const ah::Color target = isCorrect ? ah::Color::Green() : ah::Color::Red();
    if (sr->color != target)
        sr->color = ah::Color::Lerp(sr->color, target, 5 * ah::Time::DeltaTime());
}
