#pragma once
// The pointer as a fixed step sees it. A press is latched with its frame and consumed by the next
// fixed step, whichever frame runs it: a frame that runs no step passes its press on, and in a
// frame that runs two steps only the first sees it.
namespace ah {

class StepInput {
public:
    /// Inside a fixed step: a press went down since the previous step began. Outside a step:
    /// a press is waiting for the next one.
    static bool PointerDown() { return s_inStep ? s_stepDown : s_pending; }

    // Called by the engine.
    /// Step 1, after Input has latched this frame's states.
    static void FrameLatched();
    /// At the start of each fixed step.
    static void BeginStep();
    /// After each fixed step.
    static void EndStep() { s_inStep = false; }
    static void Reset();
    /// Forgets a press still waiting for a step: for a press that served as something else
    /// (the tap that starts a run).
    static void Drop() { s_pending = false; }

private:
    static inline bool s_pending = false;
    static inline bool s_stepDown = false;
    static inline bool s_inStep = false;
};

}  // namespace ah
