#pragma once
// The engine: the running scene, the frame loop, the scheduler and the scene manager.
//
// One frame, in order:
//   1. platform events: input latched, HTTP completions, SDK callbacks, widget pointer handling
//   2. OnStarted for components that have not started
//   3. fixed steps: the scaled frame time fills an accumulator; per whole step: OnFixedStep for
//      all, one physics step, then that step's contacts
//   4. OnStarted for components created during the steps, then OnFrame for all
//   5. scheduled calls and routine waits that came due, in the order they fell due
//   6. animators, trails, particles, snap animations advance
//   7. end of frame: removals, then a requested scene load
//   8. render (by the caller, through CollectDrawList)
// Within a hook components run by executionOrder (lower first), then creation order. Objects or
// calls added while a list is walked wait for the next pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/object_template.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_component.h"
#include "platform/engine/scene_object.h"
#include "platform/math/quat.h"

namespace ah {

struct DrawList;

/// What the engine needs of 2D physics; the physics module installs itself on first use.
class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    /// Push transforms written by code, step the world by `dt`, write poses back.
    virtual void Step(float dt) = 0;
    /// Deliver the contacts recorded during the last step.
    virtual void DeliverContacts() = 0;
    /// An object (with its components) is about to be removed.
    virtual void ObjectRemoved(SceneObject& /*obj*/) {}
    /// The scene is unloading: drop every body of scene objects.
    virtual void SceneUnloading() {}
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    std::function<void()> build;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this process. Creating one is the caller's (the app's, a test's) job.
    static Engine& Get();
    static bool Exists();

    // --- scenes ---
    void RegisterScene(std::string name, int buildIndex, std::function<void()> build);
    const std::vector<SceneInfo>& Scenes() const { return m_scenes; }
    const SceneInfo* FindScene(std::string_view name) const;
    const SceneInfo* FindScene(int buildIndex) const;
    /// Requests a load at the end of this frame. False (and a logged error) for unknown scenes.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    /// Unloads the current scene and builds `name` now (start-up, tests); called from a hook it
    /// waits for the end of the frame like LoadScene.
    bool LoadSceneNow(std::string_view name);
    const std::string& ActiveSceneName() const { return m_activeScene; }
    int ActiveSceneIndex() const { return m_activeIndex; }
    bool IsLoadPending() const { return m_pendingLoad >= 0; }

    // --- objects ---
    /// A new active object at the root (or under `parent`). Its components are created as they
    /// are added, unless a scene or template is being built, when they wait for the build's end.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const ObjectTemplate& tmpl, Vec3 position, Quat rotation = {},
                             SceneObject* parent = nullptr);
    /// Copies the template with the position and rotation its builder gave the root.
    SceneObject* Instantiate(const ObjectTemplate& tmpl);
    /// Copies a live object with its current state (components must be cloneable).
    SceneObject* Instantiate(const SceneObject& original, Vec3 position, Quat rotation = {},
                             SceneObject* parent = nullptr);
    /// Removes the object (and its children) at the end of the frame in which `delay` runs out.
    void Destroy(SceneObject* obj, double delay = 0);
    void Destroy(SceneComponent* component);
    /// Moves a root object out of the scene: scene loads no longer remove it.
    void KeepAcrossScenes(SceneObject* obj);

    /// Active objects only, like a player would see them.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindIncludingInactive(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    /// Components of type T (or derived), in hook order; from a per-type index kept up to date
    /// as components come and go, so no lookup scans the scene.
    template <class T>
    std::vector<T*> FindAllOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (SceneComponent* c : IndexOf<T>())
            if (!c->m_removed && (includeInactive || c->Object().ActiveInHierarchy()))
                out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T>
    T* FindOfType(bool includeInactive = false) const {
        for (SceneComponent* c : IndexOf<T>())
            if (!c->m_removed && (includeInactive || c->Object().ActiveInHierarchy()))
                return static_cast<T*>(c);
        return nullptr;
    }
    /// Every live object, roots and children, in creation order.
    std::vector<SceneObject*> AllObjects() const;
    size_t ObjectCount() const { return m_objects.size(); }

    // --- the frame ---
    /// Runs one frame of `realDt` seconds (capped at 1/3 s), steps 1 to 7.
    void Frame(float realDt);
    /// Work for step 1 from platform services (SDK callbacks); runs on the main thread, in the
    /// order posted. Safe to call from any thread while the engine lives; work posted while
    /// step 1 runs waits for the next frame.
    void Post(std::function<void()> fn);
    /// The view of the main camera and everything that draws.
    void CollectDrawList(DrawList& list) const;
    /// Application sent to background (true) or back (false).
    void SendAppPause(bool paused);
    /// The live scene tree as JSON (names, tags, active flags, world positions, z rotations,
    /// scales, component types).
    std::string DumpScene() const;

    PhysicsSystem* Physics() const { return m_physics.get(); }
    void InstallPhysics(std::unique_ptr<PhysicsSystem> physics);

    // --- used by components ---
    void ScheduleCall(SceneComponent* c, std::string_view method, double delay, double every);
    void CancelCalls(SceneComponent* c, std::string_view method);
    void CancelAllCalls(SceneComponent* c);
    bool HasCall(const SceneComponent* c, std::string_view method) const;
    void StartRoutine(SceneComponent* c, StepRoutine routine);
    void StopRoutines(SceneComponent* c);
    size_t RoutineCount(const SceneComponent* c) const;

private:
    friend class SceneObject;
    friend class SceneComponent;
    struct Call;
    struct Routine;
    struct PendingDestroy {
        Ref<SceneObject> obj;
        double due;
    };

    struct TypeIndex {
        bool (*matches)(const SceneComponent*) = nullptr;
        std::vector<SceneComponent*> members;  // live components, in m_components order
    };
    template <class T>
    const std::vector<SceneComponent*>& IndexOf() const {
        auto [it, added] = m_typeIndex.try_emplace(std::type_index(typeid(T)));
        if (added) {
            it->second.matches = [](const SceneComponent* c) {
                return dynamic_cast<const T*>(c) != nullptr;
            };
            for (SceneComponent* c : m_components)
                if (c && !c->m_removed && it->second.matches(c)) it->second.members.push_back(c);
        }
        return it->second.members;
    }
    void IndexRemoved();

    SceneObject* InstantiateTemplate(const ObjectTemplate& tmpl, const Vec3* position,
                                     const Quat* rotation, SceneObject* parent);
    void ComponentAttached(SceneComponent* c);
    void ObjectActivationChanged(SceneObject& obj, bool nowActive);
    void ComponentEnabledChanged(SceneComponent* c);
    void AwakenTree(SceneObject& obj);
    void Awaken(SceneComponent* c);
    void NotifyActive(SceneComponent* c, bool active);
    void RunStarts();
    void SortComponents();
    void RunScheduled();
    void ResumeRoutine(Routine& r);
    void ProcessRemovals();
    void RemoveNow(SceneObject* obj);
    void RemoveComponentNow(SceneComponent* c);
    void UnloadScene();
    void BuildScene(const SceneInfo& scene);
    void CompactLists();
    template <class Fn>
    void ForEachComponent(Fn&& fn);
    void Safely(SceneComponent* c, const char* hook, const std::function<void()>& fn);

    std::vector<SceneInfo> m_scenes;
    std::string m_activeScene;
    int m_activeIndex = -1;
    int m_pendingLoad = -1;

    std::vector<std::unique_ptr<SceneObject>> m_objects;  // owner, creation order
    std::vector<SceneComponent*> m_components;            // by (executionOrder, sequence)
    std::vector<SceneComponent*> m_toStart;
    // Filled by the first lookup of each type, then kept in step with m_components.
    mutable std::unordered_map<std::type_index, TypeIndex> m_typeIndex;
    std::vector<SceneObject*> m_building;  // created inside a build, not awake
    int m_buildDepth = 0;
    uint64_t m_sequence = 0;
    bool m_listsDirty = false;
    double m_accumulator = 0;
    bool m_inFrame = false;

    std::vector<std::unique_ptr<Call>> m_calls;
    std::vector<std::unique_ptr<Routine>> m_routines;
    uint64_t m_callSequence = 0;
    std::vector<PendingDestroy> m_destroys;
    std::vector<Ref<SceneComponent>> m_componentDestroys;

    std::mutex m_postedMutex;
    std::vector<std::function<void()>> m_posted;
    std::unique_ptr<PhysicsSystem> m_physics;
};

// Short forms used throughout the program.
inline SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr) {
    return Engine::Get().CreateObject(std::move(name), parent);
}
inline SceneObject* Instantiate(const ObjectTemplate& t, Vec3 p, Quat r = {},
                                SceneObject* parent = nullptr) {
    return Engine::Get().Instantiate(t, p, r, parent);
}
inline void Destroy(SceneObject* obj, double delay = 0) {
    Engine::Get().Destroy(obj, delay);
}
inline void Destroy(SceneComponent* c) {
    Engine::Get().Destroy(c);
}
inline void KeepAcrossScenes(SceneObject* obj) {
    Engine::Get().KeepAcrossScenes(obj);
}
inline SceneObject* Find(std::string_view name) {
    return Engine::Get().Find(name);
}
inline SceneObject* FindWithTag(std::string_view tag) {
    return Engine::Get().FindWithTag(tag);
}

}  // namespace ah
