#pragma once
// Layout as a player sees it: every button's label measured with the renderer's own text layout
// against the button it sits on.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/math/vec.h"

namespace ah::test {

struct LabelFit {
    std::string button;  ///< the button's object
    std::string text;
    float textWidth = 0;  ///< reference pixels, as drawn at the screen's size
    float textHeight = 0;
    float rectWidth = 0;  ///< the button's rect, reference pixels
    float rectHeight = 0;
    bool Fits() const { return textWidth <= rectWidth && textHeight <= rectHeight; }
};

/// Every labelled button of the live scene, shown or not (a panel opened later counts too), with
/// its label measured at the current screen size.
std::vector<LabelFit> MeasureButtonLabels(Engine& engine);

/// The size a Text object's text is drawn at on the current screen, in reference pixels.
Vec2 DrawnTextSize(const SceneObject& textObject);

/// A box of screen pixels, origin bottom left; empty when `right <= left`.
struct PixelBox {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool Empty() const { return right <= left || top <= bottom; }
    /// Pixels of clear space between the two boxes (0 when they touch or overlap).
    float GapTo(const PixelBox& o) const;
};

/// Where `obj` (with its children) shows on the screen: the bounding box of the pixels that
/// change when it is hidden. Empty when it changes none.
PixelBox DrawnBounds(Engine& engine, SceneObject& obj);
/// A UI element's rect on the screen.
PixelBox ScreenBox(const SceneObject& uiObject);
/// The box the text of a Text object covers on the screen, centred in its rect.
PixelBox TextBox(const SceneObject& textObject);

/// The labels of `fits` that leave their button, one line each, for a failure message.
std::string DescribeOverflows(const std::vector<LabelFit>& fits);

}  // namespace ah::test
