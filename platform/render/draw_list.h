#pragma once
// What one frame draws, as plain commands. Components add commands; a renderer backend (window,
// offscreen software, or null) turns them into pixels. World commands are projected through the
// view; screen commands are in the UI reference space (1080 x 1920, origin bottom left), scaled to
// the window.
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace ah {

enum class DrawSpace { World, Screen };

enum class DrawKind {
    Shape,     ///< a named shape ("box", "circle", "rounded_box", "triangle", "star", "diamond",
               ///< "car", "gift", "ring", "capsule", "heart", "coin", ...) filling `size`
    Text,      ///< `text` centred on `center`, `fontSize` in the space's units
    Polyline,  ///< `points` joined, `width` thick, colour fading to `endColor` (trails)
    Points,    ///< `points` as small filled circles of diameter `width` (particle bursts)
    Polygon,   ///< `points` as one filled convex polygon in `color` (block faces)
};

struct DrawCommand {
    DrawKind kind = DrawKind::Shape;
    DrawSpace space = DrawSpace::World;
    std::string shape = "box";
    Vec2 center;            ///< world units, or reference pixels for screen commands
    Vec2 size{1, 1};        ///< full width and height
    float rotationDeg = 0;  ///< counter-clockwise about `center`
    Color color;
    Color endColor;        ///< polyline tail colour
    float fillAmount = 1;  ///< 0..1, horizontal fill from the left (UI images, gauges)
    std::string text;
    float fontSize = 48;
    std::vector<Vec2> points;
    float width = 0.1f;
    int sortingOrder = 0;  ///< drawn in ascending order, then by ascending `z` for world ...
    float z = 0;           ///< ... where a larger z is farther away and drawn first
};

/// The orthographic view that world commands go through.
struct DrawView {
    Vec2 center;          ///< camera position in world units
    float orthoSize = 5;  ///< half the view height in world units
    float rotationDeg = 0;
    Color background = Color::Black();
};

struct DrawList {
    DrawView view;
    std::vector<DrawCommand> commands;
    void Add(DrawCommand c) { commands.push_back(std::move(c)); }
    void Clear() { commands.clear(); }
};

}  // namespace ah
