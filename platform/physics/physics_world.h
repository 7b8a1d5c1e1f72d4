#pragma once
// The 2D physics of the running engine: one Box2D world that the engine steps at each fixed step.
// Installs itself into the engine the first time a body or collider is created.
//
// A step: bodies and fixtures are made or remade for what changed (new components, world scale,
// trigger flags, layers, active flags), transforms written by code are pushed to their bodies,
// Box2D steps, dynamic and kinematic bodies write their pose back (z and the x/y rotation are
// kept), then the 3D boxes are swept. Contacts are only recorded meanwhile; DeliverContacts hands
// them to the components of both objects.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/math/vec.h"
#include "platform/physics/physics2d.h"

class b2Body;
class b2World;

namespace ah {

class Body2D;
class Collider2D;
class BoxCollider3D;
class BoxOverlaps3D;
class ContactRecorder;
class LayerFilter;

class PhysicsWorld2D : public PhysicsSystem {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D() override;
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    /// The world of the current engine, installed on first use. The engine must exist.
    static PhysicsWorld2D& Get();
    /// The installed world, or nullptr (never installs).
    static PhysicsWorld2D* Current();

    void Step(float dt) override;
    void DeliverContacts() override;
    void ObjectRemoved(SceneObject& obj) override;
    void SceneUnloading() override;

    /// Live Box2D bodies.
    size_t BodyCount() const;
    /// Contacts recorded and not yet delivered.
    size_t PendingContacts() const;
    /// The Box2D world, for queries (ray casts, AABB queries). Do not create or destroy bodies.
    b2World& NativeWorld() { return *m_world; }

    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

private:
    friend class Body2D;
    friend class Collider2D;
    friend class BoxCollider3D;

    /// One per object that has a Body2D or a collider.
    struct Entry {
        SceneObject* object = nullptr;
        Body2D* rigid = nullptr;
        std::vector<Collider2D*> colliders;
        b2Body* body = nullptr;
        size_t index = 0;
        uint64_t version = 0;  // the object's transform version when last pushed or written
        Vec3 scale{1, 1, 1};   // world scale the fixtures were made for
        int layer = 0;
        Vec2 writtenPos;
        float writtenAngle = 0;  // radians
        bool rebuildAll = true;
        bool rigidChanged = false;
    };

    void Register(Body2D& b);
    void Unregister(Body2D& b);
    void Register(Collider2D& c);
    void Unregister(Collider2D& c);
    void Register(BoxCollider3D& box);
    void Unregister(BoxCollider3D& box);

    Entry& EntryFor(SceneObject& obj);
    Entry* FindEntry(const SceneObject& obj) const;
    void DestroyEntry(Entry& e);
    void ApplySettings();
    void Prepare(Entry& e);
    void CreateBody(Entry& e);
    void ApplyRigid(Entry& e);
    void PushTransform(Entry& e);
    void SyncFixtures(Entry& e);
    /// Gives a built collider's fixtures the shapes of the entry's new scale in place, so its
    /// contacts go on; false when the new shapes differ in number or kind (then it is rebuilt).
    bool ResizeFixtures(Entry& e, Collider2D& c);
    void DestroyFixtures(Collider2D& c);
    void BuildFixtures(Entry& e, Collider2D& c);
    void WriteBack(Entry& e);

    // Listeners first: the world, declared after them, goes first.
    std::unique_ptr<ContactRecorder> m_recorder;
    std::unique_ptr<LayerFilter> m_filter;
    std::unique_ptr<BoxOverlaps3D> m_boxes;
    std::unique_ptr<b2World> m_world;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::unordered_map<const SceneObject*, Entry*> m_byObject;
    uint64_t m_settingsRevision = 0;
};

}  // namespace ah
