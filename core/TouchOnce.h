#pragma once
// One touch per object: an object met through two of its colliders, or a touch that ends and
// begins again at once as a shape slides along an edge, is acted on once.
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

class TouchOnce {
public:
    /// True unless `other` was already touched within the last `window` seconds (scaled time).
    bool First(ah::SceneObject& other, double window = 0.1);

private:
    struct Seen {
        ah::Ref<ah::SceneObject> obj;
        double at;
    };
    std::vector<Seen> m_seen;
};
