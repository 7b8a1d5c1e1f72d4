#pragma once
// A fading line behind a moving object: its world positions of the last `time` seconds (scaled
// time), joined from the oldest to the newest, startColor at the head and endColor at the tail.
#include <deque>
#include <vector>

#include "platform/engine/scene_component.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace ah {

class TrailRenderer : public SceneComponent {
    AH_COMPONENT(TrailRenderer)
public:
    /// Seconds a recorded point lives; may change at any time (long values freeze the trail).
    float time = 0.5f;
    /// World units.
    float width = 0.2f;
    Color startColor;
    Color endColor = Color::Clear();
    /// False: no new points (the old ones still expire).
    bool emitting = true;
    /// A new point is recorded once the object has moved this far (world units).
    float minVertexDistance = 0.1f;
    int sortingOrder = 0;

    /// Forgets every point.
    void Clear();
    /// The line as drawn now, oldest first, the object's current position last.
    std::vector<Vec2> Points() const;
    size_t PointCount() const { return m_points.size(); }

    void OnEngineAdvance(float scaledDt, float unscaledDt) override;
    void OnDraw(DrawList& list) override;

private:
    struct Point {
        Vec3 position;
        double born;
    };
    void Expire();

    std::deque<Point> m_points;
    double m_clock = 0;
};

}  // namespace ah
