#pragma once
// Helpers that let scene builders read like a scene file. Positions and sizes are reference
// pixels; `pos` is the widget's centre relative to the centre of its parent's rect. Each returns
// the new object (its widget is reached with GetComponent).
#include <functional>
#include <string>

#include "platform/engine/scene_object.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/ui/input_field.h"
#include "platform/ui/sprite.h"

namespace ah {

/// A root object with a Canvas covering the reference space.
SceneObject* UiCanvas(std::string name, int sortingOrder = 0);
/// A coloured box stretched between two anchors of the parent (0..1 each).
SceneObject* UiPanel(SceneObject* parent, std::string name, Vec2 anchorMin, Vec2 anchorMax,
                     Color colour);
SceneObject* UiImage(SceneObject* parent, std::string name, Vec2 pos, Vec2 size,
                     const Sprite& sprite);
SceneObject* UiText(SceneObject* parent, std::string name, Vec2 pos, Vec2 size, std::string text,
                    float fontSize, Color colour);
/// An image with a Button; a non-empty label goes to a child "Text" covering the button.
SceneObject* UiButton(SceneObject* parent, std::string name, Vec2 pos, Vec2 size,
                      const Sprite& sprite, std::string label, std::function<void()> onClick,
                      Color labelColour = Color::Black());
/// A horizontal slider with a background, a child "Fill" and a child "Handle".
SceneObject* UiSlider(SceneObject* parent, std::string name, Vec2 pos, Vec2 size, float minValue,
                      float maxValue, float value, std::function<void(float)> onValueChanged = {});
/// A white field with dark text.
SceneObject* UiInputField(SceneObject* parent, std::string name, Vec2 pos, Vec2 size,
                          std::string placeholder,
                          InputField::ContentType contentType = InputField::ContentType::Standard,
                          int characterLimit = 0,
                          std::function<void(const std::string&)> onEndEdit = {});
/// A scroll view with a child "Content" of `contentSize`, starting at its top-left corner (for
/// one-axis views the content spans the other axis).
SceneObject* UiScrollView(SceneObject* parent, std::string name, Vec2 pos, Vec2 size,
                          Vec2 contentSize, bool horizontal, bool vertical);
/// Pins `widget` to a point of its parent's rect other than the centre (anchor fractions, e.g.
/// {0.5, 1} for the top edge), keeping where it lies on a 1080 x 1920 screen. On a taller or
/// wider screen it then keeps its distance from that edge. The parent must cover the canvas.
SceneObject* UiAnchor(SceneObject* widget, Vec2 anchor);
inline SceneObject* UiAnchorTop(SceneObject* widget) {
    return UiAnchor(widget, {0.5f, 1});
}
inline SceneObject* UiAnchorBottom(SceneObject* widget) {
    return UiAnchor(widget, {0.5f, 0});
}

}  // namespace ah
