/*
 * Keeps one Entry per scene object, tying its components to a single Box2D body, and reconciles
 * the two around each step. Registering only records a component and sets dirty flags; bodies and
 * fixtures are made by Prepare inside Step, so a new component has no body until then. The Entry
 * remembers the pose, scale, layer and transform version last exchanged, and comparing with these
 * tells a move made by code from one the simulation wrote. m_entries owns the entries and
 * m_byObject finds them, so both must change together.
 */
#include "platform/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/physics/native_types.h"
#include "platform/physics/body2d.h"
#include "platform/physics/box3d.h"
#include "platform/physics/box_overlaps3d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/contact_recorder.h"
#include "platform/physics/layer_filter.h"

namespace ah {
namespace {
constexpr float kDegPerRad = 57.29577951308232f;

// The z rotation in radians; the quaternion form of a pure z turn needs no Euler conversion.
float ZAngle(const Quat& q) {
    // Such a quaternion is z = sin(a/2), w = cos(a/2). For 90 degrees both are about 0.707, atan2
    // gives pi/4 and the result is pi/2.
    if (q.x == 0 && q.y == 0) return 2.0f * std::atan2(q.z, q.w);
    return q.EulerAngles().z / kDegPerRad;
}

int ClampLayer(const SceneObject& obj) {
    int layer = obj.Layer();
    if (layer >= 0 && layer < Physics2D::kLayerCount) return layer;
    Log::Warning("Object \"" + obj.Name() + "\" has layer " + std::to_string(layer) +
                 "; physics uses layer 0 (layers are 0..31)");
    return 0;
}
}  // namespace

// The revision is stored along with the gravity it belongs to, so the first Step skips
// ApplySettings unless a setting has changed since.
PhysicsWorld2D::PhysicsWorld2D()
    : m_recorder(std::make_unique<ContactRecorder>()),
      m_filter(std::make_unique<LayerFilter>()),
      m_boxes(std::make_unique<BoxOverlaps3D>()),
      m_world(std::make_unique<b2World>(b2Vec2(Physics2D::Gravity().x, Physics2D::Gravity().y))) {
    m_world->SetContactListener(m_recorder.get());
    m_world->SetContactFilter(m_filter.get());
    m_settingsRevision = Physics2D::Revision();
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Components that outlive us (only when the engine is torn down oddly) must not call back.
    m_world->SetContactListener(nullptr);
    // No fixture is destroyed here: the b2World frees its bodies and fixtures when m_world goes,
    // so the components only have to forget their pointers.
    for (auto& e : m_entries) {
        if (e->rigid) {
            e->rigid->m_body = nullptr;
            e->rigid->m_world = nullptr;
        }
        for (Collider2D* c : e->colliders) {
            c->m_fixtures.clear();
            c->m_world = nullptr;
        }
    }
    m_boxes->DetachAll();
}

// The cast yields null both when nothing is installed and when the engine runs another kind of
// PhysicsSystem; either way a new world is installed. The raw pointer is taken before the move
// hands the world over.
PhysicsWorld2D& PhysicsWorld2D::Get() {
    Engine& engine = Engine::Get();
    if (auto* w = dynamic_cast<PhysicsWorld2D*>(engine.Physics())) return *w;
    auto world = std::make_unique<PhysicsWorld2D>();
    PhysicsWorld2D* raw = world.get();
    engine.InstallPhysics(std::move(world));
    return *raw;
}

PhysicsWorld2D* PhysicsWorld2D::Current() {
    return Engine::Exists() ? dynamic_cast<PhysicsWorld2D*>(Engine::Get().Physics()) : nullptr;
}

size_t PhysicsWorld2D::BodyCount() const {
    return static_cast<size_t>(m_world->GetBodyCount());
}
size_t PhysicsWorld2D::PendingContacts() const {
    return m_recorder->Pending();
}

// --- registration ---------------------------------------------------------------------------

PhysicsWorld2D::Entry& PhysicsWorld2D::EntryFor(SceneObject& obj) {
    if (Entry* e = FindEntry(obj)) return *e;
    // Entries live on the heap, so the pointers in m_byObject and in the body's user data stay
    // valid when the vector grows or is reordered.
    auto e = std::make_unique<Entry>();
    e->object = &obj;
    e->index = m_entries.size();
    Entry& ref = *e;
    m_byObject[&obj] = e.get();
    m_entries.push_back(std::move(e));
    return ref;
}

PhysicsWorld2D::Entry* PhysicsWorld2D::FindEntry(const SceneObject& obj) const {
    auto it = m_byObject.find(&obj);
    return it == m_byObject.end() ? nullptr : it->second;
}

// Detaches the components first, because DestroyBody frees the fixtures they point to. The entry
// itself must stay alive through that call, as the body's user data refers to it.
void PhysicsWorld2D::DestroyEntry(Entry& e) {
    if (e.rigid) e.rigid->m_body = nullptr;
    for (Collider2D* c : e.colliders) {
        c->m_fixtures.clear();
        c->m_built = false;
    }
    // Box2D ends the body's contacts here; those of a removed object are skipped at delivery.
    if (e.body) m_world->DestroyBody(e.body);
    m_byObject.erase(e.object);
    // Swap with the last entry and pop, in constant time: of 4 entries, destroying index 1 puts
    // entry 3 into slot 1. The pop frees e, so callers must not touch it afterwards.
    const size_t i = e.index;
    if (i + 1 != m_entries.size()) {
        std::swap(m_entries[i], m_entries.back());
        m_entries[i]->index = i;
    }
    m_entries.pop_back();
}

// A second Body2D leaves the entry as it was. For the first one, rigidChanged lets the next
// Prepare apply its settings to a body that may already exist for colliders alone.
void PhysicsWorld2D::Register(Body2D& b) {
    Entry& e = EntryFor(b.Object());
    if (e.rigid && e.rigid != &b) {
        Log::Warning("\"" + b.Object().Name() +
                     "\" has more than one Body2D; only the first one moves it");
        return;
    }
    e.rigid = &b;
    e.rigidChanged = true;
}

void PhysicsWorld2D::Unregister(Body2D& b) {
    b.m_world = nullptr;
    Entry* e = FindEntry(b.Object());
    // Cleared before the ownership check, so a Body2D that was turned down as a duplicate is
    // detached too.
    b.m_body = nullptr;
    if (!e || e->rigid != &b) return;
    e->rigid = nullptr;
    if (e->colliders.empty()) {
        DestroyEntry(*e);
        return;
    }
    // The colliders stay, on a static body.
    e->rigidChanged = true;
}

void PhysicsWorld2D::Register(Collider2D& c) {
    Entry& e = EntryFor(c.Object());
    if (std::find(e.colliders.begin(), e.colliders.end(), &c) == e.colliders.end())
        e.colliders.push_back(&c);
    // Set even for a collider that is already listed, so registering again forces a rebuild at the
    // next step.
    c.m_dirty = true;
    c.m_built = false;
}

void PhysicsWorld2D::Unregister(Collider2D& c) {
    c.m_world = nullptr;
    Entry* e = FindEntry(c.Object());
    // Without an entry the body is already gone and took the fixtures with it; the pointers may
    // only be dropped, not passed to Box2D.
    if (!e) {
        c.m_fixtures.clear();
        return;
    }
    // At once: the component's memory goes right after its OnRemoved.
    DestroyFixtures(c);
    std::erase(e->colliders, &c);
    if (e->colliders.empty() && !e->rigid) {
        DestroyEntry(*e);
        return;
    }
    // Box2D recomputes the mass from the remaining fixtures when one is destroyed, so the Body2D's
    // own mass has to be set again.
    if (e->rigid) e->rigid->ApplyMass();
}

void PhysicsWorld2D::Register(BoxCollider3D& box) {
    m_boxes->Add(box);
}
void PhysicsWorld2D::Unregister(BoxCollider3D& box) {
    m_boxes->Remove(box, *m_recorder);
}

void PhysicsWorld2D::ObjectRemoved(SceneObject& obj) {
    if (Entry* e = FindEntry(obj)) DestroyEntry(*e);
}

// Walks backwards because DestroyEntry moves the last entry into the freed slot. Going down, that
// entry has already been checked, so none is skipped. Persistent objects keep their entries.
void PhysicsWorld2D::SceneUnloading() {
    // Removal has already reported every scene object; catch any entry it missed.
    for (size_t i = m_entries.size(); i-- > 0;)
        if (i < m_entries.size() && !m_entries[i]->object->IsPersistent())
            DestroyEntry(*m_entries[i]);
    m_recorder->DropDead();
    m_boxes->DropDead();
}

// --- the step -------------------------------------------------------------------------------

void PhysicsWorld2D::ApplySettings() {
    if (m_settingsRevision == Physics2D::Revision()) return;
    m_settingsRevision = Physics2D::Revision();
    const Vec2 g = Physics2D::Gravity();
    // Sleeping bodies are not integrated and would ignore new gravity until something touched
    // them. A change of layers alone skips this and wakes nothing here.
    if (m_world->GetGravity() != b2Vec2(g.x, g.y)) {
        m_world->SetGravity({g.x, g.y});
        for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
    }
    // The layer matrix may have changed: let Box2D ask the filter again for every fixture.
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

void PhysicsWorld2D::CreateBody(Entry& e) {
    SceneObject& obj = *e.object;
    const Vec3 p = obj.Position();
    const float angle = ZAngle(obj.Rotation());
    b2BodyDef def;
    def.type = b2_staticBody;
    // Box2D asserts on a non-finite pose, so the definition then keeps its default of position (0,
    // 0) and angle 0.
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle)) {
        def.position = {p.x, p.y};
        def.angle = angle;
    } else {
        Log::Error("\"" + obj.Name() +
                   "\" has a non-finite position; its body starts at the origin");
    }
    if (Body2D* r = e.rigid) {
        def.type = ToNative(r->type);
        def.gravityScale = std::isfinite(r->gravityScale) ? r->gravityScale : 1.0f;
        def.fixedRotation = r->fixedRotation;
        // Box2D asserts that damping is not negative. With 0.0f as the first argument, std::max
        // also turns NaN into 0, since the comparison is false.
        def.linearDamping = std::max(0.0f, r->linearDamping);
        def.angularDamping = std::max(0.0f, r->angularDamping);
        def.bullet = r->bullet;
    }
    def.userData.pointer = reinterpret_cast<uintptr_t>(&e);
    e.body = m_world->CreateBody(&def);
    e.version = obj.TransformVersion();
    e.scale = obj.LossyScale();
    e.layer = ClampLayer(obj);
    // Taken from the definition rather than from the object, so it is the pose the body really
    // has, including the fallback at the origin.
    e.writtenPos = {def.position.x, def.position.y};
    e.writtenAngle = def.angle;
    // A new body has no fixtures, whatever the colliders' own flags say.
    e.rebuildAll = true;
    e.rigidChanged = false;
    if (e.rigid) e.rigid->m_body = e.body;
}

// Updates the live body in place and keeps its fixtures. ApplyMass must follow SetType and
// SetFixedRotation, because both make Box2D recompute the mass from the fixtures.
void PhysicsWorld2D::ApplyRigid(Entry& e) {
    e.rigidChanged = false;
    if (Body2D* r = e.rigid) {
        e.body->SetType(ToNative(r->type));
        e.body->SetGravityScale(std::isfinite(r->gravityScale) ? r->gravityScale : 1.0f);
        e.body->SetFixedRotation(r->fixedRotation);
        e.body->SetLinearDamping(std::max(0.0f, r->linearDamping));
        e.body->SetAngularDamping(std::max(0.0f, r->angularDamping));
        e.body->SetBullet(r->bullet);
        r->m_body = e.body;
        r->ApplyMass();
        r->FlushPending();
    } else {
        // Turning static also zeroes the body's velocities, so the remaining colliders stop where
        // they are.
        e.body->SetType(b2_staticBody);
    }
}

void PhysicsWorld2D::PushTransform(Entry& e) {
    SceneObject& obj = *e.object;
    const Vec3 p = obj.Position();
    const float angle = ZAngle(obj.Rotation());
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
        Log::Error("\"" + obj.Name() +
                   "\" was moved to a non-finite position; its body stays where it was");
        return;
    }
    // A new transform version need not mean a new 2D pose. A change of scale alone ends here,
    // without teleporting or waking the body.
    if (p.x == e.writtenPos.x && p.y == e.writtenPos.y && angle == e.writtenAngle) return;
    e.body->SetTransform({p.x, p.y}, angle);
    // SetTransform does not wake a sleeping body, which would then hang at its new place without
    // falling.
    if (e.body->GetType() != b2_staticBody) e.body->SetAwake(true);
    e.writtenPos = {p.x, p.y};
    e.writtenAngle = angle;
}

// Destroying a fixture ends its contacts at once through the contact listener. Each fixture knows
// its body, so no Entry is needed.
void PhysicsWorld2D::DestroyFixtures(Collider2D& c) {
    for (b2Fixture* f : c.m_fixtures) f->GetBody()->DestroyFixture(f);
    c.m_fixtures.clear();
    c.m_built = false;
}

void PhysicsWorld2D::BuildFixtures(Entry& e, Collider2D& c) {
    b2FixtureDef base;
    base.friction = std::max(0.0f, c.friction);
    base.restitution = std::max(0.0f, c.bounciness);
    base.density = 1;  // Body2D::mass sets the real mass
    base.isSensor = c.isTrigger;
    base.filter = LayerFilter::ForLayer(e.layer);
    base.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    // The builder leaves its fixtures in c.m_fixtures, so SyncFixtures destroys the old ones
    // before coming here.
    c.CreateFixtures(*e.body, base, {e.scale.x, e.scale.y});
    // Set even if the collider yielded no fixture, so SyncFixtures does not try again at every
    // step.
    c.m_built = true;
    c.m_dirty = false;
}

bool PhysicsWorld2D::ResizeFixtures(Entry& e, Collider2D& c) {
    if (!c.m_built || c.m_dirty || c.m_fixtures.empty()) return false;
    // The new shapes come from the collider's own builder, on a disabled scratch body that
    // never reaches the broad phase.
    b2BodyDef def;
    def.enabled = false;
    b2Body* scratch = m_world->CreateBody(&def);
    std::vector<b2Fixture*> built;
    // CreateFixtures writes into c.m_fixtures, so the live list is set aside, the scratch result
    // is taken out, and the live list is put back before anything is compared.
    built.swap(c.m_fixtures);
    b2FixtureDef base;
    c.CreateFixtures(*scratch, base, {e.scale.x, e.scale.y});
    std::vector<b2Fixture*> shaped;
    shaped.swap(c.m_fixtures);
    c.m_fixtures = std::move(built);
    // Fixtures are matched by position in the list. A collider that had two parts and now gives
    // one returns false, and Prepare marks it for a rebuild. Circles and polygons hold their data
    // inline, so plain assignment copies them whole.
    bool same = shaped.size() == c.m_fixtures.size();
    for (size_t i = 0; same && i < shaped.size(); ++i) {
        const b2Shape::Type type = shaped[i]->GetType();
        same = type == c.m_fixtures[i]->GetType() &&
               (type == b2Shape::e_circle || type == b2Shape::e_polygon);
    }
    // Overwriting the shape keeps the fixture and its contacts, but updates neither the broad
    // phase nor the mass. Prepare does both after the last collider.
    if (same) {
        for (size_t i = 0; i < shaped.size(); ++i) {
            b2Shape* to = c.m_fixtures[i]->GetShape();
            const b2Shape* from = shaped[i]->GetShape();
            if (from->GetType() == b2Shape::e_circle)
                *static_cast<b2CircleShape*>(to) = *static_cast<const b2CircleShape*>(from);
            else
                *static_cast<b2PolygonShape*>(to) = *static_cast<const b2PolygonShape*>(from);
        }
    }
    m_world->DestroyBody(scratch);
    return same;
}

void PhysicsWorld2D::SyncFixtures(Entry& e) {
    bool changed = false;
    for (Collider2D* c : e.colliders) {
        // A disabled collider ends with no fixtures and both flags false, so it is skipped until
        // it is enabled; then `want` differs from m_built and it is built.
        const bool want = c->Enabled();
        if (!e.rebuildAll && !c->m_dirty && want == c->m_built) continue;
        DestroyFixtures(*c);
        if (want)
            BuildFixtures(e, *c);
        else
            c->m_dirty = false;
        changed = true;
    }
    e.rebuildAll = false;
    if (changed && e.rigid) e.rigid->ApplyMass();
}

void PhysicsWorld2D::Prepare(Entry& e) {
    SceneObject& obj = *e.object;
    const bool active = obj.ActiveInHierarchy();
    if (!e.body) {
        if (!active) return;  // made when the object first takes part
        CreateBody(e);
        // There are no fixtures yet. This covers a body without colliders; otherwise SyncFixtures
        // applies the mass again once they are built.
        if (e.rigid) {
            e.rigid->ApplyMass();
            e.rigid->FlushPending();
        }
    }
    // Disabling ends the contacts but keeps the body and its fixtures for later.
    if (e.body->IsEnabled() != active) e.body->SetEnabled(active);
    // Changes made while inactive are not lost: the flags and the old version stay as they are and
    // are handled once the object is active again.
    if (!active) return;
    if (e.rigidChanged) ApplyRigid(e);
    const uint64_t version = obj.TransformVersion();
    if (version != e.version) {
        e.version = version;
        const Vec3 scale = obj.LossyScale();
        if (!(scale == e.scale)) {
            e.scale = scale;
            // Resized in place: a pulsing trigger keeps its overlaps instead of ending and
            // beginning them at every change.
            bool resized = false;
            for (Collider2D* c : e.colliders) {
                if (ResizeFixtures(e, *c))
                    resized = true;
                else if (c->m_built)
                    c->m_dirty = true;
            }
            if (resized) {
                // Moves the broad-phase boxes to the new shapes.
                e.body->SetTransform(e.body->GetPosition(), e.body->GetAngle());
                if (e.rigid) e.rigid->ApplyMass();
            }
        }
        PushTransform(e);
    }
    if (obj.Layer() != e.layer) {
        e.layer = ClampLayer(obj);
        const b2Filter filter = LayerFilter::ForLayer(e.layer);
        for (Collider2D* c : e.colliders)
            for (b2Fixture* f : c->m_fixtures) f->SetFilterData(filter);
    }
    // Comes last, so fixtures built here already use the new scale and layer.
    SyncFixtures(e);
}

void PhysicsWorld2D::WriteBack(Entry& e) {
    b2Body* body = e.body;
    if (!body || !body->IsEnabled() || body->GetType() == b2_staticBody) return;
    const b2Vec2 p = body->GetPosition();
    const float angle = body->GetAngle();
    // A body that is asleep or did not move matches exactly, so its object's transform is left
    // untouched.
    if (p.x == e.writtenPos.x && p.y == e.writtenPos.y && angle == e.writtenAngle) return;
    SceneObject& obj = *e.object;
    if (p.x != e.writtenPos.x || p.y != e.writtenPos.y) {
        const float z = obj.Position().z;
        obj.SetPosition({p.x, p.y, z});
        e.writtenPos = {p.x, p.y};
    }
    if (angle != e.writtenAngle) {
        const Quat q = obj.Rotation();
        if (q.x == 0 && q.y == 0) {
            // The inverse of ZAngle, in the order w, x, y, z: a quarter turn gives about (0.707,
            // 0, 0, 0.707).
            obj.SetRotation({std::cos(angle * 0.5f), 0, 0, std::sin(angle * 0.5f)});
        } else {
            const Vec3 euler = q.EulerAngles();
            obj.SetRotation(Quat::Euler(euler.x, euler.y, angle * kDegPerRad));
        }
        e.writtenAngle = angle;
    }
    // Read after our own SetPosition and SetRotation; otherwise the next Prepare would take them
    // for a move by code and push the pose back.
    e.version = obj.TransformVersion();
}

void PhysicsWorld2D::Step(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    ApplySettings();
    // Nothing called in these loops may add or remove entries, as that would invalidate the
    // iteration. Recording contacts instead of delivering them here keeps component code out of
    // it.
    for (auto& e : m_entries) Prepare(*e);
    m_world->Step(dt, kVelocityIterations, kPositionIterations);
    for (auto& e : m_entries) WriteBack(*e);
    // Swept after the write-back, so the objects already have this step's poses.
    m_boxes->Sweep(*m_recorder);
}

void PhysicsWorld2D::DeliverContacts() {
    m_recorder->Deliver();
}

}  // namespace ah
