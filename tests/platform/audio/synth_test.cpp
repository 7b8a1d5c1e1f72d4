#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace ah {
namespace {

int Peak(const AudioClip& clip) {
    int peak = 0;
    for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(Synth, ClipsHaveTheirNamesPlausibleLengthsAndAreDeterministic) {
    struct Case {
        AudioClip (*make)();
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {&SynthButton, "button", 0.05, 0.12},  {&SynthGameOver, "Gameover", 0.6, 1.0},
        {&SynthCoin, "CoinCollect", 0.2, 0.3}, {&SynthBallCollision, "BallCollision", 0.05, 0.3},
        {&SynthTap, "Tap", 0.03, 0.12},        {&SynthDestroyed, "Destroid", 0.3, 0.8},
        {&SynthMusicLoop, "Music", 8.0, 16.0},
    };
    for (const auto& c : cases) {
        AudioClip clip = c.make();
        EXPECT_EQ(clip.name, c.name);
        EXPECT_EQ(clip.sampleRate, 44100) << c.name;
        EXPECT_GE(clip.Length(), c.minSeconds) << c.name;
        EXPECT_LE(clip.Length(), c.maxSeconds) << c.name;
        EXPECT_GT(Peak(clip), 3000) << c.name << " is all but silent";
        EXPECT_LT(Peak(clip), 32767) << c.name << " clips";
        // Every clip starts and ends on silence, so it never clicks.
        EXPECT_LT(std::abs(clip.samples.front()), 200) << c.name;
        EXPECT_LT(std::abs(clip.samples.back()), 200) << c.name;
        EXPECT_EQ(c.make().samples, clip.samples) << c.name << " differs between calls";
    }
}

TEST(Synth, MusicLoopJoinsSeamlesslyAndKeepsPlayingThroughout) {
    AudioClip music = SynthMusicLoop();
    const auto& s = music.samples;
    ASSERT_GT(s.size(), 1000u);
    // Across the loop point the waveform moves no more than between neighbours inside the loop.
    int jump = std::abs(s.back() - s.front());
    EXPECT_LT(jump, 400);
    // No long silent gap: every tenth of a second carries sound.
    const size_t window = 4410;
    for (size_t start = 0; start + window <= s.size(); start += window) {
        int peak = 0;
        for (size_t i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        EXPECT_GT(peak, 1000) << "silent near " << static_cast<double>(start) / 44100 << " s";
    }
}

TEST(AudioClipLength, FollowsSampleCountAndRate) {
    AudioClip clip;
    EXPECT_EQ(clip.Length(), 0);
    clip.samples.resize(22050);
    EXPECT_DOUBLE_EQ(clip.Length(), 0.5);
    clip.sampleRate = 0;
    EXPECT_EQ(clip.Length(), 0);
}

}  // namespace
}  // namespace ah
