/*
 * Compares the marked frame with the current one, so the mark lapses by itself on the next frame.
 */
#include "core/RunStartFrame.h"

#include "platform/engine/time.h"

void RunStartFrame::Mark() {
    m_frame = ah::Time::FrameCount();
}

bool RunStartFrame::IsNow() const {
    return m_frame == ah::Time::FrameCount();
}
