/*
 * Moves a clip's playhead, writes the sampled values to the target objects and then fires the
 * events the playhead passed. Advance takes a transition if one is due, works out the stretches of
 * clip time covered, applies the pose and fires events stretch by stretch. Poses and events can
 * run code that calls back into Play, so Play raises m_playCount, and Advance and FireEvents stop
 * when the count has moved.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/tintable.h"

namespace ah {
namespace {

// Shorter clips are treated as a single frame, so a looping clip cannot spin an advance.
constexpr double kMinLength = 1e-4;
// A long frame on a short loop fires events for this many passes at most; the rest are skipped.
constexpr long kMaxPassesPerAdvance = 100;

}  // namespace

// --- set-up ---------------------------------------------------------------------------------

void Animator::AddState(const std::string& name, AnimationClip clip) {
    // The sorts are stable, so keys or events with equal times keep the order given; Evaluate
    // relies on this when two keys form a step.
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    auto compiled = std::make_shared<Compiled>();
    for (AnimationTrack& track : clip.tracks)
        std::stable_sort(track.keys.begin(), track.keys.end(), byTime);
    std::stable_sort(clip.events.begin(), clip.events.end(), byTime);
    // Tracks are grouped by target path, so that ApplyGroup looks each child up once and writes
    // its transform once. Paths "a", "b", "a" give the groups a {0, 2} and b {1}.
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const std::string& path = clip.tracks[i].path;
        auto it = std::find_if(compiled->groups.begin(), compiled->groups.end(),
                               [&](const Group& g) { return g.path == path; });
        if (it == compiled->groups.end())
            compiled->groups.push_back({path, {i}});
        else
            it->tracks.push_back(i);
    }
    compiled->clip = std::move(clip);
    // Replacing the clip of the playing state leaves m_time alone, so the next advance carries on
    // from there in the new clip.
    m_states[name] = std::move(compiled);
    if (IsCreated() && m_current.empty() && name == defaultState) Play(name);
}

bool Animator::HasState(std::string_view name) const {
    return m_states.find(name) != m_states.end();
}

void Animator::AddTransition(Transition transition) {
    m_transitions.push_back({std::move(transition)});
}

// --- control --------------------------------------------------------------------------------

void Animator::Play(std::string_view state) {
    auto it = m_states.find(state);
    if (it == m_states.end()) {
        Log::Warning(Describe() + ": no state named \"" + std::string(state) + "\"");
        return;
    }
    m_current = it->first;
    m_time = 0;
    m_passes = 0;
    // Play fires no events itself; this flag leaves those at time 0 to the next advance.
    m_passStart = true;
    // Raised even when the same state restarts, which a comparison of state names would miss.
    ++m_playCount;
    // Keep a reference: showing the frame may run other components' hooks (Active tracks).
    std::shared_ptr<const Compiled> compiled = it->second;
    if (CanRun()) ApplyPose(*compiled, 0);
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = m_bools.find(name);
    if (it == m_bools.end())
        m_bools.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

void Animator::SetTrigger(std::string_view name) {
    m_triggers.emplace(name);
}

void Animator::ResetTrigger(std::string_view name) {
    auto it = m_triggers.find(name);
    if (it != m_triggers.end()) m_triggers.erase(it);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return m_triggers.find(name) != m_triggers.end();
}

float Animator::NormalizedTime() const {
    auto it = m_states.find(m_current);
    if (it == m_states.end()) return 0;
    double length = it->second->clip.length;
    if (length < kMinLength) return m_passStart ? 0.f : 1.f;
    // For example, 2 finished passes and 0.5 s into a 2 s clip read 2.25.
    return static_cast<float>(static_cast<double>(m_passes) + std::min(m_time, length) / length);
}

// --- hooks ----------------------------------------------------------------------------------

void Animator::OnCreated() {
    if (m_current.empty() && !defaultState.empty()) PlayDefault();
}

void Animator::OnEngineAdvance(float scaledDt, float unscaledDt) {
    Advance(useUnscaledTime ? unscaledDt : scaledDt);
}

void Animator::PlayDefault() {
    if (HasState(defaultState))
        Play(defaultState);
    else
        WarnOnce("default:" + defaultState,
                 Describe() + ": no state named \"" + defaultState + "\"");
}

bool Animator::CanRun() const {
    return ObjectPtr() && !IsRemoved() && Enabled() && Object().ActiveInHierarchy();
}

void Animator::Advance(double dt) {
    // Tried again while nothing plays, so a default state named or added late still starts.
    if (m_current.empty() && !defaultState.empty()) PlayDefault();
    TakeTransition();
    auto it = m_states.find(m_current);
    if (it == m_states.end()) return;
    std::shared_ptr<const Compiled> state = it->second;
    const AnimationClip& clip = state->clip;
    const double length = clip.length;
    const bool firstOfPass = m_passStart;
    // Cleared before the pose and events run, so that a Play made by one of them can set it again
    // for the next advance.
    m_passStart = false;
    // Read after the transition, so that its own Play does not count as an interruption. The new
    // state then receives the whole dt.
    const uint64_t playCount = m_playCount;

    if (length < kMinLength) {
        m_time = 0;
        ApplyPose(*state, 0);
        // The clip is a single frame, so unbounded limits make its events due whatever their
        // times.
        if (firstOfPass && m_playCount == playCount && CanRun())
            FireEvents(clip, -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity(), true);
        return;
    }

    struct Span {
        double from, to;
        bool inclusive;
    };
    // Example: a looping 1 s clip at 0.8 s with dt 1.5 starts with t = 2.3. The spans become (0.8,
    // 1], [0, 1] and [0, 0.3], m_passes grows by 2 and m_time ends at 0.3.
    std::vector<Span> spans;
    double from = m_time;
    bool inclusive = firstOfPass;
    double t = m_time + std::max(0.0, dt);
    if (!clip.loop) {
        // Once a holding clip has reached its end, later spans are (length, length], which contain
        // no event, so the last events do not repeat.
        t = std::min(t, length);
    } else {
        long wraps = 0;
        // Landing exactly on the end counts as a wrap: t becomes 0, and the next pass's events at
        // 0 fire in this same advance.
        while (t >= length && wraps < kMaxPassesPerAdvance) {
            spans.push_back({from, length, inclusive});
            from = 0;
            inclusive = true;
            t -= length;
            ++wraps;
        }
        // Passes over the limit are skipped in one step but still counted: t = 250 on a 1 s clip
        // leaves 150 after the loop, and m_passes grows by 250.
        if (t >= length) {
            double skipped = std::floor(t / length);
            t -= skipped * length;
            wraps += static_cast<long>(skipped);
        }
        m_passes += wraps;
    }
    spans.push_back({from, t, inclusive});
    // Stored before the pose and events, so that a Play made by one of them is not overwritten.
    m_time = t;

    ApplyPose(*state, static_cast<float>(t));
    // Showing the frame may have run hooks that replaced the state or stopped the animator.
    if (m_playCount != playCount || !CanRun()) return;
    for (const Span& span : spans)
        if (!FireEvents(clip, span.from, span.to, span.inclusive)) return;
}

bool Animator::TakeTransition() {
    for (int pass = 0; pass < 2; ++pass) {
        const bool anyState = pass == 0;
        for (TransitionEntry& entry : m_transitions) {
            const Transition& tr = entry.transition;
            if (tr.from.empty() != anyState) continue;
            // An any-state transition to the playing state is passed over; otherwise a bool that
            // stays true would restart the clip at every advance.
            if (anyState ? tr.to == m_current : tr.from != m_current) continue;
            bool holds =
                tr.isTrigger ? IsTriggerSet(tr.parameter) : GetBool(tr.parameter) == tr.value;
            if (!holds) continue;
            // The trigger stays set here, so a later transition in the list can still use it.
            if (!HasState(tr.to)) {
                if (!entry.warned)
                    Log::Warning(Describe() + ": transition to unknown state \"" + tr.to +
                                 "\" ignored");
                entry.warned = true;
                continue;
            }
            // Consumed before Play, whose pose may run hooks; a trigger set again by a hook is
            // then kept.
            if (tr.isTrigger) ResetTrigger(tr.parameter);
            Play(tr.to);
            return true;
        }
    }
    return false;
}

// --- frames and events ----------------------------------------------------------------------

void Animator::ApplyPose(const Compiled& state, float time) {
    for (const Group& group : state.groups) ApplyGroup(state, group, time);
}

void Animator::ApplyGroup(const Compiled& state, const Group& group, float time) {
    SceneObject* target = group.path.empty() ? &Object() : Object().FindChild(group.path);
    if (!target) {
        WarnOnce("path:" + group.path, Describe() + ": no child \"" + group.path + "\" to animate");
        return;
    }
    // Starting from the present values keeps the axes without a track: a clip with PositionX alone
    // leaves y and z as they are.
    Vec3 position = target->LocalPosition();
    Vec3 euler = target->LocalEulerAngles();
    Vec3 scale = target->LocalScale();
    bool movePosition = false, moveRotation = false, moveScale = false;
    std::optional<float> r, g, b, a, active;
    for (size_t index : group.tracks) {
        const AnimationTrack& track = state.clip.tracks[index];
        float v = track.Evaluate(time);
        // If two tracks of a group drive the same property, the later one in the clip wins.
        switch (track.property) {
            case TrackProperty::PositionX:
                position.x = v;
                movePosition = true;
                break;
            case TrackProperty::PositionY:
                position.y = v;
                movePosition = true;
                break;
            case TrackProperty::PositionZ:
                position.z = v;
                movePosition = true;
                break;
            case TrackProperty::RotationX:
                euler.x = v;
                moveRotation = true;
                break;
            case TrackProperty::RotationY:
                euler.y = v;
                moveRotation = true;
                break;
            case TrackProperty::RotationZ:
                euler.z = v;
                moveRotation = true;
                break;
            case TrackProperty::ScaleX:
                scale.x = v;
                moveScale = true;
                break;
            case TrackProperty::ScaleY:
                scale.y = v;
                moveScale = true;
                break;
            case TrackProperty::ScaleZ:
                scale.z = v;
                moveScale = true;
                break;
            case TrackProperty::ColorR:
                r = v;
                break;
            case TrackProperty::ColorG:
                g = v;
                break;
            case TrackProperty::ColorB:
                b = v;
                break;
            case TrackProperty::Alpha:
                a = v;
                break;
            case TrackProperty::Active:
                active = v;
                break;
        }
    }
    if (movePosition) target->SetLocalPosition(position);
    if (moveRotation) target->SetLocalEulerAngles(euler);
    if (moveScale) target->SetLocalScale(scale);
    if (r || g || b || a) {
        if (Tintable* tint = target->GetComponent<Tintable>()) {
            Color c = tint->TintColor();
            if (r) c.r = *r;
            if (g) c.g = *g;
            if (b) c.b = *b;
            if (a) c.a = *a;
            tint->SetTintColor(c);
        } else {
            WarnOnce("tint:" + group.path,
                     Describe() + ": \"" + target->Name() + "\" has no colour to animate");
        }
    }
    // Last, since switching an object runs its components' hooks.
    if (active) {
        bool on = *active >= 0.5f;
        if (target->ActiveSelf() != on) target->SetActive(on);
    }
}

bool Animator::FireEvents(const AnimationClip& clip, double from, double to, bool inclusive) {
    const uint64_t playCount = m_playCount;
    for (const AnimationEvent& event : clip.events) {
        double at = event.time;
        // At the start of a pass an event exactly at `from` is still due; otherwise the span that
        // ended there has already covered it.
        if (inclusive ? at < from : at <= from) continue;
        if (at > to) break;
        // Collected before the first call, so that a method that changes the component list does
        // not disturb the walk over it.
        std::vector<SceneComponent*> receivers;
        for (const auto& c : Object().Components())
            if (!c->IsRemoved() && c->HasMethod(event.method)) receivers.push_back(c.get());
        if (receivers.empty())
            WarnOnce("event:" + event.method,
                     Describe() + ": no component receives the event \"" + event.method + "\"");
        for (SceneComponent* receiver : receivers) {
            if (receiver->IsRemoved()) continue;
            try {
                receiver->InvokeMethod(event.method);
            } catch (const std::exception& e) {
                Log::Error("Animation event \"" + event.method + "\" of " + receiver->TypeName() +
                           " on \"" + Object().Name() + "\" failed: " + e.what());
            }
        }
        // Checked after all receivers of one event, so a Play by the first does not keep the
        // others from getting it.
        if (m_playCount != playCount || !CanRun()) return false;
    }
    return true;
}

void Animator::WarnOnce(const std::string& key, const std::string& text) {
    // The insertion succeeds once per key, and prefixes such as "path:" and "event:" keep equal
    // names of different kinds apart.
    if (m_warned.insert(key).second) Log::Warning(text);
}

std::string Animator::Describe() const {
    return "Animator on \"" + (ObjectPtr() ? Object().Name() : std::string("?")) + "\"";
}

}  // namespace ah
