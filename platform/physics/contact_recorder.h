#pragma once
// Records contacts while Box2D steps (its callbacks must not change the world) and hands them to
// the components of both objects afterwards.
#include <box2d/box2d.h>

#include <map>
#include <utility>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/math/vec.h"

namespace ah {

class SceneComponent;

struct ContactEvent {
    enum class Kind : uint8_t { OverlapBegin, OverlapEnd, Hit };
    Kind kind = Kind::Hit;
    Ref<SceneObject> a, b;
    Vec2 point;
    Vec2 normal;  // from a towards b
    Vec2 velocityA, velocityB;
};

class ContactRecorder : public b2ContactListener {
public:
    /// Box2D callbacks: record only.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    void Push(ContactEvent e) { m_events.push_back(std::move(e)); }
    /// Delivers everything recorded so far; what the hooks cause is kept for the next call.
    void Deliver();
    /// Forgets contacts of removed objects.
    void DropDead();
    size_t Pending() const { return m_events.size(); }

private:
    // A collider made of several fixtures (a capsule, a split polygon) touches another through
    // several Box2D contacts; its hooks hear only the first begin and the last end.
    using ColliderPair = std::pair<const void*, const void*>;
    static ColliderPair PairOf(b2Contact* contact);
    std::map<ColliderPair, int> m_touching;

    template <class Fn>
    void DeliverTo(SceneObject& receiver, const Ref<SceneObject>& other, const char* hook,
                   Fn&& call);

    std::vector<ContactEvent> m_events;
    std::vector<ContactEvent> m_delivering;
    std::vector<Ref<SceneComponent>> m_receivers;
};

}  // namespace ah
