#pragma once
// What an image shows: one of the renderer's named shapes, tinted, with optional glyph text on top.
#include <string>

#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace ah {

/// A named shape ("box", "circle", "rounded_box", ...), its own colour and an optional glyph
/// (text such as "★" or "x") drawn centred over it.
struct Sprite {
    std::string shape = "box";
    Color color = Color::White();
    std::string glyph;
    /// The sprite's natural size in reference pixels, used by `Image::SetNativeSize`.
    Vec2 nativeSize{100, 100};
};

}  // namespace ah
