#pragma once
// Plays keyframed clips on its object and the object's children. States are named clips;
// bool and trigger parameters drive transitions between them. The animator advances in step 6 of
// the frame; a disabled animator (or one on an inactive object) stops where it is.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/engine/scene_component.h"

namespace ah {

class Animator : public SceneComponent {
    AH_COMPONENT(Animator)
public:
    /// Adds the state `name`, or replaces its clip. Keys and events are sorted by time here.
    void AddState(const std::string& name, AnimationClip clip);
    bool HasState(std::string_view name) const;
    /// Played when the animator is created, or as soon as a state of that name exists.
    std::string defaultState;

    struct Transition {
        /// "" = from any state (never to the state already playing).
        std::string from;
        std::string to;
        std::string parameter;
        /// For a bool parameter: the value that moves on.
        bool value = true;
        /// A trigger parameter moves on when set and is consumed by the move.
        bool isTrigger = false;
    };
    /// Transitions are checked at every advance: any-state ones first, then those of the current
    /// state, each group in the order added; the first that holds is taken.
    void AddTransition(Transition transition);

    /// Starts `state` from time 0 and shows its first frame at once (when the animator runs). An
    /// unknown state logs a warning and changes nothing.
    void Play(std::string_view state);
    /// Parameters need no declaration: an unset bool reads false.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// Stays set until a transition consumes it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    /// "" before any state has played.
    const std::string& CurrentState() const { return m_current; }
    /// Completed passes plus the fraction of the current one (so a looping clip goes past 1; a
    /// holding clip stops at 1).
    float NormalizedTime() const;
    /// Seconds into the current pass.
    float StateTime() const { return static_cast<float>(m_time); }
    /// Advance by real frame time, unaffected by the time scale.
    bool useUnscaledTime = false;

    void OnCreated() override;
    void OnEngineAdvance(float scaledDt, float unscaledDt) override;

private:
    struct Group {
        std::string path;
        std::vector<size_t> tracks;
    };
    // Shared and immutable, so a state replaced from inside an event cannot pull the clip out
    // from under a running advance.
    struct Compiled {
        AnimationClip clip;
        std::vector<Group> groups;
    };

    void Advance(double dt);
    void PlayDefault();
    bool TakeTransition();
    bool CanRun() const;
    void ApplyPose(const Compiled& state, float time);
    void ApplyGroup(const Compiled& state, const Group& group, float time);
    /// Fires the events in (from, to], or [from, to] at the start of a pass. False when an event
    /// changed the state or stopped the animator.
    bool FireEvents(const AnimationClip& clip, double from, double to, bool inclusive);
    void WarnOnce(const std::string& key, const std::string& text);
    std::string Describe() const;

    std::map<std::string, std::shared_ptr<const Compiled>, std::less<>> m_states;
    struct TransitionEntry {
        Transition transition;
        bool warned = false;
    };
    std::vector<TransitionEntry> m_transitions;
    std::map<std::string, bool, std::less<>> m_bools;
    std::set<std::string, std::less<>> m_triggers;
    std::set<std::string, std::less<>> m_warned;
    std::string m_current;
    double m_time = 0;
    long m_passes = 0;
    bool m_passStart = true;  // events at the very start of the pass are still due
    uint64_t m_playCount = 0;
};

}  // namespace ah
