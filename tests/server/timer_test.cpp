// The server clock on virtual time.
#include "tests/server/server_fixture.h"

namespace {

class TimerTest : public ServerTest {
protected:
    void SetUp() override {
        Load([] { ah::CreateObject("Timer")->AddComponent<Timer>(); });
        engine.Frame(kFrame);
    }
    // Writes the static times directly, in place of a server answer. A clock already ticking is
    // not stopped by this; that takes a StartTimer.
    static void Set(const char* current, const char* target) {
        Timer::CurrantTime = Date(current);
        Timer::TargetTime = Date(target);
    }
};

TEST_F(TimerTest, TicksOneSecondPerSecondFromTheNextFrameAndPastTheTarget) {
    Set("3/1/2025 10:00:00 AM", "3/1/2025 10:00:05 AM");
    Timer::Inst->StartTimer();
    EXPECT_EQ(Timer::CurrantTime, Date("3/1/2025 10:00:00 AM")) << "no tick inside the call";
    engine.Frame(kFrame);
    EXPECT_EQ(Timer::CurrantTime, Date("3/1/2025 10:00:01 AM"));
    // The first tick came on the frame after the start, so the next is due 60 frames later: 30
    // frames change nothing, 60 give 10:00:02.
    Frames(30);
    EXPECT_EQ(Timer::CurrantTime, Date("3/1/2025 10:00:01 AM"));
    Frames(30);
    EXPECT_EQ(Timer::CurrantTime, Date("3/1/2025 10:00:02 AM"));
    // Eight seconds on from 10:00:02 is 10:00:10, five past the target.
    RunFor(8);
    EXPECT_EQ(Timer::CurrantTime, Date("3/1/2025 10:00:10 AM"))
        << "ticking goes on past the target";

    // The next start finds the target reached and stops the clock.
    Timer::Inst->StartTimer();
    RunFor(3);
    EXPECT_EQ(Timer::CurrantTime, Date("3/1/2025 10:00:10 AM"));
}

TEST_F(TimerTest, OnlyTheTimeOfDayComponentsDecideWhetherItTicks) {
    struct Case {
        const char* target;
        bool ticks;
    };
    const Case cases[] = {
        {"3/1/2025 9:59:59 AM", false},   // behind: negative components
        {"3/1/2025 10:00:00 AM", false},  // equal
        {"3/2/2025 12:00:00 PM", true},   // 1 day and 2 hours: the hours count
        {"3/2/2025 10:00:00 AM", false},  // exactly one day: reads as reached
        {"3/1/2025 10:01:00 AM", true},  {"3/1/2025 10:00:01 AM", true},
    };
    for (const Case& c : cases) {
        // Each case starts with whatever clock the one before left running: the exactly-one-day
        // case follows one that ticks, and its StartTimer must end that.
        Set("3/1/2025 10:00:00 AM", c.target);
        Timer::Inst->StartTimer();
        RunFor(2);
        EXPECT_EQ(Timer::CurrantTime > Date("3/1/2025 10:00:00 AM"), c.ticks) << c.target;
    }
}

TEST_F(TimerTest, StartingTwiceNeverTicksTwicePerSecond) {
    Set("3/1/2025 10:00:00 AM", "3/1/2025 11:00:00 AM");
    Timer::Inst->StartTimer();
    Timer::Inst->StartTimer();
    // The first frame ticks to 10:00:01; the restart half a second later ticks at once to 10:00:02
    // and replaces the old rhythm. Two clocks side by side would add 20 seconds, not 10, in the
    // run below.
    Frames(30);
    Timer::Inst->StartTimer();
    engine.Frame(kFrame);
    // Two ticks: the first start's, and the restart's immediate one.
    EXPECT_EQ(Timer::CurrantTime, Date("3/1/2025 10:00:02 AM"));
    RunFor(10);
    EXPECT_EQ(Timer::CurrantTime, Date("3/1/2025 10:00:12 AM"));
}

TEST_F(TimerTest, BeforeAnyAnswerBothTimesAreTheMinimumAndNothingTicks) {
    EXPECT_EQ(Timer::CurrantTime, ah::DateTime::MinValue());
    // Equal times differ by zero in each component, which counts as reached.
    EXPECT_EQ(Timer::TargetTime, Timer::CurrantTime);
    Timer::Inst->StartTimer();
    RunFor(2);
    EXPECT_EQ(Timer::CurrantTime, ah::DateTime::MinValue());
}

TEST_F(TimerTest, ASecondClockRemovesItselfAndTheFirstSurvivesSceneLoads) {
    Timer* first = Timer::Inst.Get();
    ASSERT_NE(first, nullptr);
    ah::CreateObject("Timer2")->AddComponent<Timer>();
    engine.Frame(kFrame);
    EXPECT_EQ(Timer::Inst.Get(), first);
    // The search covers inactive objects, so the second clock's object must be gone, not merely
    // switched off.
    EXPECT_EQ(engine.FindIncludingInactive("Timer2"), nullptr);

    // The new scene brings a Timer of its own; only the first may be left after its frame.
    Load([] { ah::CreateObject("Timer")->AddComponent<Timer>(); }, "Again", 2);
    engine.Frame(kFrame);
    EXPECT_EQ(Timer::Inst.Get(), first);
    EXPECT_EQ(engine.FindAllOfType<Timer>().size(), 1u);
}

}  // namespace
