/*
 * Queues contact events while Box2D steps and later calls the hit and overlap hooks on the
 * components of both objects. BeginContact and EndContact count fixture contacts per collider
 * pair, so that only the first begin and, for sensors, the last end are queued; Push takes events
 * from other sources. Deliver moves the queue aside before calling hooks, so what they cause waits
 * for the next call. Events hold Refs that are checked again between hooks, because a hook can
 * remove objects.
 */
#include "platform/physics/contact_recorder.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_component.h"
#include "platform/physics/collider2d.h"

namespace ah {
namespace {
// Gives null for a fixture whose user data carries no collider; the callbacks skip such contacts.
SceneObject* OwnerOf(b2Fixture* f) {
    auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    return c ? c->ObjectPtr() : nullptr;
}
Vec2 ToVec(b2Vec2 v) {
    return {v.x, v.y};
}
}  // namespace

ContactRecorder::ColliderPair ContactRecorder::PairOf(b2Contact* contact) {
    const void* a = reinterpret_cast<const void*>(contact->GetFixtureA()->GetUserData().pointer);
    const void* b = reinterpret_cast<const void*>(contact->GetFixtureB()->GetUserData().pointer);
    // Either collider can turn up as fixture A, so sorting by address gives both orders the same
    // key and one shared count.
    return a < b ? ColliderPair{a, b} : ColliderPair{b, a};
}

void ContactRecorder::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    SceneObject* oa = OwnerOf(fa);
    SceneObject* ob = OwnerOf(fb);
    if (!oa || !ob) return;
    // A missing pair starts at 0, so only the first contact goes on. A capsule's three fixtures
    // can bring the count to 3, still with one event.
    if (++m_touching[PairOf(contact)] > 1) return;
    ContactEvent e;
    // Uses the fixture order and not the sorted one, because Box2D's manifold normal points from
    // fixture A to fixture B.
    e.a = oa;
    e.b = ob;
    if (fa->IsSensor() || fb->IsSensor()) {
        e.kind = ContactEvent::Kind::OverlapBegin;
        m_events.push_back(std::move(e));
        return;
    }
    e.kind = ContactEvent::Kind::Hit;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    // A touching solid contact has at least one point; the fallback only guards odd shapes.
    b2Vec2 p = contact->GetManifold()->pointCount > 0
                   ? wm.points[0]
                   : 0.5f * (ba->GetWorldCenter() + bb->GetWorldCenter());
    e.point = ToVec(p);
    e.normal = ToVec(wm.normal);
    // Measured at the contact point, so a body's spin counts too. The values are stored now
    // because the bodies' motion can change before delivery.
    e.velocityA = ToVec(ba->GetLinearVelocityFromWorldPoint(p));
    e.velocityB = ToVec(bb->GetLinearVelocityFromWorldPoint(p));
    m_events.push_back(std::move(e));
}

void ContactRecorder::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    auto touching = m_touching.find(PairOf(contact));
    // No entry means the begin was not counted, as when a fixture had no owner.
    if (touching == m_touching.end()) return;
    if (--touching->second > 0) return;
    // Erasing at zero keeps only touching pairs in the map, so a later collider at a reused
    // address starts counting afresh.
    m_touching.erase(touching);
    SceneObject* oa = OwnerOf(fa);
    SceneObject* ob = OwnerOf(fb);
    if (!oa || !ob) return;
    // Solid contacts have no end hook.
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    ContactEvent e;
    e.kind = ContactEvent::Kind::OverlapEnd;
    e.a = oa;
    e.b = ob;
    m_events.push_back(std::move(e));
}

template <class Fn>
void ContactRecorder::DeliverTo(SceneObject& receiver, const Ref<SceneObject>& other,
                                const char* hook, Fn&& call) {
    if (!receiver.ActiveInHierarchy()) return;
    const Ref<SceneObject> self(&receiver);
    // Hooks may add or remove components, so the loop walks a copy made of Refs. The list is
    // scratch space shared by all calls, so a hook must not call Deliver itself.
    m_receivers.clear();
    for (auto& c : receiver.Components()) m_receivers.emplace_back(c.get());
    for (size_t i = 0; i < m_receivers.size(); ++i) {
        // Checked before each hook, since the previous one may have removed either object or
        // deactivated the receiver. self comes first because receiver may be read only while it is
        // alive.
        if (!self.IsAlive() || !other.IsAlive() || !receiver.ActiveInHierarchy()) break;
        SceneComponent* c = m_receivers[i].Get();
        if (!c || c->IsRemoved() || !c->IsCreated()) continue;
        const char* type = c->TypeName();  // a hook may load a scene and free both
        // A hook that throws is logged, and the remaining components still get their call.
        try {
            call(*c);
        } catch (const std::exception& ex) {
            Log::Error(std::string(hook) + " of " + type + " on \"" +
                       (self.IsAlive() ? receiver.Name() : std::string("a removed object")) +
                       "\" failed: " + ex.what());
        }
    }
    m_receivers.clear();
}

void ContactRecorder::Deliver() {
    if (m_events.empty()) return;
    m_delivering.clear();
    // After the swap m_events is empty, so hooks can cause new events without disturbing the loop
    // over m_delivering.
    m_delivering.swap(m_events);
    for (ContactEvent& e : m_delivering) {
        SceneObject* a = e.a.Get();
        SceneObject* b = e.b.Get();
        if (!a || !b) continue;
        switch (e.kind) {
            case ContactEvent::Kind::Hit: {
                // Each side sees the normal pointing out of the other and the other's velocity
                // relative to its own.
                const Hit forA{b, e.point, -e.normal, e.velocityB - e.velocityA};
                DeliverTo(*a, e.b, "OnHitBegin", [&](SceneComponent& c) { c.OnHitBegin(forA); });
                // The first side's hooks may have removed either object, so both pointers are
                // fetched again before the second side is told.
                a = e.a.Get();
                b = e.b.Get();
                if (!a || !b) break;
                // With a moving at (3, 0) and b at rest, a was told (-3, 0) and b is told (3, 0).
                const Hit forB{a, e.point, e.normal, e.velocityA - e.velocityB};
                DeliverTo(*b, e.a, "OnHitBegin", [&](SceneComponent& c) { c.OnHitBegin(forB); });
                break;
            }
            case ContactEvent::Kind::OverlapBegin:
            case ContactEvent::Kind::OverlapEnd: {
                const bool begin = e.kind == ContactEvent::Kind::OverlapBegin;
                const char* hook = begin ? "OnOverlapBegin" : "OnOverlapEnd";
                // Capturing b by reference is sound because DeliverTo checks that the other object
                // is alive before each hook.
                DeliverTo(*a, e.b, hook, [&](SceneComponent& c) {
                    if (begin)
                        c.OnOverlapBegin(*b);
                    else
                        c.OnOverlapEnd(*b);
                });
                a = e.a.Get();
                b = e.b.Get();
                if (!a || !b) break;
                DeliverTo(*b, e.a, hook, [&](SceneComponent& c) {
                    if (begin)
                        c.OnOverlapBegin(*a);
                    else
                        c.OnOverlapEnd(*a);
                });
                break;
            }
        }
    }
    m_delivering.clear();
}

void ContactRecorder::DropDead() {
    std::erase_if(m_events, [](const ContactEvent& e) { return !e.a.IsAlive() || !e.b.IsAlive(); });
}

}  // namespace ah
