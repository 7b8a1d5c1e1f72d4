/*
 * Turns an image component into draw commands: the shape first, then the sprite's glyph as text
 * when it has one. DrawColor mixes the colours of the sprite, the image and a widget on the same
 * object, and both commands take their alpha from it. When Canvas::DrawOrder fails for the object,
 * nothing is drawn.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/engine/scene_object.h"
#include "platform/math/vec.h"
#include "platform/render/draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_rect.h"

namespace ah {
namespace {
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

void Image::SetNativeSize() {
    if (UiRect* rect = Object().GetComponent<UiRect>()) rect->sizeDelta = sprite.nativeSize;
}

void Image::SetFillAmount(float amount) {
    fillAmount = Clamp01(amount);
}

Color Image::DrawColor() const {
    Color c = Multiply(sprite.color, color);
    if (const Selectable* s = Object().GetComponent<Selectable>())
        c = Multiply(c, s->TransitionTint());
    return c;
}

void Image::OnDraw(DrawList& list) {
    int order = 0;
    if (!Canvas::DrawOrder(Object(), order)) return;
    UiRect::Placement at = UiRect::PlacementOf(Object());
    DrawCommand cmd;
    cmd.kind = DrawKind::Shape;
    cmd.space = DrawSpace::Screen;
    cmd.shape = sprite.shape;
    cmd.center = at.center;
    cmd.size = at.size;
    cmd.rotationDeg = at.rotationDeg;
    cmd.color = DrawColor();
    // fillAmount is a public field, so a value written past SetFillAmount is clamped here as well.
    cmd.fillAmount = Clamp01(fillAmount);
    cmd.sortingOrder = order;
    list.Add(cmd);
    if (!sprite.glyph.empty()) {
        DrawCommand glyph = cmd;
        glyph.kind = DrawKind::Text;
        glyph.text = sprite.glyph;
        glyph.fontSize = std::min(at.size.x, at.size.y) * 0.6f;
        // The gauge cut applies to the shape alone; the glyph stays whole.
        glyph.fillAmount = 1;
        // The glyph sits on its own shape, so it takes the contrasting colour.
        float luminance = 0.299f * cmd.color.r + 0.587f * cmd.color.g + 0.114f * cmd.color.b;
        // A white shape has luminance 1 and gets a dark glyph; pure green has 0.587 and gets a
        // white one.
        glyph.color = luminance > 0.6f ? Color{0.08f, 0.08f, 0.12f, cmd.color.a}
                                       : Color{1, 1, 1, cmd.color.a};
        list.Add(std::move(glyph));
    }
}

}  // namespace ah
