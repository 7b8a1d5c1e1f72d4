/*
 * Runs each synthesiser function and measures its samples for length, loudness, quiet ends and
 * repeatability, then checks how clips defer that work. A clip either holds its samples from the
 * start, as the synthesisers return it, or is deferred and runs its maker at the first Samples()
 * call. The library tests tie the two together by comparing a deferred clip with one synthesised
 * directly, which works only because the synthesisers are deterministic.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio/clip_library.h"

namespace ah {
namespace {

// Returns the largest distance from zero, or 0 for an empty clip. Widening to int first matters
// for -32768, whose absolute value of 32768 does not fit in 16 bits.
int Peak(const AudioClip& clip) {
    int peak = 0;
    for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(Synth, ClipsHaveTheirNamesPlausibleLengthsAndAreDeterministic) {
    struct Case {
        // A function pointer rather than a finished clip, so that the test can synthesise the same
        // sound twice and compare.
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
        // 32767 is the highest 16-bit sample, so a peak below it means that no sample has reached
        // the limit in either direction.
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
    // Stops the test on a failed synthesis, since front() and back() below need samples.
    ASSERT_GT(s.size(), 1000u);
    // Across the loop point the waveform moves no more than between neighbours inside the loop.
    int jump = std::abs(s.back() - s.front());
    EXPECT_LT(jump, 400);
    // No long silent gap: every tenth of a second carries sound.
    const size_t window = 4410;
    // A window is 4410 samples, 0.1 s at 44100 per second. A remainder shorter than a window at
    // the end is not measured.
    for (size_t start = 0; start + window <= s.size(); start += window) {
        int peak = 0;
        for (size_t i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        EXPECT_GT(peak, 1000) << "silent near " << static_cast<double>(start) / 44100 << " s";
    }
}

// With the default rate, 22050 / 44100 = 0.5 s. A rate of 0 must give length 0 instead of a
// division by zero.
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

namespace ah {
namespace {

// The library's clips know their length before synthesis, and their samples, when first asked
// for, are exactly what the synthesiser makes.
TEST(ClipLibrary, ClipsAreSynthesisedOnFirstUseOnceAndMatchTheSynthesiser) {
    struct Case {
        const char* name;
        AudioClip (*make)();
    };
    const Case cases[] = {
        {"button", &SynthButton}, {"Gameover", &SynthGameOver},
        {"CoinCollect", &SynthCoin}, {"BallCollision", &SynthBallCollision},
        {"Tap", &SynthTap}, {"Destroid", &SynthDestroyed}, {"Music", &SynthMusicLoop},
    };
    for (const Case& c : cases) {
        auto clip = ClipLibrary::Get(c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip, ClipLibrary::Get(c.name)) << "one shared clip per name";
        // Made directly and not through the library, so the shared clip stays unsynthesised for
        // the next check.
        const AudioClip eager = c.make();
        // This has to run before Samples() below. The clip is shared across the process, so an
        // earlier test that read its samples would make this fail.
        EXPECT_FALSE(clip->Synthesised()) << c.name << " was made before anyone needed it";
        EXPECT_DOUBLE_EQ(clip->Length(), eager.Length()) << c.name;
        EXPECT_EQ(clip->Samples(), eager.samples) << c.name;
        EXPECT_TRUE(clip->Synthesised());
        // Equal addresses show that later calls return the stored samples and do not build new
        // ones.
        EXPECT_EQ(&clip->Samples(), &clip->Samples()) << c.name << " is made once";
    }
}

TEST(ClipLibrary, ADeferredClipIsMadeOnceAcrossThreads) {
    // Atomic because the maker runs on a reader thread, and two runs at once must still be counted
    // as two.
    std::atomic<int> made{0};
    // The 100 given up front matches the 100 samples the maker fills in, so the announced length
    // stays true after synthesis.
    const AudioClip clip = AudioClip::Deferred("x", 100, [&] {
        ++made;
        AudioClip c;
        c.samples.assign(100, 7);
        return c;
    });
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] { EXPECT_EQ(clip.Samples().size(), 100u); });
    // All readers must be joined before the count is checked, or a late second run could be
    // missed.
    for (auto& t : readers) t.join();
    EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace ah
