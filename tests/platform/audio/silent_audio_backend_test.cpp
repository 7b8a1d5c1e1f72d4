/*
 * Drives SilentAudioBackend directly, without an engine, by passing seconds to Update and reading
 * back positions, counts and history. A source carries one held clip that loops and any number of
 * overlapping one-shots; pause and stop act on both, while mute leaves their time running. Calls
 * with unknown ids or unusable input are expected to leave other sources untouched. The last test
 * covers the process-wide backend that Audio() returns and SetAudioBackend replaces.
 */
#include "platform/audio/silent_audio_backend.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/log.h"

namespace ah {
namespace {

AudioClip Clip(const char* name, double seconds) {
    AudioClip c;
    c.name = name;
    c.samples.assign(static_cast<size_t>(seconds * c.sampleRate), 100);
    return c;
}

// Each test gets its own fixture and so its own backend, with no sources and an empty history.
class SilentBackend : public ::testing::Test {
protected:
    SilentBackend() { Log::SetEcho(false); }
    SilentAudioBackend audio;
    AudioClip loop = Clip("Music", 2);
    AudioClip blip = Clip("CoinCollect", 0.25);
};

TEST_F(SilentBackend, OneShotsOverlapAndEachEndsAfterItsLength) {
    int fx = audio.CreateSource();
    audio.PlayOneShot(fx, blip, 1);
    audio.Update(0.1);
    audio.PlayOneShot(fx, blip, 0.5f);
    EXPECT_EQ(audio.ActiveOneShots(fx), 2);
    // The first shot has now sounded 0.1 + 0.14 = 0.24 s of its 0.25 s, the second 0.14 s.
    audio.Update(0.14);  // the first has 0.01 s left
    EXPECT_EQ(audio.ActiveOneShots(fx), 2);
    audio.Update(0.01);
    EXPECT_EQ(audio.ActiveOneShots(fx), 1);
    // The second shot stands at 0.15 s and ten steps bring it to 0.25 s. As 0.01 is not exact in
    // binary, the sum may fall a hair short, and the shot must still count as ended.
    for (int i = 0; i < 10; ++i) audio.Update(0.01);  // small steps add up exactly enough
    EXPECT_EQ(audio.ActiveOneShots(fx), 0);
    EXPECT_FALSE(audio.IsPlaying(fx));  // one-shots are not the loop

    auto history = audio.OneShotHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].clipName, "CoinCollect");
    EXPECT_FLOAT_EQ(history[0].volumeScale, 1);
    EXPECT_FLOAT_EQ(history[1].volumeScale, 0.5f);
    EXPECT_EQ(history[1].source, fx);
    audio.ClearOneShotHistory();
    EXPECT_TRUE(audio.OneShotHistory().empty());
}

TEST_F(SilentBackend, LoopPositionAdvancesAndWraps) {
    int music = audio.CreateSource();
    EXPECT_EQ(audio.CurrentClipName(music), "");
    audio.PlayLoop(music, loop);
    EXPECT_TRUE(audio.IsPlaying(music));
    EXPECT_EQ(audio.CurrentClipName(music), "Music");
    audio.Update(1.5);
    EXPECT_DOUBLE_EQ(audio.PlaybackPosition(music), 1.5);
    audio.Update(1.0);
    EXPECT_NEAR(audio.PlaybackPosition(music), 0.5, 1e-9);
    // 0.5 + 3.5 = 4.0 is two full lengths of the 2 s clip. Taking off one length would leave 2.0,
    // so the wrap has to remove whole multiples.
    audio.Update(3.5);  // more than a whole loop in one step
    EXPECT_NEAR(audio.PlaybackPosition(music), 0.0, 1e-9);
    EXPECT_TRUE(audio.IsPlaying(music));
    // Moves the position off zero, so that the restart below has something to reset.
    audio.Update(0.25);
    audio.Play(music);  // restarts the held clip
    EXPECT_EQ(audio.PlaybackPosition(music), 0);
    EXPECT_TRUE(audio.IsPlaying(music));
}

TEST_F(SilentBackend, PauseHoldsLoopAndOneShotsMuteKeepsTimeStopResets) {
    int s = audio.CreateSource();
    audio.PlayLoop(s, loop);
    audio.PlayOneShot(s, blip, 1);
    audio.Update(0.2);
    audio.Pause(s);
    EXPECT_TRUE(audio.IsPaused(s));
    EXPECT_FALSE(audio.IsPlaying(s));
    // Without the pause, 5 s would end the one-shot and wrap the loop. Both hold at 0.2 s, which
    // leaves the shot 0.05 s to sound after Unpause.
    audio.Update(5);
    EXPECT_DOUBLE_EQ(audio.PlaybackPosition(s), 0.2);
    EXPECT_EQ(audio.ActiveOneShots(s), 1);
    audio.Unpause(s);
    EXPECT_TRUE(audio.IsPlaying(s));
    audio.Update(0.05);
    EXPECT_EQ(audio.ActiveOneShots(s), 0);

    audio.SetMute(s, true);
    EXPECT_TRUE(audio.IsMuted(s));
    audio.PlayOneShot(s, blip, 0.3f);
    audio.Update(0.1);
    // Time went on while muted: 0.2 + 0.05 + 0.1 = 0.35.
    EXPECT_NEAR(audio.PlaybackPosition(s), 0.35, 1e-9);
    EXPECT_EQ(audio.ActiveOneShots(s), 1);
    EXPECT_TRUE(audio.OneShotHistory().back().muted);
    audio.SetMute(s, false);
    EXPECT_FALSE(audio.IsMuted(s));

    // The muted one-shot still has 0.15 s left here, so the count of zero below comes from Stop
    // and not from its natural end.
    audio.Stop(s);
    EXPECT_FALSE(audio.IsPlaying(s));
    EXPECT_EQ(audio.ActiveOneShots(s), 0);
    EXPECT_EQ(audio.PlaybackPosition(s), 0);
    EXPECT_EQ(audio.CurrentClipName(s), "Music");  // the clip stays assigned
    audio.Update(1);
    EXPECT_EQ(audio.PlaybackPosition(s), 0);
}

TEST_F(SilentBackend, SourcesAreIndependentAndBadIdsAreLoggedNotFatal) {
    int a = audio.CreateSource(), b = audio.CreateSource();
    EXPECT_NE(a, b);
    audio.PlayLoop(a, loop);
    // Pausing a source that holds no clip is allowed and must not hold back its neighbour.
    audio.Pause(b);
    audio.Update(0.5);
    EXPECT_DOUBLE_EQ(audio.PlaybackPosition(a), 0.5);
    EXPECT_FALSE(audio.IsPlaying(b));

    // Clears earlier messages so that the matches below come from the three calls that follow.
    Log::ClearCapture();
    audio.PlayOneShot(7, blip, 1);
    audio.PlayLoop(-1, loop);
    audio.Play(b);  // holds no clip
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "unknown source 7"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "unknown source -1"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "holds no clip"));
    // Queries on an unknown id answer as for an idle source, and the rejected one-shot leaves no
    // history record.
    EXPECT_FALSE(audio.IsPlaying(7));
    EXPECT_EQ(audio.ActiveOneShots(7), 0);
    EXPECT_TRUE(audio.OneShotHistory().empty());

    // An empty clip, a negative or a non-finite step change nothing and never divide by zero.
    AudioClip empty;
    audio.PlayLoop(b, empty);
    audio.PlayOneShot(b, empty, 1);
    audio.Update(-1);
    audio.Update(std::numeric_limits<double>::infinity());
    audio.Update(0.1);
    EXPECT_EQ(audio.PlaybackPosition(b), 0);
    EXPECT_EQ(audio.ActiveOneShots(b), 0);
    // Only the 0.1 s step counted: 0.5 + 0.1 = 0.6. Had the infinite step been added, the position
    // could never return to a finite value.
    EXPECT_DOUBLE_EQ(audio.PlaybackPosition(a), 0.6);
}

TEST(ProcessAudio, DefaultsToSilentAndResetsToSilent) {
    SetAudioBackend(nullptr);
    EXPECT_FALSE(Audio().HasDevice());
    int s = Audio().CreateSource();
    EXPECT_EQ(s, 0);
    SetAudioBackend(CreateAudioBackend(false));
    EXPECT_FALSE(Audio().HasDevice());
    // Two sources on one backend never share an id, so getting 0 again shows that the backend was
    // replaced.
    EXPECT_EQ(Audio().CreateSource(), 0);  // a fresh backend
    SetAudioBackend(nullptr);
}

}  // namespace
}  // namespace ah
