/*
 * Carries a press from frame to step: FrameLatched only raises s_pending, and BeginStep moves it
 * into s_stepDown.
 */
#include "platform/engine/step_input.h"

#include "platform/engine/input.h"

namespace ah {

void StepInput::FrameLatched() {
    if (Input::PointerDown()) s_pending = true;
}

void StepInput::BeginStep() {
    s_stepDown = s_pending;
    s_pending = false;
    s_inStep = true;
}

void StepInput::Reset() {
    s_pending = s_stepDown = s_inStep = false;
}

}  // namespace ah
