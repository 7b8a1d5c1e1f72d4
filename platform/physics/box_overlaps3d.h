#pragma once
// The sweep behind BoxCollider3D: every pair of active boxes each step (a few dozen boxes, so
// O(n²) is fine), compared with the last step's overlapping pairs.
#include <cstdint>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/math/vec.h"

namespace ah {

class BoxCollider3D;
class ContactRecorder;

class BoxOverlaps3D {
public:
    void Add(BoxCollider3D& box);
    /// Ends the box's trigger overlaps (delivered with the next contacts) and forgets it.
    void Remove(BoxCollider3D& box, ContactRecorder& recorder);
    /// Records the overlaps that began and ended since the last sweep.
    void Sweep(ContactRecorder& recorder);
    /// Forgets pairs of removed objects.
    void DropDead();
    /// The world is going: boxes must not call back.
    void DetachAll();
    size_t Count() const { return m_boxes.size(); }

private:
    struct Pair {
        uint64_t idA = 0, idB = 0;
        Ref<SceneObject> a, b;
        bool trigger = false;
    };
    struct Swept {
        BoxCollider3D* box;
        Vec3 min, max;
    };

    std::vector<BoxCollider3D*> m_boxes;  // in id order
    std::vector<Pair> m_pairs, m_next;    // sorted by (idA, idB)
    std::vector<Swept> m_swept;
    uint64_t m_nextId = 1;
};

}  // namespace ah
