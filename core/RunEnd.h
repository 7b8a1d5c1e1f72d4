#pragma once
// Ending a run, once. Every game's fatal touch goes through here: only a run in Play can end,
// so two fatal contacts in the same step report one game over (one sound, one upload).
#include "platform/engine/engine.h"

namespace RunEnd {

/// If the game is in Play: sets Over at once, then calls `Retry_Btn_Press` of the scene's
/// "Canvas" controller after `delay` seconds (scaled time; 0 calls it now). Returns whether the
/// run was ended by this call.
bool EndRun(double delay = 0);

}  // namespace RunEnd
