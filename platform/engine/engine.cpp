/*
 * Owns the objects, scenes and posted callbacks and drives them from Frame, which runs hooks in a
 * fixed order and leaves removals and scene loads to the end. While m_buildDepth is above zero,
 * new objects gather in m_building and their creation hooks wait until the outermost build ends.
 * Hooks may create or destroy things while a pass runs, so the hook passes walk a snapshot and
 * Destroy only queues. Time, Input and StepInput are process-wide state that the constructor
 * resets, so a new engine starts from zero.
 */
#include "platform/engine/engine.h"

#include <algorithm>

#include "platform/engine/camera.h"
#include "platform/engine/engine_detail.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/step_input.h"
#include "platform/engine/time.h"
#include "platform/net/http_client.h"
#include "platform/render/draw_list.h"

namespace ah {
namespace {
Engine* g_engine = nullptr;
}  // namespace

Engine::Engine() {
    if (g_engine) Log::Error("A second engine was created; the first one is replaced");
    g_engine = this;
    Time::Reset();
    Input::Reset();
    StepInput::Reset();
}

Engine::~Engine() {
    // Remove everything, persistent objects too, so handles read dead and hooks see removal.
    std::vector<SceneObject*> roots;
    // Children are left out because they go with their root. The list is complete before the first
    // removal runs any hook.
    for (auto& o : m_objects)
        if (!o->m_parent) roots.push_back(o.get());
    for (SceneObject* r : roots) RemoveNow(r);
    CompactLists();
    // Routine frames are freed by hand, after the objects' removal hooks have run.
    for (auto& r : m_routines)
        if (r->handle) r->handle.destroy();
    m_routines.clear();
    m_physics.reset();
    // A newer engine may have taken the pointer; destroying the older one must not unregister it.
    if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::Get() {
    if (!g_engine) {
        Log::Error("The engine was used before it was created");
        throw std::logic_error("no engine");
    }
    return *g_engine;
}

bool Engine::Exists() {
    return g_engine != nullptr;
}

template <class Fn>
void Engine::ForEachComponent(Fn&& fn) {
    // A hook may attach components and make m_components grow, which would break a walk over the
    // list itself. Components added during the pass wait for the next one. The removed flag is
    // read just before each call, so a component removed by an earlier hook is skipped; this needs
    // removed components to stay in memory until the pass ends.
    std::vector<SceneComponent*> snapshot = m_components;
    for (SceneComponent* c : snapshot)
        if (c && !c->m_removed) fn(c);
}

// --- scenes ---------------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, int buildIndex, std::function<void()> build) {
    // A scene with the same name or the same build index is replaced, so both stay usable as
    // lookup keys.
    for (auto& s : m_scenes)
        if (s.name == name || s.buildIndex == buildIndex) {
            s = {std::move(name), buildIndex, std::move(build)};
            return;
        }
    m_scenes.push_back({std::move(name), buildIndex, std::move(build)});
}

const SceneInfo* Engine::FindScene(std::string_view name) const {
    for (auto& s : m_scenes)
        if (s.name == name) return &s;
    return nullptr;
}

const SceneInfo* Engine::FindScene(int buildIndex) const {
    for (auto& s : m_scenes)
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

bool Engine::LoadScene(std::string_view name) {
    const SceneInfo* s = FindScene(name);
    if (!s) {
        Log::Error("Scene \"" + std::string(name) + "\" is not registered");
        return false;
    }
    // Only notes the wish; the load happens at the end of a frame. A second call before then
    // replaces the first.
    m_pendingLoad = s->buildIndex;
    return true;
}

bool Engine::LoadScene(int buildIndex) {
    if (!FindScene(buildIndex)) {
        Log::Error("No scene has build index " + std::to_string(buildIndex));
        return false;
    }
    m_pendingLoad = buildIndex;
    return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
    const SceneInfo* s = FindScene(name);
    if (!s) {
        Log::Error("Scene \"" + std::string(name) + "\" is not registered");
        return false;
    }
    if (m_inFrame) {
        // Hooks are walking the component lists: the load waits for the end of the frame.
        m_pendingLoad = s->buildIndex;
        return true;
    }
    // Works on a copy, because the build function may register scenes and so overwrite or move the
    // entry s points at.
    SceneInfo copy = *s;
    // Drops a load that was still waiting, or the next frame would replace this scene with it.
    m_pendingLoad = -1;
    UnloadScene();
    BuildScene(copy);
    return true;
}

void Engine::UnloadScene() {
    StepInput::Reset();  // a press latched in the old scene is not the new scene's first input
    std::vector<SceneObject*> roots;
    // Persistence is checked on roots alone, which is enough because KeepAcrossScenes detaches its
    // object and children inherit the flag.
    for (auto& o : m_objects)
        if (!o->m_parent && !o->m_persistent) roots.push_back(o.get());
    for (SceneObject* r : roots) RemoveNow(r);
    if (m_physics) m_physics->SceneUnloading();
    CompactLists();
}

void Engine::BuildScene(const SceneInfo& scene) {
    m_activeScene = scene.name;
    m_activeIndex = scene.buildIndex;
    ++m_buildDepth;
    // Catching here keeps m_buildDepth balanced; left above zero, it would hold back creation
    // hooks for good. What was built before the failure is still woken below.
    try {
        if (scene.build) scene.build();
    } catch (const std::exception& e) {
        Log::Error("Building scene \"" + scene.name + "\" failed: " + e.what());
    }
    --m_buildDepth;
    if (m_buildDepth == 0) {
        std::vector<SceneObject*> built;
        // Emptied before any hook runs, since hooks may start builds that collect into the same
        // list.
        built.swap(m_building);
        // Roots first, each tree in creation order: every OnCreated of the scene runs before any
        // of its OnStarted.
        for (SceneObject* o : built)
            if (o->IsAlive() && !o->m_parent) AwakenTree(*o);
        // Reaches objects whose parent is not part of this build, such as a persistent one. Those
        // woken in the first pass are skipped by their own flags.
        for (SceneObject* o : built)
            if (o->IsAlive() && o->m_parent) AwakenTree(*o);
    }
}

// --- objects --------------------------------------------------------------------------------

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = obj.get();
    // Objects and components draw from one counter, so a later creation has a higher number.
    raw->m_sequence = ++m_sequence;
    m_objects.push_back(std::move(obj));
    if (parent) {
        raw->m_parent = parent;
        parent->m_children.push_back(raw);
        // A child made under a persistent object survives scene loads with it.
        raw->m_persistent = parent->m_persistent;
        raw->RefreshActiveInHierarchy();
    }
    if (m_buildDepth > 0) m_building.push_back(raw);
    return raw;
}

SceneObject* Engine::Instantiate(const ObjectTemplate& tmpl, Vec3 position, Quat rotation,
                                 SceneObject* parent) {
    return InstantiateTemplate(tmpl, &position, &rotation, parent);
}

SceneObject* Engine::Instantiate(const ObjectTemplate& tmpl) {
    return InstantiateTemplate(tmpl, nullptr, nullptr, nullptr);
}

SceneObject* Engine::InstantiateTemplate(const ObjectTemplate& tmpl, const Vec3* position,
                                         const Quat* rotation, SceneObject* parent) {
    // Holds the hooks back until the position and rotation are set, so OnCreated sees the final
    // placement.
    ++m_buildDepth;
    SceneObject* root = CreateObject(tmpl.Name().empty() ? "Object" : tmpl.Name(), parent);
    try {
        tmpl.Build(*root);
    } catch (const std::exception& e) {
        Log::Error("Building template \"" + tmpl.Name() + "\" failed: " + e.what());
    }
    // Null means that the placement made by the template stays.
    if (position) root->SetPosition(*position);
    if (rotation) root->SetRotation(*rotation);
    --m_buildDepth;
    // Inside a larger build the new tree stays in m_building, and the outer build wakes it.
    if (m_buildDepth == 0) {
        std::vector<SceneObject*> built;
        built.swap(m_building);
        AwakenTree(*root);
    }
    return root;
}

SceneObject* Engine::Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                 SceneObject* parent) {
    ++m_buildDepth;
    // Copies a parent before its children, so each copied child has its new parent to attach to.
    // Hooks wait until the whole tree stands.
    std::function<SceneObject*(const SceneObject&, SceneObject*)> copy = [&](const SceneObject& src,
                                                                             SceneObject* into) {
        SceneObject* o = CreateObject(src.Name(), into);
        o->m_tag = src.m_tag;
        o->m_layer = src.m_layer;
        o->m_activeSelf = src.m_activeSelf;
        // m_activeSelf was written directly, so the derived flag must be worked out again before
        // children are created under this object.
        o->RefreshActiveInHierarchy();
        o->m_localPosition = src.m_localPosition;
        o->m_localRotation = src.m_localRotation;
        o->m_localScale = src.m_localScale;
        for (auto& c : src.m_components) {
            if (c->m_removed) continue;
            o->Attach(c->Clone());
        }
        for (SceneObject* child : src.m_children) copy(*child, o);
        return o;
    };
    SceneObject* root = copy(original, parent);
    root->SetPosition(position);
    root->SetRotation(rotation);
    --m_buildDepth;
    if (m_buildDepth == 0) {
        m_building.clear();
        AwakenTree(*root);
    }
    return root;
}

void Engine::Destroy(SceneObject* obj, double delay) {
    if (!obj || !obj->IsAlive()) return;
    // At time 12 a delay of 2.5 makes the object due at 14.5; a negative delay counts as zero and
    // gives 12.
    m_destroys.push_back({obj, Time::Now() + std::max(0.0, delay)});
}

void Engine::Destroy(SceneComponent* component) {
    if (!component || component->m_removed) return;
    m_componentDestroys.emplace_back(component);
}

void Engine::KeepAcrossScenes(SceneObject* obj) {
    if (!obj) return;
    // UnloadScene removes whole trees from the root down, so a persistent child under an ordinary
    // root would be lost with it.
    if (obj->m_parent) obj->SetParent(nullptr, true);
    std::function<void(SceneObject*)> mark = [&](SceneObject* o) {
        o->m_persistent = true;
        for (SceneObject* c : o->m_children) mark(c);
    };
    mark(obj);
}

SceneObject* Engine::Find(std::string_view name) const {
    // Several objects may share a name; the first in list order wins. Inactive ones and those
    // waiting for removal are passed over.
    for (auto& o : m_objects)
        if (!o->m_removalPending && o->m_name == name && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

SceneObject* Engine::FindIncludingInactive(std::string_view name) const {
    for (auto& o : m_objects)
        if (!o->m_removalPending && o->m_name == name) return o.get();
    return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    for (auto& o : m_objects)
        if (!o->m_removalPending && o->m_tag == tag && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : m_objects)
        if (!o->m_removalPending && o->m_tag == tag && o->ActiveInHierarchy())
            out.push_back(o.get());
    return out;
}

// Unlike the searches above, this includes inactive objects and those waiting for removal.
std::vector<SceneObject*> Engine::AllObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(m_objects.size());
    for (auto& o : m_objects) out.push_back(o.get());
    return out;
}

// --- component life -------------------------------------------------------------------------

void Engine::ComponentAttached(SceneComponent* c) {
    c->m_sequence = ++m_sequence;
    m_components.push_back(c);
    // Lookup lists that already exist get the newcomer at their end. If that breaks the hook
    // order, SortComponents discards them for rebuilding.
    for (auto& [type, index] : m_typeIndex)
        if (index.matches(c)) index.members.push_back(c);
    m_listsDirty = true;
    // Outside a build the component is created at once, provided its object is active. Otherwise
    // AwakenTree does it later.
    if (m_buildDepth == 0 && c->Object().ActiveInHierarchy()) {
        Awaken(c);
        NotifyActive(c, true);
    }
}

void Engine::Awaken(SceneComponent* c) {
    if (c->m_created || c->m_removed) return;
    // Set before the hook, so a hook that leads back here does not create the component twice.
    c->m_created = true;
    Guard(c, "OnCreated", [&] { c->OnCreated(); });
}

// m_activeNotified holds what the component was last told, so OnActivated and OnDeactivated
// alternate even when the same change is reported twice.
void Engine::NotifyActive(SceneComponent* c, bool active) {
    if (c->m_removed) return;
    if (active) {
        if (c->m_activeNotified || !c->m_created || !c->m_enabled ||
            !c->Object().ActiveInHierarchy())
            return;
        c->m_activeNotified = true;
        Guard(c, "OnActivated", [&] { c->OnActivated(); });
    } else {
        if (!c->m_activeNotified) return;
        c->m_activeNotified = false;
        Guard(c, "OnDeactivated", [&] { c->OnDeactivated(); });
    }
}

void Engine::AwakenTree(SceneObject& obj) {
    // An inactive object stops the descent: its whole subtree stays uncreated until it is
    // activated.
    if (!obj.IsAlive() || !obj.ActiveInHierarchy()) return;
    // Components added while this runs are created by ComponentAttached itself.
    std::vector<SceneComponent*> comps;
    for (auto& c : obj.m_components) comps.push_back(c.get());
    for (SceneComponent* c : comps) {
        Awaken(c);
        NotifyActive(c, true);
    }
    // Copied because the hooks may add or move children during the walk.
    std::vector<SceneObject*> children = obj.m_children;
    for (SceneObject* child : children) AwakenTree(*child);
}

void Engine::ObjectActivationChanged(SceneObject& obj, bool nowActive) {
    if (m_buildDepth > 0) return;  // the build's end creates what is active then
    if (nowActive) {
        AwakenTree(obj);
        return;
    }
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        std::vector<SceneComponent*> comps;
        for (auto& c : o.m_components) comps.push_back(c.get());
        for (SceneComponent* c : comps) {
            NotifyActive(c, false);
            // Deactivating an object ends its components' routines; ComponentEnabledChanged does
            // not do this when a component is merely disabled.
            StopRoutines(c);
        }
        for (SceneObject* child : std::vector<SceneObject*>(o.m_children))
            if (child->m_activeSelf) walk(*child);
    };
    walk(obj);
}

void Engine::ComponentEnabledChanged(SceneComponent* c) {
    // Before creation there is nobody to tell; NotifyActive reads the enabled flag once the
    // component is created.
    if (!c->m_created) return;
    NotifyActive(c, c->m_enabled);
}

namespace {
// Hook order: executionOrder, then creation. Removed slots (null) sink to the end.
bool RunsBefore(const SceneComponent* a, const SceneComponent* b, int orderA, int orderB,
                uint64_t seqA, uint64_t seqB) {
    if (!a || !b) return a != nullptr && b == nullptr;
    if (orderA != orderB) return orderA < orderB;
    return seqA < seqB;
}
}  // namespace

void Engine::SortComponents() {
    auto before = [](SceneComponent* a, SceneComponent* b) {
        return RunsBefore(a, b, a ? a->executionOrder : 0, b ? b->executionOrder : 0,
                          a ? a->m_sequence : 0, b ? b->m_sequence : 0);
    };
    // New components usually arrive in order already (appended, default order): check first.
    if (!std::is_sorted(m_components.begin(), m_components.end(), before)) {
        std::stable_sort(m_components.begin(), m_components.end(), before);
        // The lookup lists follow the order of m_components, so they are stale once it has been
        // sorted.
        m_typeIndex.clear();  // rebuilt in the new order on the next lookup
    }
    m_listsDirty = false;
}

void Engine::RunStarts() {
    if (m_listsDirty) SortComponents();
    ForEachComponent([&](SceneComponent* c) {
        // A component that is disabled or inactive now is not marked, so it gets its start in a
        // later pass, once it is ready.
        if (c->m_started || !c->m_created || !c->m_enabled || !c->Object().ActiveInHierarchy())
            return;
        c->m_started = true;
        Guard(c, "OnStarted", [&] { c->OnStarted(); });
    });
}

// --- the frame ------------------------------------------------------------------------------

void Engine::Post(std::function<void()> fn) {
    // The lock lets other threads post; the function itself runs in Frame.
    std::lock_guard lock(m_postedMutex);
    m_posted.push_back(std::move(fn));
}

void Engine::Frame(float realDt) {
    m_inFrame = true;
    // A long stall is cut short here, which limits how many fixed steps the frame has to catch up
    // with.
    float dt = std::clamp(realDt, 0.f, Time::kMaxFrameDelta);
    Time::s_unscaledDelta = dt;
    Time::s_delta = dt * Time::s_timeScale;
    Time::s_time += Time::s_delta;
    Time::s_unscaledTime += dt;
    ++Time::s_frameCount;
    // Catch execution-order changes made since the last frame.
    m_listsDirty = true;

    // 1. platform events
    Input::Latch();
    HttpClient::DeliverCompletions();
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(m_postedMutex);
        // Taken out under the lock and run without it, so a callback may call Post; what it posts
        // runs in the next frame.
        posted.swap(m_posted);
    }
    for (auto& fn : posted) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("A platform callback failed: ") + e.what());
        }
    }
    ForEachComponent([&](SceneComponent* c) {
        if (c->m_created && c->m_enabled && c->Object().ActiveInHierarchy())
            Guard(c, "OnPlatformEvents", [&] { c->OnPlatformEvents(); });
    });
    // After the platform events, so that a press an overlay took is not latched for the steps.
    StepInput::FrameLatched();

    // 2. starts
    RunStarts();

    // 3. fixed steps
    m_accumulator += Time::s_delta;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over to the next. The
    // epsilon lets a sum that rounding left just below a full step still count as one.
    while (m_accumulator + kTimeEpsilon >= Time::s_fixedDelta) {
        // Kept for the whole step, because a hook may change the fixed delta and the same amount
        // must be subtracted below.
        float step = Time::s_fixedDelta;
        // While this is set, Time::DeltaTime gives the fixed delta, so code shared by both kinds
        // of hook gets the right value.
        Time::s_inFixedStep = true;
        StepInput::BeginStep();
        ForEachComponent([&](SceneComponent* c) {
            if (c->m_started && c->m_enabled && c->Object().ActiveInHierarchy())
                Guard(c, "OnFixedStep", [&] { c->OnFixedStep(); });
        });
        if (m_physics) {
            // Bodies move after the OnFixedStep hooks, so forces or positions set there count in
            // the same step; contacts follow once the move is done.
            m_physics->Step(step);
            m_physics->DeliverContacts();
        }
        Time::s_inFixedStep = false;
        StepInput::EndStep();
        m_accumulator -= step;
    }
    // A step taken thanks to the epsilon can leave a tiny negative rest.
    if (m_accumulator < 0) m_accumulator = 0;

    // 4. late starts, then frames
    RunStarts();
    ForEachComponent([&](SceneComponent* c) {
        if (c->m_started && c->m_enabled && c->Object().ActiveInHierarchy())
            Guard(c, "OnFrame", [&] { c->OnFrame(); });
    });

    // 5. scheduled calls and routine waits
    RunScheduled();

    // 6. animation and effects
    ForEachComponent([&](SceneComponent* c) {
        // Passes both the scaled and the real delta, so an effect can keep running while the time
        // scale is 0.
        if (c->m_created && c->m_enabled && c->Object().ActiveInHierarchy())
            Guard(c, "Advance", [&] { c->OnEngineAdvance(Time::s_delta, dt); });
    });

    // 7. end of frame
    ProcessRemovals();
    // The last walk over the components is done, so the lists can now be taken apart.
    m_inFrame = false;
    if (m_pendingLoad >= 0) {
        const SceneInfo* s = FindScene(m_pendingLoad);
        // Cleared before the load, so a LoadScene call from the new scene's hooks is kept for the
        // next frame.
        m_pendingLoad = -1;
        if (s) {
            SceneInfo copy = *s;
            UnloadScene();
            BuildScene(copy);
        }
    }
    CompactLists();
}

void Engine::SendAppPause(bool paused) {
    ForEachComponent([&](SceneComponent* c) {
        // Reaches disabled and inactive components too, as long as they were created.
        if (c->m_created) Guard(c, "OnAppPause", [&] { c->OnAppPause(paused); });
    });
}

void Engine::CollectDrawList(DrawList& list) const {
    list.Clear();
    if (Camera* cam = Camera::Main()) {
        Vec3 p = cam->Object().Position();
        list.view.center = {p.x, p.y};
        list.view.orthoSize = cam->orthographicSize;
        list.view.rotationDeg = cam->Object().EulerAngles().z;
        list.view.background = cam->backgroundColor;
    }
    // Walks the live list in hook order, so OnDraw must not attach components. Slots of removed
    // components can be null.
    for (SceneComponent* c : m_components) {
        if (!c || c->m_removed || !c->m_created || !c->m_enabled ||
            !c->Object().ActiveInHierarchy())
            continue;
        try {
            c->OnDraw(list);
        } catch (const std::exception& e) {
            Log::Error(std::string("Drawing ") + c->TypeName() + " failed: " + e.what());
        }
    }
}

void Engine::InstallPhysics(std::unique_ptr<PhysicsSystem> physics) {
    m_physics = std::move(physics);
}

}  // namespace ah
