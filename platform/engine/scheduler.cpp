// The scheduler: calls by method name and routine waits, run in step 5 in the order they fall due.
#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/engine_detail.h"
#include "platform/engine/time.h"
#include "platform/net/http_client.h"

namespace ah {

// --- scheduled calls and routines -----------------------------------------------------------

void Engine::ScheduleCall(SceneComponent* c, std::string_view method, double delay, double every) {
    if (!c->HasMethod(method)) {
        Log::Error("Cannot schedule \"" + std::string(method) + "\": " + c->TypeName() +
                   " lists no such method");
        return;
    }
    auto call = std::make_unique<Call>();
    call->owner = c;
    call->method = std::string(method);
    // A negative delay counts as zero: at time 5, a delay of -2 is due at 5.
    call->due = Time::Now() + std::max(0.0, delay);
    call->every = every;
    call->sequence = ++m_callSequence;
    m_calls.push_back(std::move(call));
}

// Only marks the call: RunScheduled may hold a raw pointer to it, so the entry stays until
// CompactLists erases it.
void Engine::CancelCalls(SceneComponent* c, std::string_view method) {
    for (auto& call : m_calls)
        if (!call->done && call->owner.Get() == c && call->method == method) call->done = true;
}

void Engine::CancelAllCalls(SceneComponent* c) {
    for (auto& call : m_calls)
        if (!call->done && call->owner.Get() == c) call->done = true;
}

// A one-shot call is marked done before its method runs, so inside that method this is false
// unless it was scheduled again; a repeating call still counts.
bool Engine::HasCall(const SceneComponent* c, std::string_view method) const {
    for (auto& call : m_calls)
        if (!call->done && call->owner.Get() == c && call->method == method) return true;
    return false;
}

void Engine::StartRoutine(SceneComponent* c, StepRoutine routine) {
    // Ownership of the coroutine frame passes here, so a refused start has to destroy it.
    StepRoutine::Handle h = routine.Release();
    if (!h) return;
    if (c->m_removed || !c->Object().ActiveInHierarchy()) {
        // Like starting a routine on an inactive object: it never runs.
        Log::Warning(std::string("A routine of ") + c->TypeName() +
                     " was started on an inactive object");
        h.destroy();
        return;
    }
    auto r = std::make_unique<Routine>();
    r->owner = c;
    r->handle = h;
    r->sequence = ++m_callSequence;
    Routine& ref = *r;
    // Listed before its first run so that StopRoutines can find it from inside; the Routine sits
    // on the heap, so the reference survives growth of the list.
    m_routines.push_back(std::move(r));
    ResumeRoutine(ref);
}

void Engine::ResumeRoutine(Routine& r) {
    r.running = true;
    // Clears the previous wait. If the routine suspends on something that records no wait, the
    // kind stays None and the switch below treats it as NextFrame.
    r.handle.promise().wait = {};
    r.handle.resume();
    r.running = false;
    // Still readable after completion, because final_suspend keeps the frame until destroy().
    auto& promise = r.handle.promise();
    if (promise.error) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        SceneComponent* owner = r.owner.Get();
        Log::Error(std::string("A routine of ") +
                   (owner ? owner->TypeName() : "a removed component") +
                   " ended with an error: " + what);
        r.finished = true;
    } else if (r.handle.done()) {
        r.finished = true;
    }
    // Also true when the routine stopped itself during resume(); StopRoutines left the frame to be
    // destroyed here.
    if (r.finished) {
        r.handle.destroy();
        r.handle = {};
        return;
    }
    r.wait = promise.wait;
    r.sequence = ++m_callSequence;
    switch (r.wait.kind) {
        case RoutineWait::Kind::Seconds:
            r.due = Time::Now() + std::max(0.0, r.wait.seconds);
            break;
        case RoutineWait::Kind::Request:
            // The start of the wait serves as the sort key: begun at 3.0 and completed at 5.0, it
            // runs before a call due at 4.9.
            r.due = Time::Now();
            break;
        default:
            r.wait.kind = RoutineWait::Kind::NextFrame;
            r.frame = Time::FrameCount();
            r.due = Time::Now();
            break;
    }
}

void Engine::StopRoutines(SceneComponent* c) {
    for (auto& r : m_routines) {
        if (r->finished || r->owner.Get() != c) continue;
        r->finished = true;
        // A routine that stops itself (say, by deactivating its object) is destroyed once it has
        // suspended, never while it runs.
        if (!r->running && r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    }
}

size_t Engine::RoutineCount(const SceneComponent* c) const {
    size_t n = 0;
    for (auto& r : m_routines)
        if (!r->finished && r->owner.Get() == c) ++n;
    return n;
}

void Engine::RunScheduled() {
    struct Due {
        double when;
        uint64_t sequence;
        Call* call;
        Routine* routine;
    };
    const double now = Time::Now();
    const uint64_t horizon = m_callSequence;
    // Everything due is gathered before anything runs, so a call that one of these methods
    // schedules with delay 0 waits for the next pass.
    std::vector<Due> due;
    for (auto& call : m_calls)
        if (!call->done && call->sequence <= horizon && call->due <= now + kTimeEpsilon)
            due.push_back({call->due, call->sequence, call.get(), nullptr});
    for (auto& r : m_routines) {
        if (r->finished || r->sequence > horizon) continue;
        bool ready = false;
        switch (r->wait.kind) {
            case RoutineWait::Kind::Seconds:
                ready = r->due <= now + kTimeEpsilon;
                break;
            case RoutineWait::Kind::NextFrame:
                // A wait begun in frame 10 is ready from frame 11.
                ready = r->frame < Time::FrameCount();
                break;
            case RoutineWait::Kind::Request:
                // A null request counts as complete, so the routine is not left waiting forever.
                ready = !r->wait.request || r->wait.request->IsDone();
                break;
            default:
                ready = true;
        }
        if (ready) due.push_back({r->due, r->sequence, nullptr, r.get()});
    }
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.when != b.when ? a.when < b.when : a.sequence < b.sequence;
    });
    for (Due& d : due) {
        if (d.call) {
            Call& call = *d.call;
            SceneComponent* owner = call.owner.Get();
            // An earlier entry in this pass may have cancelled the call or removed its owner.
            if (call.done || !owner || owner->m_removed) {
                call.done = true;
                continue;
            }
            // Settled before the method runs, so it can cancel or reschedule itself. The next time
            // counts from the due time, not from now: due at 1.0, every 0.5 and run at 1.02 gives
            // 1.5. A call that fell behind catches up by one run per pass.
            if (call.every < 0)
                call.done = true;
            else
                call.due += std::max(call.every, 1e-6);
            std::string method = call.method;
            Guard(owner, method.c_str(), [&] { owner->InvokeMethod(method); });
        } else {
            Routine& r = *d.routine;
            if (r.finished || !r.handle) continue;
            SceneComponent* owner = r.owner.Get();
            if (!owner || owner->m_removed) {
                // The frame is not destroyed here; CompactLists does that for finished routines
                // that still hold a handle.
                r.finished = true;
                continue;
            }
            ResumeRoutine(r);
        }
    }
}

}  // namespace ah
