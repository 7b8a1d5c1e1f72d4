#pragma once
// Text contrast as a player sees it: each text of the live scene is measured on the picture
// itself, against whatever is drawn behind it.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/math/color.h"

namespace ah::test {

/// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white), by the
/// relative luminance of sRGB.
double ContrastRatio(Color a, Color b);

struct TextContrast {
    std::string object;  ///< the text's object
    std::string text;
    double ratio = 0;  ///< the text's strokes against what lies behind them
    int pixels = 0;    ///< how many pixels the text changes
};

/// Every visible text of the scene, drawn at the screen's size: each is hidden in turn, and the
/// pixels it changes compare the picture with it against the picture without it. Texts that
/// change no pixel (empty, transparent, covered or off screen) are left out, and so are texts
/// under an open dimming panel.
std::vector<TextContrast> MeasureTextContrast(Engine& engine);

}  // namespace ah::test
