#pragma once
// The program's sound clips by name, shared by every caller; each is synthesised only when a
// backend first needs its samples.
#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace ah {

class ClipLibrary {
public:
    /// "button", "Gameover", "CoinCollect", "BallCollision", "Tap", "Destroid" or "Music".
    /// Every call for a name returns the same clip; an unknown name logs a warning and gives
    /// nullptr. Safe to call from any thread.
    static std::shared_ptr<const AudioClip> Get(std::string_view name);
};

}  // namespace ah
