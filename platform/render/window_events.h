#pragma once
// Window, pointer and key events gathered for one frame.
#include <string>

#include "platform/math/vec.h"

namespace ah {

struct WindowInput {
    bool quit = false;         ///< the window was closed; stays set once seen
    bool pointerDown = false;  ///< left button or a touch is held (kept between pumps)
    bool pointerPressed =
        false;  ///< a press began during this pump (a click can start and end in one)
    bool pointerReleased = false;  ///< a press ended during this pump
    Vec2 pointerPos;               ///< pixels, origin bottom left
    bool backPressed = false;      ///< Escape (or a phone's Back) pressed during this pump
    bool focusLost = false;        ///< during this pump
    bool focusGained = false;      ///< during this pump
    long long fingerId = -1;       ///< the touch followed as the pointer, -1 for none
    std::string typed;             ///< text typed during this pump (UTF-8)
    int backspaces = 0;            ///< Backspace presses during this pump, repeats included
};

/// Drains SDL's event queue into `input`. Per-pump flags are cleared first; held state, position
/// and quit carry over. Does nothing when SDL's events are not running. Main thread only.
void PumpWindowEvents(WindowInput& input);

}  // namespace ah
