#pragma once
// A picture on a canvas: a sprite filling the object's rect, tinted, optionally cut by a fill
// amount (gauges), with the sprite's glyph drawn over it.
#include "platform/engine/scene_component.h"
#include "platform/engine/tintable.h"
#include "platform/math/color.h"
#include "platform/ui/sprite.h"

namespace ah {

class Image : public SceneComponent, public Tintable {
    AH_COMPONENT(Image)
public:
    Sprite sprite;
    /// Multiplied with the sprite's own colour (and a widget's tint on this object).
    Color color = Color::White();
    /// 0..1: the part shown, from the left.
    float fillAmount = 1;
    /// True: the image catches presses, so widgets below it do not get them.
    bool raycastTarget = false;

    void SetSprite(const Sprite& s) { sprite = s; }
    /// Sizes the object's rect to the sprite's natural size.
    void SetNativeSize();
    void SetFillAmount(float amount);

    Color TintColor() const override { return color; }
    void SetTintColor(Color c) override { color = c; }
    /// The colour the shape is drawn with now.
    Color DrawColor() const;

    void OnDraw(DrawList& list) override;
};

}  // namespace ah
