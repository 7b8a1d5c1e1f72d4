#pragma once
// One touch per object: a shape made of several parts (a capsule, a split polygon) begins a
// contact for each part in the same step, and a game must act on it once.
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
