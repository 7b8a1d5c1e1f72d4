#pragma once
// The snake's head: it climbs, eases to the side it heads for and changes sides on a lower-half
// tap. It passes circles of its own colour, bounces off safe lines, picks up coins, and any
// other touch ends the run.
#include "core/TouchOnce.h"
#include "platform/engine/engine.h"
#include "platform/math/color.h"

class SnackController : public ah::SceneComponent {
    AH_COMPONENT(SnackController)
public:
    /// A burst where a circle is passed or a line touched.
    ah::ObjectTemplate RoundBlastEffect;
    /// The side the snake heads for; only its sign changes.
    float xpos = 1.5f;

    void OnFrame() override;
    void OnOverlapBegin(ah::SceneObject& other) override;

    /// A fatal touch: the game-over sound, Over, the camera's "OutAnim", and the end-of-run
    /// sequence 0.7 s later. Acts only in Play.
    void Crash(bool vibrate);

private:
    void Blast(ah::Vec3 at, const ah::Color* colour);
    TouchOnce m_touches;
};
