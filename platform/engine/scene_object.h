#pragma once
// An object of the running scene: name, tag, active flag, a place in the hierarchy, a transform
// and the components it owns.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace ah {

class SceneComponent;
class Engine;

enum class Space { Self, World };

class SceneObject : public Live {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    /// Collision layer for 2D physics filtering (0..31).
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    /// The object's own flag.
    bool ActiveSelf() const { return m_activeSelf; }
    /// Active and every parent active: only such objects get hooks.
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    /// Activation runs OnCreated (first time) and OnActivated; deactivation runs OnDeactivated and
    /// ends the routines of the subtree.
    void SetActive(bool active);

    // --- hierarchy ---
    SceneObject* Parent() const { return m_parent; }
    /// Re-parents; with `worldPositionStays` the world pose is kept.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    /// Moves this object after its siblings, so it draws over them.
    void SetAsLastSibling();
    /// Moves this object to place `index` among its siblings (clamped to the last place).
    void SetSiblingIndex(size_t index);
    size_t ChildCount() const { return m_children.size(); }
    SceneObject* Child(size_t i) const { return i < m_children.size() ? m_children[i] : nullptr; }
    const std::vector<SceneObject*>& Children() const { return m_children; }
    /// A direct or deeper child by name ("a/b" paths allowed), active or not.
    SceneObject* FindChild(std::string_view name) const;
    bool IsPersistent() const { return m_persistent; }
    bool IsRemovalPending() const { return m_removalPending; }

    // --- transform ---
    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quat q);
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s);
    Vec3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    /// World Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    /// Product of the scales up the chain (ignores rotation skew).
    Vec3 LossyScale() const;

    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulerDeg, Space space = Space::Self);
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }
    Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }
    /// Changes on every transform write here or above; physics uses it to push code moves.
    uint64_t TransformVersion() const;

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentRemoved(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentRemoved(c.get()))
                out.push_back(t);
        return out;
    }
    /// This object first, then children depth-first; inactive children only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>(); t && (includeInactive || ActiveInHierarchy())) return t;
        for (SceneObject* child : m_children)
            if (includeInactive || child->ActiveSelf())
                if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->m_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<SceneComponent>>& Components() const { return m_components; }

private:
    friend class Engine;
    friend class SceneComponent;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (SceneObject* child : m_children) child->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<SceneComponent> c);
    static bool IsComponentRemoved(const SceneComponent* c);
    // One process-wide stamp, so a version seen once never comes back after a re-parent.
    void Touch() { m_transformVersion = ++s_transformStamp; }
    static inline uint64_t s_transformStamp = 0;
    void ActivationChanged(bool nowActive);
    // Recomputes the cached ActiveInHierarchy from the parent's and passes a change down.
    void RefreshActiveInHierarchy();

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_persistent = false;
    bool m_removalPending = false;
    SceneObject* m_parent = nullptr;
    std::vector<SceneObject*> m_children;
    std::vector<std::unique_ptr<SceneComponent>> m_components;
    Vec3 m_localPosition;
    Quat m_localRotation;
    Vec3 m_localScale{1, 1, 1};
    uint64_t m_transformVersion = 0;
    uint64_t m_sequence = 0;
};

}  // namespace ah
