/*
 * Finds overlapping pairs among the registered 3D boxes and turns the changes between two sweeps
 * into contact events. Add gives a box a rising id; Sweep snapshots the bounds of active boxes,
 * tests them pair by pair and pushes a begin or hit for new pairs. It then merges the new list
 * with the previous one to push ends for trigger pairs that vanished. Both lists must stay sorted
 * by id pair, because the search and the merge rely on it.
 */
#include "platform/physics/box_overlaps3d.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/box3d.h"
#include "platform/physics/contact_recorder.h"

namespace ah {
namespace {
// Boxes that only touch faces do not overlap.
constexpr float kMinPenetration = 1e-5f;

// Orders by idA, then idB: (1, 5) comes before (2, 3), which comes before (2, 4).
bool Before(const auto& x, const auto& y) {
    return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
}
}  // namespace

void BoxOverlaps3D::Add(BoxCollider3D& box) {
    if (box.m_id != 0) return;
    // Ids only grow and new boxes go to the back, which keeps m_boxes in id order. A box added
    // again after Remove gets a fresh id, so it cannot match an old pair.
    box.m_id = m_nextId++;
    m_boxes.push_back(&box);
}

void BoxOverlaps3D::Remove(BoxCollider3D& box, ContactRecorder& recorder) {
    // Cleared even for a box that was never added, so its destructor makes no second Unregister
    // call.
    box.m_world = nullptr;
    if (box.m_id == 0) return;
    const uint64_t id = box.m_id;
    box.m_id = 0;
    std::erase(m_boxes, &box);
    // erase_if keeps the order of what remains, so m_pairs stays sorted for the next sweep.
    std::erase_if(m_pairs, [&](const Pair& p) {
        if (p.idA != id && p.idB != id) return false;
        if (p.trigger) {
            ContactEvent e;
            e.kind = ContactEvent::Kind::OverlapEnd;
            e.a = p.a;
            e.b = p.b;
            recorder.Push(std::move(e));
        }
        return true;
    });
}

void BoxOverlaps3D::Sweep(ContactRecorder& recorder) {
    if (m_boxes.empty() && m_pairs.empty()) return;
    m_swept.clear();
    for (BoxCollider3D* box : m_boxes) {
        // A disabled or inactive box stays registered but is left out, so its pairs count as gone
        // and its trigger overlaps end below.
        if (!box->IsCreated() || box->IsRemoved() || !box->Enabled() ||
            !box->Object().ActiveInHierarchy())
            continue;
        Swept s{box, {}, {}};
        box->Bounds(s.min, s.max);
        m_swept.push_back(s);
    }
    m_next.clear();
    for (size_t i = 0; i < m_swept.size(); ++i) {
        const Swept& a = m_swept[i];
        for (size_t j = i + 1; j < m_swept.size(); ++j) {
            const Swept& b = m_swept[j];
            if (a.box->ObjectPtr() == b.box->ObjectPtr()) continue;
            // Overlap depth per axis, negative for a gap: spans 0 to 2 and 1.5 to 4 give 2 - 1.5 =
            // 0.5.
            const float ox = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
            const float oy = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
            const float oz = std::min(a.max.z, b.max.z) - std::max(a.min.z, b.min.z);
            if (!(ox > kMinPenetration && oy > kMinPenetration && oz > kMinPenetration)) continue;
            Pair p;
            p.idA = a.box->m_id;
            p.idB = b.box->m_id;
            p.a = a.box->ObjectPtr();
            p.b = b.box->ObjectPtr();
            p.trigger = a.box->isTrigger || b.box->isTrigger;
            // m_pairs still holds the last sweep's result here; a pair found in it is continuing
            // and gets no second begin or hit.
            const bool known =
                std::binary_search(m_pairs.begin(), m_pairs.end(), p,
                                   [](const Pair& x, const Pair& y) { return Before(x, y); });
            if (!known) {
                ContactEvent e;
                e.a = p.a;
                e.b = p.b;
                if (p.trigger) {
                    e.kind = ContactEvent::Kind::OverlapBegin;
                } else {
                    e.kind = ContactEvent::Kind::Hit;
                    const float cx =
                        (std::max(a.min.x, b.min.x) + std::min(a.max.x, b.max.x)) * 0.5f;
                    const float cy =
                        (std::max(a.min.y, b.min.y) + std::min(a.max.y, b.max.y)) * 0.5f;
                    e.point = {cx, cy};
                    // Least penetration gives the separating axis; it points from a towards b.
                    const Vec3 ca = (a.min + a.max) * 0.5f, cb = (b.min + b.max) * 0.5f;
                    // Ties go to x, then y. When z is the least, the normal keeps its default,
                    // since it has only x and y. Depths 0.2, 0.5 and 0.9 pick x.
                    if (ox <= oy && ox <= oz)
                        e.normal = {cb.x >= ca.x ? 1.0f : -1.0f, 0};
                    else if (oy <= oz)
                        e.normal = {0, cb.y >= ca.y ? 1.0f : -1.0f};
                }
                recorder.Push(std::move(e));
            }
            m_next.push_back(std::move(p));
        }
    }
    // m_next comes out sorted: boxes are swept in id order. Pairs gone since the last sweep end.
    size_t k = 0;
    // Both lists are sorted, so k only moves forward, past new pairs that sort before the old one;
    // equal ids mean the pair persists.
    for (Pair& old : m_pairs) {
        while (k < m_next.size() && Before(m_next[k], old)) ++k;
        if (k < m_next.size() && m_next[k].idA == old.idA && m_next[k].idB == old.idB) {
            m_next[k].trigger = old.trigger;  // a pair ends the way it began
            continue;
        }
        if (old.trigger) {
            ContactEvent e;
            e.kind = ContactEvent::Kind::OverlapEnd;
            e.a = old.a;
            e.b = old.b;
            recorder.Push(std::move(e));
        }
    }
    // The new list becomes the baseline for the next sweep, and swapping lets both vectors reuse
    // their storage.
    m_pairs.swap(m_next);
    m_next.clear();
}

void BoxOverlaps3D::DropDead() {
    // No end event is pushed, because delivery needs both objects alive.
    std::erase_if(m_pairs, [](const Pair& p) { return !p.a.IsAlive() || !p.b.IsAlive(); });
}

void BoxOverlaps3D::DetachAll() {
    for (BoxCollider3D* box : m_boxes) {
        // With a null world, neither OnRemoved nor the destructor calls Unregister afterwards.
        box->m_world = nullptr;
        box->m_id = 0;
    }
    m_boxes.clear();
    m_pairs.clear();
}

}  // namespace ah
