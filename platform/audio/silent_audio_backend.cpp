/*
 * Hands one-shots to the timeline, which records and times them unheard.
 */
#include "platform/audio/silent_audio_backend.h"

namespace ah {

void SilentAudioBackend::PlayOneShot(int source, const AudioClip& clip, float volumeScale) {
    m_timeline.PlayOneShot(source, clip, volumeScale);
}

}  // namespace ah
