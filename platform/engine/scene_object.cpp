/*
 * Stores each object's local pose and works out world values on demand by walking up the parent
 * chain. World setters convert back through the parent, and transform writes end in Touch, whose
 * stamp lets TransformVersion reveal a change. The active state works the other way round: it is
 * cached in each object and pushed down the subtree when the object's own flag or its parent
 * changes. SetActive and SetParent compare that cache before and after, and tell the engine only
 * when it really changed.
 */
#include "platform/engine/scene_object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/scene_component.h"

namespace ah {

SceneObject::SceneObject(std::string name) : m_name(std::move(name)) {}

// Marks the object dead before its members go, so a component's destructor already sees a Ref to
// it as dead.
SceneObject::~SceneObject() {
    MarkDead();
}

void SceneObject::RefreshActiveInHierarchy() {
    bool now = m_activeSelf && (!m_parent || m_parent->m_activeInHierarchy);
    if (now == m_activeInHierarchy) return;  // the subtree already agrees
    m_activeInHierarchy = now;
    for (SceneObject* child : m_children) child->RefreshActiveInHierarchy();
}

// Switching the flag under an inactive parent changes m_activeSelf alone: the hierarchy state
// stays false and the engine is not told.
void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    bool wasActive = ActiveInHierarchy();
    m_activeSelf = active;
    RefreshActiveInHierarchy();
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive && Engine::Exists())
        Engine::Get().ObjectActivationChanged(*this, nowActive);
}

void SceneObject::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(m_parent->m_children.size());
}

void SceneObject::SetSiblingIndex(size_t index) {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    // Taking the object out first makes the clamp count only the others: with three siblings in
    // all, index 3 becomes 2, the last place.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.insert(
        siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), this);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == m_parent || parent == this) return;
    for (SceneObject* p = parent; p; p = p->m_parent)
        if (p == this) return;  // would make a cycle
    // The world pose has to be read while the old parent is still linked; the setters below then
    // convert it through the new one.
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    bool wasActive = ActiveInHierarchy();
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
        m_persistent = parent->m_persistent;
    }
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        // World scale 3 under a parent scaled 2 gives a local scale of 1.5. On an axis where the
        // parent's scale is 0, the world value is kept as the local one.
        m_localScale = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
    }
    // Needed even if the local pose did not change, since the chain above is new; it also covers
    // the scale written directly above.
    Touch();
    RefreshActiveInHierarchy();
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive && Engine::Exists())
        Engine::Get().ObjectActivationChanged(*this, nowActive);
}

// Direct children are tried before deeper ones. In "a/b", "a" must be a direct child but "b" may
// lie at any depth below it, and if one "a" has no "b" the next "a" is tried.
SceneObject* SceneObject::FindChild(std::string_view name) const {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (SceneObject* child : m_children) {
        if (child->m_name == head) {
            if (slash == std::string_view::npos) return child;
            if (SceneObject* found = child->FindChild(name.substr(slash + 1))) return found;
        }
    }
    if (slash == std::string_view::npos)
        for (SceneObject* child : m_children)
            if (SceneObject* found = child->FindChild(name)) return found;
    return nullptr;
}

void SceneObject::SetLocalPosition(Vec3 p) {
    m_localPosition = p;
    Touch();
}
void SceneObject::SetLocalRotation(Quat q) {
    m_localRotation = q.Normalized();
    Touch();
}
void SceneObject::SetLocalScale(Vec3 s) {
    m_localScale = s;
    Touch();
}

Vec3 SceneObject::Position() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void SceneObject::SetPosition(Vec3 world) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
    Touch();
}

Quat SceneObject::Rotation() const {
    return m_parent ? (m_parent->Rotation() * m_localRotation).Normalized() : m_localRotation;
}

void SceneObject::SetRotation(Quat world) {
    m_localRotation =
        m_parent ? (m_parent->Rotation().Inverse() * world).Normalized() : world.Normalized();
    Touch();
}

Vec3 SceneObject::LossyScale() const {
    return m_parent ? Vec3::Scale(m_parent->LossyScale(), m_localScale) : m_localScale;
}

void SceneObject::Translate(Vec3 delta, Space space) {
    // The offset is turned but not scaled, so its length is in world units.
    if (space == Space::Self) delta = Rotation() * delta;
    SetPosition(Position() + delta);
}

void SceneObject::Rotate(Vec3 eulerDeg, Space space) {
    Quat r = Quat::Euler(eulerDeg);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(m_localRotation * r);
    else
        SetRotation(r * Rotation());
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    Vec3 p = Rotation() * Vec3::Scale(LossyScale(), local) + Position();
    return p;
}

// Undoes TransformPoint in reverse order: with scale 2 at x 5 and no rotation, world x 7 gives
// local x 1. An axis with zero scale has no inverse and yields 0.
Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    Vec3 d = Rotation().Inverse() * (world - Position());
    Vec3 s = LossyScale();
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.f; };
    return {safeDiv(d.x, s.x), safeDiv(d.y, s.y), safeDiv(d.z, s.z)};
}

// The newest stamp in the chain: 12 here and 15 on the parent give 15.
uint64_t SceneObject::TransformVersion() const {
    uint64_t v = 0;
    for (const SceneObject* o = this; o; o = o->m_parent) v = std::max(v, o->m_transformVersion);
    return v;
}

void SceneObject::Attach(std::unique_ptr<SceneComponent> c) {
    // The owner is set before ComponentAttached, so Object() is valid by the time the engine sees
    // the component.
    c->m_object = this;
    SceneComponent* raw = c.get();
    m_components.push_back(std::move(c));
    if (Engine::Exists()) Engine::Get().ComponentAttached(raw);
}

// The header only forward-declares SceneComponent, so its templates cannot read the flag
// themselves.
bool SceneObject::IsComponentRemoved(const SceneComponent* c) {
    return c->m_removed;
}

}  // namespace ah
