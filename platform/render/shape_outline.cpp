/*
 * Lists a box's corners after each is cut off one radius along both sides; a 10 by 4 box gives
 * radius 0.8.
 */
#include "platform/render/shape_outline.h"

#include <cmath>

namespace ah {

std::vector<Vec2> ShapeOutline::RoundedBox(Vec2 size) {
    const float hx = std::fabs(size.x) / 2, hy = std::fabs(size.y) / 2;
    const float r = kRoundedBoxCorner * std::fmin(hx, hy);
    return {{hx, -(hy - r)}, {hx, hy - r},     {hx - r, hy},     {-(hx - r), hy},
            {-hx, hy - r},   {-hx, -(hy - r)}, {-(hx - r), -hy}, {hx - r, -hy}};
}

}  // namespace ah
