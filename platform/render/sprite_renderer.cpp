/*
 * Turns the sprite's fields and its object's world transform into one shape command on the draw
 * list.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/engine/scene_object.h"
#include "platform/render/draw_list.h"

namespace ah {

void SpriteRenderer::OnDraw(DrawList& list) {
    const SceneObject& obj = Object();
    Vec3 p = obj.Position();
    // Only a non-zero offset goes through the full transform; otherwise the object's position
    // already is the centre.
    if (offset.x != 0 || offset.y != 0) p = obj.TransformPoint({offset.x, offset.y, 0});
    Vec3 s = obj.LossyScale();
    DrawCommand cmd;
    cmd.kind = DrawKind::Shape;
    cmd.space = DrawSpace::World;
    cmd.shape = shape;
    cmd.center = {p.x, p.y};
    cmd.size = {size.x * s.x, size.y * s.y};
    cmd.rotationDeg = obj.EulerAngles().z;
    cmd.color = color;
    cmd.sortingOrder = sortingOrder;
    cmd.z = p.z;
    list.Add(std::move(cmd));
}

}  // namespace ah
