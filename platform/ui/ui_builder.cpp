/*
 * Builds ready-made widgets out of objects and components. Two helpers create most of the objects:
 * Placed gives a rect a position and a size, and Stretched ties it to a share of its parent. The
 * public functions add images, text and controls to these and return the widget's outer object,
 * through which callers reach the components. UiAnchor can afterwards change the anchor of a
 * placed widget.
 */
#include "platform/ui/ui_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ah {
namespace {

SceneObject* Placed(SceneObject* parent, std::string name, Vec2 pos, Vec2 size) {
    SceneObject* obj = CreateObject(std::move(name), parent);
    auto* rect = obj->AddComponent<UiRect>();
    rect->anchoredPosition = pos;
    rect->sizeDelta = size;
    return obj;
}

SceneObject* Stretched(SceneObject* parent, std::string name, Vec2 anchorMin, Vec2 anchorMax) {
    SceneObject* obj = CreateObject(std::move(name), parent);
    auto* rect = obj->AddComponent<UiRect>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    // With no extra size, the anchors alone decide how large the rect is.
    rect->sizeDelta = {0, 0};
    return obj;
}

Image* AddImage(SceneObject* obj, const std::string& shape, Color colour) {
    auto* img = obj->AddComponent<Image>();
    img->sprite.shape = shape;
    img->sprite.color = colour;
    return img;
}

}  // namespace

SceneObject* UiCanvas(std::string name, int sortingOrder) {
    SceneObject* obj = Stretched(nullptr, std::move(name), {0, 0}, {1, 1});
    obj->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return obj;
}

SceneObject* UiPanel(SceneObject* parent, std::string name, Vec2 anchorMin, Vec2 anchorMax,
                     Color colour) {
    SceneObject* obj = Stretched(parent, std::move(name), anchorMin, anchorMax);
    AddImage(obj, "box", colour);
    return obj;
}

SceneObject* UiImage(SceneObject* parent, std::string name, Vec2 pos, Vec2 size,
                     const Sprite& sprite) {
    SceneObject* obj = Placed(parent, std::move(name), pos, size);
    obj->AddComponent<Image>()->sprite = sprite;
    return obj;
}

SceneObject* UiText(SceneObject* parent, std::string name, Vec2 pos, Vec2 size, std::string text,
                    float fontSize, Color colour) {
    SceneObject* obj = Placed(parent, std::move(name), pos, size);
    auto* t = obj->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = colour;
    return obj;
}

SceneObject* UiButton(SceneObject* parent, std::string name, Vec2 pos, Vec2 size,
                      const Sprite& sprite, std::string label, std::function<void()> onClick,
                      Color labelColour) {
    SceneObject* obj = Placed(parent, std::move(name), pos, size);
    // Image and button share one object because Image::DrawColor looks there for the Selectable
    // whose tint it takes. The label is a separate Text, which does not read that tint.
    obj->AddComponent<Image>()->sprite = sprite;
    obj->AddComponent<Button>()->onClick = std::move(onClick);
    if (!label.empty()) {
        SceneObject* textObj = Stretched(obj, "Text", {0, 0}, {1, 1});
        auto* t = textObj->AddComponent<Text>();
        t->text = std::move(label);
        // Half the height, at most 48: a height of 60 gives 30 and one of 120 gives 48. The
        // absolute value keeps a negative height from giving a negative font size.
        t->fontSize = std::min(48.f, std::abs(size.y) * 0.5f);
        t->color = labelColour;
    }
    return obj;
}

SceneObject* UiSlider(SceneObject* parent, std::string name, Vec2 pos, Vec2 size, float minValue,
                      float maxValue, float value, std::function<void(float)> onValueChanged) {
    SceneObject* obj = Placed(parent, std::move(name), pos, size);
    AddImage(obj, "rounded_box", Color::Rgb8(70, 70, 80));
    // Starts with no width; the slider rewrites these anchors to show its value.
    SceneObject* fill = Stretched(obj, "Fill", {0, 0}, {0, 1});
    AddImage(fill, "rounded_box", Color::Rgb8(90, 200, 120));
    float knob = std::abs(size.y) * 1.4f;
    SceneObject* handle = Placed(obj, "Handle", {0, 0}, {knob, knob});
    // A horizontal slider rewrites only the x anchors of its handle, so the vertical centring has
    // to be set here.
    handle->GetComponent<UiRect>()->anchorMin = {0, 0.5f};
    handle->GetComponent<UiRect>()->anchorMax = {0, 0.5f};
    AddImage(handle, "circle", Color::White());

    auto* slider = obj->AddComponent<Slider>();
    slider->minValue = minValue;
    slider->maxValue = maxValue;
    slider->fillRect = fill;
    slider->handleRect = handle;
    // Range and references must be set first, as the value is constrained to the range and then
    // shown through the references. Against the default range of 0..1, a value of 7 would be
    // stored as 1.
    slider->SetValueWithoutNotify(value);
    slider->onValueChanged = std::move(onValueChanged);
    return obj;
}

SceneObject* UiInputField(SceneObject* parent, std::string name, Vec2 pos, Vec2 size,
                          std::string placeholder, InputField::ContentType contentType,
                          int characterLimit, std::function<void(const std::string&)> onEndEdit) {
    SceneObject* obj = Placed(parent, std::move(name), pos, size);
    AddImage(obj, "rounded_box", Color::White());
    auto* field = obj->AddComponent<InputField>();
    field->placeholder = std::move(placeholder);
    field->contentType = contentType;
    field->characterLimit = characterLimit;
    field->fontSize = std::min(40.f, std::abs(size.y) * 0.5f);
    // Only the end of an edit is wired up here; to follow each change, set onValueChanged on the
    // InputField of the returned object.
    field->onEndEdit = std::move(onEndEdit);
    return obj;
}

SceneObject* UiScrollView(SceneObject* parent, std::string name, Vec2 pos, Vec2 size,
                          Vec2 contentSize, bool horizontal, bool vertical) {
    SceneObject* obj = Placed(parent, std::move(name), pos, size);
    SceneObject* content = CreateObject("Content", obj);
    auto* rect = content->AddComponent<UiRect>();
    if (vertical && !horizontal) {
        // The content hangs from the top edge and spans the view's width, so contentSize.x is not
        // used. The top pivot also makes ScrollView rest content shorter than the view at the top.
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 1};
        rect->sizeDelta = {0, contentSize.y};
    } else if (horizontal && !vertical) {
        // The same idea from the left edge: the content spans the view's height, and contentSize.y
        // is not used.
        rect->anchorMin = {0, 0};
        rect->anchorMax = {0, 1};
        rect->pivot = {0, 0.5f};
        rect->sizeDelta = {contentSize.x, 0};
    } else {
        // For both axes, or neither, the content keeps its full given size and starts at the top
        // left corner.
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->pivot = {0, 1};
        rect->sizeDelta = contentSize;
    }
    auto* view = obj->AddComponent<ScrollView>();
    view->horizontal = horizontal;
    view->vertical = vertical;
    view->content = content;
    return obj;
}

SceneObject* UiAnchor(SceneObject* widget, Vec2 anchor) {
    if (!widget) return widget;
    UiRect* rect = widget->GetComponent<UiRect>();
    if (!rect || !(rect->anchorMin == rect->anchorMax)) return widget;  // stretched: leave it
    const Vec2 design{UiRect::kReferenceWidth, UiRect::kReferenceHeight};
    const Vec2 oldAnchor = (rect->anchorMin + rect->anchorMax) * 0.5f;
    rect->anchoredPosition = rect->anchoredPosition - Vec2{(anchor.x - oldAnchor.x) * design.x,
                                                           (anchor.y - oldAnchor.y) * design.y};
    rect->anchorMin = rect->anchorMax = anchor;
    return widget;
}

}  // namespace ah
