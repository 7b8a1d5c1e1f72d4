#pragma once
// The primary pointer (left mouse button or a touch) and the Back key (Escape). The states of a
// frame are fixed in step 1; a press and release queued within one frame still give one frame of
// "pressed" and then one of "released", so short taps are never lost.
#include <deque>

#include "platform/math/vec.h"

namespace ah {

class Input {
public:
    /// Pointer went down this frame.
    static bool PointerDown() { return s_down && !s_taken; }
    static bool PointerHeld() { return s_held && !s_taken; }
    /// Pointer went up this frame.
    static bool PointerUp() { return s_up && !s_taken; }
    /// Something drawn over the game (a simulated advert) has taken this frame's pointer after
    /// the widgets handled it: the rest of the frame sees no pointer. Step 1 only.
    static void TakePointer() { s_taken = true; }
    /// Screen pixels, origin bottom left.
    static Vec2 PointerPosition() { return s_position; }
    static bool BackPressed() { return s_back; }

    // Feeding, from the window or an input script; applied at the next step 1.
    static void QueuePress(Vec2 position);
    static void QueueMove(Vec2 position);
    static void QueueRelease();
    static void QueueBack();

    /// Step 1: fixes this frame's states from the queue.
    static void Latch();
    static void Reset();

private:
    enum class Kind { Press, Move, Release, Back };
    struct Event {
        Kind kind;
        Vec2 position;
    };
    static inline std::deque<Event> s_queue;
    static inline bool s_down = false, s_held = false, s_up = false, s_back = false;
    static inline bool s_taken = false;
    static inline Vec2 s_position;
};

}  // namespace ah
