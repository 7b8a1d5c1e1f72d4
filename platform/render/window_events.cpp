/*
 * Empties SDL's event queue once per call and folds what it finds into one WindowInput. Mouse and
 * touch share the same pointer fields through Press and Release, after their positions are turned
 * from SDL's top-left origin to a bottom-left one. Several events may land in one pump, so the
 * flags record that something happened while pointerDown and pointerPos hold the latest state. The
 * caller must pass the same object each time, since the held pointer and the followed finger live
 * in it.
 */
#include "platform/render/window_events.h"

#include <SDL.h>

namespace ah {
namespace {

// An event may name no known window; the one under the mouse stands in, and without either the
// size is 0 by 0.
SDL_Point WindowSize(Uint32 windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) window = SDL_GetMouseFocus();
    SDL_Point size{0, 0};
    if (window) SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
}

// In a window 600 high, a y of 100 from the top becomes 500 from the bottom.
Vec2 FromTopLeft(Uint32 windowId, float x, float y) {
    return {x, static_cast<float>(WindowSize(windowId).y) - y};
}

void Press(WindowInput& input, Vec2 at) {
    input.pointerDown = true;
    input.pointerPressed = true;
    input.pointerPos = at;
}

void Release(WindowInput& input, Vec2 at) {
    // A release counts only when a press was held, so a stray button-up does not report the end of
    // a press that never began.
    if (input.pointerDown) input.pointerReleased = true;
    input.pointerDown = false;
    input.pointerPos = at;
}

}  // namespace

void PumpWindowEvents(WindowInput& input) {
    // The clearing comes before the check for SDL, so a call without running events still drops
    // the last pump's presses and text.
    input.pointerPressed = input.pointerReleased = false;
    input.backPressed = input.focusLost = input.focusGained = false;
    input.typed.clear();
    input.backspaces = 0;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                input.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.focusLost = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.focusGained = true;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) input.quit = true;
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    input.backPressed = true;
                if (e.key.keysym.sym == SDLK_BACKSPACE) ++input.backspaces;
                break;
            // The keyboard's text for the focused input field (the mobile number, the details
            // form); SDL keeps text input on by default on desktops.
            case SDL_TEXTINPUT:
                input.typed += e.text.text;
                break;
            // Touches arrive as finger events; SDL's mouse copies of them are skipped.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Press(input, FromTopLeft(e.button.windowID, static_cast<float>(e.button.x),
                                             static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Release(input, FromTopLeft(e.button.windowID, static_cast<float>(e.button.x),
                                               static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.pointerPos =
                        FromTopLeft(e.motion.windowID, static_cast<float>(e.motion.x),
                                    static_cast<float>(e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                SDL_Point size = WindowSize(e.tfinger.windowID);
                float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
                // SDL gives finger positions as shares of the window: (0.5, 0.25) in 800 by 600
                // becomes (400, 450).
                Vec2 at{e.tfinger.x * w, h - e.tfinger.y * h};
                // Only the first finger down is the pointer; others are ignored until it lifts.
                if (e.type == SDL_FINGERDOWN) {
                    // A held mouse button blocks a touch as well, so a finger cannot take over a
                    // press already under way.
                    if (input.fingerId >= 0 || input.pointerDown) break;
                    input.fingerId = static_cast<long long>(e.tfinger.fingerId);
                    Press(input, at);
                } else if (static_cast<long long>(e.tfinger.fingerId) == input.fingerId) {
                    if (e.type == SDL_FINGERUP) {
                        input.fingerId = -1;
                        Release(input, at);
                    } else {
                        input.pointerPos = at;
                    }
                }
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace ah
