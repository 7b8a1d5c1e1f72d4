#pragma once
// The program's sounds, synthesised when first needed (there are no sound files). Every call
// gives the same samples.
#include "platform/audio/audio_clip.h"

namespace ah {

/// "button": a short click, about 0.08 s.
AudioClip SynthButton();
/// "Gameover": a falling tone, about 0.8 s.
AudioClip SynthGameOver();
/// "CoinCollect": two rising blips, about 0.25 s.
AudioClip SynthCoin();
/// "BallCollision": a soft thud, about 0.15 s.
AudioClip SynthBallCollision();
/// "Tap": a light tick, about 0.06 s.
AudioClip SynthTap();
/// "Destroid": a noise burst, about 0.5 s.
AudioClip SynthDestroyed();
/// "Music": a chiptune loop of 9.6 s that joins seamlessly end to start.
AudioClip SynthMusicLoop();

}  // namespace ah
