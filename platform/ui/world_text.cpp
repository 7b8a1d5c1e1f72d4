/*
 * Queues one world-space text command per draw, with the string and colour from the Text on the
 * same object and the size and order from this component.
 */
#include "platform/ui/world_text.h"

#include "platform/engine/scene_object.h"
#include "platform/render/draw_list.h"
#include "platform/ui/text.h"

namespace ah {

void WorldText::OnDraw(DrawList& list) {
    const Text* text = Object().GetComponent<Text>();
    if (!text || text->text.empty()) return;
    const Vec3 p = Object().Position();
    DrawCommand cmd;
    cmd.kind = DrawKind::Text;
    cmd.space = DrawSpace::World;
    cmd.text = text->text;
    cmd.center = {p.x, p.y};
    // fontSize 2 under a vertical scale of 0.5 draws at 1.
    cmd.fontSize = fontSize * Object().LossyScale().y;
    cmd.color = text->color;
    cmd.sortingOrder = sortingOrder;
    cmd.z = p.z;
    list.Add(std::move(cmd));
}

}  // namespace ah
