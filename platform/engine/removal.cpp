// Removal at the end of a frame: objects and components that came due, their hooks, and the
// compaction of the engine's lists.
#include <algorithm>
#include <functional>

#include "platform/engine/engine.h"
#include "platform/engine/engine_detail.h"
#include "platform/engine/time.h"

namespace ah {

// --- removal --------------------------------------------------------------------------------

void Engine::ProcessRemovals() {
    // Hooks of removed components may remove more; a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        // Set when a round removes something; a round that finds nothing ends the loop, and
        // whatever is still queued after eight rounds waits for the next call.
        bool any = false;
        std::vector<Ref<SceneComponent>> comps;
        // Taking the list away leaves an empty member for hooks to queue into while this loop
        // runs; the next round picks those up.
        comps.swap(m_componentDestroys);
        for (auto& c : comps)
            if (SceneComponent* raw = c.Get()) {
                RemoveComponentNow(raw);
                any = true;
            }
        const double now = Time::Now();
        std::vector<PendingDestroy> keep, ready;
        for (auto& d : m_destroys) {
            if (!d.obj) continue;
            (d.due <= now + kTimeEpsilon ? ready : keep).push_back(d);
        }
        // Requests not yet due go back before the hooks below run, so a request queued by a hook
        // joins the live list. An object queued twice, or along with its parent, is dead by its
        // second turn and Get() skips it.
        m_destroys = std::move(keep);
        for (auto& d : ready)
            if (SceneObject* o = d.obj.Get()) {
                RemoveNow(o);
                any = true;
            }
        if (!any) break;
    }
}

void Engine::RemoveComponentNow(SceneComponent* c) {
    if (c->m_removed) return;
    NotifyActive(c, false);
    Guard(c, "OnRemoved", [&] { c->OnRemoved(); });
    // Set after the hook, so GetComponent still finds the component while OnRemoved runs.
    c->m_removed = true;
    StopRoutines(c);
    CancelAllCalls(c);
    // Slots are nulled, not erased, so positions in the list stay put until CompactLists.
    for (auto& slot : m_components)
        if (slot == c) slot = nullptr;
    // Must precede the erase below, which destroys the component: IndexRemoved reads m_removed
    // through raw pointers.
    IndexRemoved();
    auto& list = c->Object().m_components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);
            break;
        }
}

void Engine::RemoveNow(SceneObject* obj) {
    if (!obj || !obj->IsAlive()) return;
    std::vector<SceneObject*> tree;
    std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
        tree.push_back(o);
        for (SceneObject* c : o->m_children) collect(c);
    };
    collect(obj);
    for (SceneObject* o : tree) o->m_removalPending = true;
    // Hooks may add components to these objects: walk snapshots, never the vectors themselves.
    auto componentsOf = [](SceneObject* o) {
        std::vector<SceneComponent*> out;
        for (auto& c : o->m_components) out.push_back(c.get());
        return out;
    };
    for (SceneObject* o : tree)
        for (SceneComponent* c : componentsOf(o)) NotifyActive(c, false);
    for (SceneObject* o : tree) {
        for (SceneComponent* raw : componentsOf(o)) {
            if (raw->m_removed) continue;
            if (raw->m_created) Guard(raw, "OnRemoved", [&] { raw->OnRemoved(); });
            raw->m_removed = true;
            StopRoutines(raw);
            CancelAllCalls(raw);
        }
        if (m_physics) m_physics->ObjectRemoved(*o);
    }
    // Only the root leaves its parent's list; links inside the tree stay as they are.
    if (obj->m_parent) {
        auto& siblings = obj->m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), obj), siblings.end());
        obj->m_parent = nullptr;
        obj->RefreshActiveInHierarchy();
    }
    // Anything attached during those hooks goes with the object, unhooked.
    for (SceneObject* o : tree)
        for (auto& c : o->m_components)
            if (!c->m_removed) {
                c->m_removed = true;
                StopRoutines(c.get());
                CancelAllCalls(c.get());
            }
    // Comes after StopRoutines and CancelAllCalls: those match owners through Ref::Get(), which
    // returns null for a dead component, so they would find nothing to stop.
    for (SceneObject* o : tree) {
        o->MarkDead();
        for (auto& c : o->m_components) c->MarkDead();
    }
    for (auto& slot : m_components)
        if (slot && slot->m_removed) slot = nullptr;
    IndexRemoved();
    m_listsDirty = true;
}

void Engine::IndexRemoved() {
    for (auto& [type, index] : m_typeIndex)
        std::erase_if(index.members, [](SceneComponent* c) { return c->m_removed; });
}

void Engine::CompactLists() {
    std::erase(m_components, nullptr);
    // Destroys the objects with the components they own; RemoveNow only marked them dead, so raw
    // pointers used around the hooks stayed valid until here.
    std::erase_if(m_objects, [](const std::unique_ptr<SceneObject>& o) { return !o->IsAlive(); });
    std::erase_if(m_calls, [](const std::unique_ptr<Call>& c) { return c->done; });
    // The predicate also frees the frames of finished routines, which RunScheduled leaves behind
    // when an owner has gone. A running routine keeps its entry because ResumeRoutine still uses
    // it.
    std::erase_if(m_routines, [](const std::unique_ptr<Routine>& r) {
        if (r->finished && r->handle && !r->running) {
            r->handle.destroy();
            r->handle = {};
        }
        return r->finished && !r->handle;
    });
    std::erase_if(m_destroys, [](const PendingDestroy& d) { return !d.obj; });
}

}  // namespace ah
