#pragma once
// Shared set-up for the renderer tests: SDL on the dummy video driver, and small command builders.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/engine/log.h"
#include "platform/render/draw_list.h"
#include "platform/render/software_renderer.h"

namespace ah::rendertest {

// Runs once per test program, before any test: no display is ever needed.
class DummyVideo : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Log::SetEcho(false);
    }
    void TearDown() override { SDL_Quit(); }
};

inline DrawCommand Shape(DrawSpace space, Vec2 center, Vec2 size, Color color,
                         const std::string& shape = "box") {
    DrawCommand c;
    c.kind = DrawKind::Shape;
    c.space = space;
    c.shape = shape;
    c.center = center;
    c.size = size;
    c.color = color;
    return c;
}

inline DrawList ListOn(Color background = Color::Black()) {
    DrawList list;
    list.view.background = background;
    return list;
}

inline bool Near(const Color& a, const Color& b, float tolerance = 2.5f / 255) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

inline std::string Show(const Color& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

// Pixels in the rectangle [x0, x1) x [y0, y1) (origin bottom left) that differ from `background`.
inline int PaintedIn(const SoftwareRenderer& r, int x0, int y0, int x1, int y1, Color background) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!Near(r.ReadPixel(x, y), background)) ++n;
    return n;
}

}  // namespace ah::rendertest
