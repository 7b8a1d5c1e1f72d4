#pragma once
// The frame a run started on. The press that starts a run is a start only: whatever else reads
// the pointer that frame (steering, a push, a side change) asks here and lets it pass.
class RunStartFrame {
public:
    /// The run starts on this frame.
    void Mark();
    bool IsNow() const;

private:
    long m_frame = -1;
};
