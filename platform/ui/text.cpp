#include "platform/ui/text.h"

#include "platform/engine/scene_object.h"
#include "platform/render/draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace ah {

void Text::OnDraw(DrawList& list) {
    if (text.empty()) return;
    int order = 0;
    if (!Canvas::DrawOrder(Object(), order)) return;
    UiRect::Placement at = UiRect::PlacementOf(Object());
    DrawCommand cmd;
    cmd.kind = DrawKind::Text;
    cmd.space = DrawSpace::Screen;
    cmd.text = text;
    cmd.center = at.center;
    cmd.size = at.size;
    cmd.rotationDeg = at.rotationDeg;
    // Text follows the vertical scale of its chain, so scaled panels shrink their labels too.
    cmd.fontSize = fontSize * at.scale;
    cmd.color = color;
    cmd.sortingOrder = order;
    list.Add(std::move(cmd));
}

}  // namespace ah
