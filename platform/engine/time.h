#pragma once
// Process-wide game time. Frame time is scaled by the time scale and capped at 1/3 s; inside
// fixed steps and contact hooks DeltaTime reads as the fixed step length.
namespace ah {

class Time {
public:
    /// Seconds of the current frame, scaled (the fixed step inside fixed-step hooks).
    static float DeltaTime();
    static float UnscaledDeltaTime() { return s_unscaledDelta; }
    static float FixedDeltaTime() { return s_fixedDelta; }
    /// Changeable at run time; takes effect at the next fixed step.
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale() { return s_timeScale; }
    static void SetTimeScale(float scale);
    /// Scaled seconds since the engine started.
    static double Now() { return s_time; }
    static double UnscaledNow() { return s_unscaledTime; }
    static long FrameCount() { return s_frameCount; }
    static bool InFixedStep() { return s_inFixedStep; }

    static constexpr float kDefaultFixedDelta = 0.02f;
    static constexpr float kMaxFrameDelta = 1.0f / 3.0f;
    /// Back to a fresh process's values (tests, a new engine).
    static void Reset();

private:
    friend class Engine;
    static inline float s_delta = 0;
    static inline float s_unscaledDelta = 0;
    static inline float s_fixedDelta = kDefaultFixedDelta;
    static inline float s_timeScale = 1;
    static inline double s_time = 0;
    static inline double s_unscaledTime = 0;
    static inline long s_frameCount = 0;
    static inline bool s_inFixedStep = false;
};

}  // namespace ah
