/*
 * Lays out text by an object's placement and queues it as a screen draw command; labels arrive
 * through Text::OnDraw, while input fields call AddScreenText themselves.
 */
#include "platform/ui/text.h"

#include "platform/engine/scene_object.h"
#include "platform/render/draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace ah {

void AddScreenText(DrawList& list, const SceneObject& obj, std::string text, float fontSize,
                   Color colour, int order) {
    UiRect::Placement at = UiRect::PlacementOf(obj);
    DrawCommand cmd;
    cmd.kind = DrawKind::Text;
    cmd.space = DrawSpace::Screen;
    cmd.text = std::move(text);
    cmd.center = at.center;
    cmd.size = at.size;
    cmd.rotationDeg = at.rotationDeg;
    // Text follows the vertical scale of its chain, so scaled panels shrink their labels too.
    cmd.fontSize = fontSize * at.scale;
    cmd.color = colour;
    cmd.sortingOrder = order;
    list.Add(std::move(cmd));
}

void Text::OnDraw(DrawList& list) {
    // An empty label adds no command, and neither does one for which DrawOrder fails.
    if (text.empty()) return;
    int order = 0;
    if (!Canvas::DrawOrder(Object(), order)) return;
    // The text is passed by value, so the command gets its own copy and the label keeps its
    // string.
    AddScreenText(list, Object(), text, fontSize, color, order);
}

}  // namespace ah
