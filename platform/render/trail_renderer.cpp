#include "platform/render/trail_renderer.h"

#include "platform/engine/scene_object.h"
#include "platform/render/draw_list.h"

namespace ah {
namespace {
// A trail is drawn for at most this many points, so a very long trail cannot exhaust memory.
constexpr size_t kMaxPoints = 20000;
}  // namespace

void TrailRenderer::Clear() {
    m_points.clear();
}

void TrailRenderer::Expire() {
    const double keep = time > 0 ? time : 0;
    while (!m_points.empty() && m_clock - m_points.front().born > keep) m_points.pop_front();
    while (m_points.size() > kMaxPoints) m_points.pop_front();
}

void TrailRenderer::OnEngineAdvance(float scaledDt, float) {
    m_clock += scaledDt > 0 ? scaledDt : 0;
    if (emitting) {
        Vec3 p = Object().Position();
        if (m_points.empty() ||
            Vec2::Distance(m_points.back().position.xy(), p.xy()) >= minVertexDistance)
            m_points.push_back({p, m_clock});
    }
    Expire();
}

std::vector<Vec2> TrailRenderer::Points() const {
    std::vector<Vec2> out;
    out.reserve(m_points.size() + 1);
    for (const Point& p : m_points) out.push_back(p.position.xy());
    if (emitting && !m_points.empty()) {
        Vec2 head = Object().Position().xy();
        if (!(head == out.back())) out.push_back(head);
    }
    return out;
}

void TrailRenderer::OnDraw(DrawList& list) {
    std::vector<Vec2> points = Points();
    if (points.size() < 2) return;
    DrawCommand cmd;
    cmd.kind = DrawKind::Polyline;
    cmd.space = DrawSpace::World;
    cmd.points = std::move(points);
    cmd.width = width;
    // A polyline fades from `color` at its first point to `endColor` at its last; the first
    // point is the tail.
    cmd.color = endColor;
    cmd.endColor = startColor;
    cmd.sortingOrder = sortingOrder;
    cmd.z = Object().Position().z;
    list.Add(std::move(cmd));
}

}  // namespace ah
