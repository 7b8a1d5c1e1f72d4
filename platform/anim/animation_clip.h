#pragma once
// Keyframed clips that an Animator plays: tracks of one property each, on the animator's own
// object or on a child found by path, plus named method calls at fixed times.
#include <string>
#include <vector>

namespace ah {

/// The property a track drives. Rotation tracks drive local Euler angles in degrees; colour
/// tracks drive the first Tintable component of the target; Active reads values >= 0.5 as on.
enum class TrackProperty {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    ColorR,
    ColorG,
    ColorB,
    Alpha,
    Active
};

/// One key: seconds from the start of the clip, and the value there.
struct Keyframe {
    float time;
    float value;
};

struct AnimationTrack {
    /// Child path from the animator's object ("a/b" allowed); "" is the animator's own object.
    std::string path;
    TrackProperty property;
    /// Sorted by time when the clip is added to an animator.
    std::vector<Keyframe> keys;

    /// Linear between keys; the first value before the first key, the last after the last.
    /// An empty track reads 0.
    float Evaluate(float time) const;
};

/// At `time` seconds, `method` is invoked on every component of the animator's object that
/// lists it.
struct AnimationEvent {
    float time;
    std::string method;
};

struct AnimationClip {
    std::string name;
    /// Seconds of one pass. A clip of length 0 shows its first frame and fires its events once.
    float length = 1;
    /// Loop back to the start at the end, or hold the last frame.
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

}  // namespace ah
