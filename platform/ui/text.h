#pragma once
// A text label centred in its object's rect.
#include <string>

#include "platform/engine/scene_component.h"
#include "platform/engine/tintable.h"
#include "platform/math/color.h"

namespace ah {

class Text : public SceneComponent, public Tintable {
    AH_COMPONENT(Text)
public:
    std::string text;
    /// Reference pixels.
    float fontSize = 48;
    Color color = Color::White();

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }

    Color TintColor() const override { return color; }
    void SetTintColor(Color c) override { color = c; }

    void OnDraw(DrawList& list) override;
};

/// A screen text command laid out by `obj`'s rect, as labels and input fields draw theirs.
void AddScreenText(DrawList& list, const SceneObject& obj, std::string text, float fontSize,
                   Color colour, int order);

}  // namespace ah
