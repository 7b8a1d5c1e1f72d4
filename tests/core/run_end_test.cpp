// Ending a run once, and the guarded ResumeGame subscription that game scenes use.
#include "core/ResumeSubscription.h"
#include "core/RunEnd.h"
#include "tests/core/program_fixture.h"

namespace {

class RunEndTest : public ProgramTest {};

TEST_F(RunEndTest, OnlyARunInPlayEndsAndTwoFatalTouchesReportOneGameOver) {
    UiManager* ui = nullptr;
    Load([&] {
        ui = BuildCanvas();
        BuildRunCoins();
    });
    Frames(1);
    for (GameMode mode : {GameMode::Start, GameMode::Pause, GameMode::Over}) {
        MainGameManager::gameMode = mode;
        EXPECT_FALSE(RunEnd::EndRun());
        EXPECT_EQ(MainGameManager::gameMode, mode);
    }
    EXPECT_FALSE(ui->RunOverReported());

    MainGameManager::gameMode = GameMode::Play;
    EXPECT_TRUE(RunEnd::EndRun(0.5));
    EXPECT_FALSE(RunEnd::EndRun(0.5));  // the second contact of the same step
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Over);
    RunFor(0.45);
    EXPECT_FALSE(ui->RunOverReported());
    RunFor(0.1);
    EXPECT_TRUE(ui->RunOverReported());
}

TEST_F(RunEndTest, ASceneWithoutCanvasStillEndsTheRun) {
    Load([] {});
    MainGameManager::gameMode = GameMode::Play;
    EXPECT_TRUE(RunEnd::EndRun());
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Over);
}

/// A game component that listens for a continued run while it lives.
class ResumeListener : public ah::SceneComponent {
    AH_COMPONENT(ResumeListener)
public:
    int resumed = 0;
    bool subscribed = false;
    void OnStarted() override {
        subscribed = m_resume.Subscribe([this] { ++resumed; });
    }
    void OnRemoved() override { m_resume.Unsubscribe(); }

private:
    ResumeSubscription m_resume;
};

TEST_F(RunEndTest, ResumeSubscriptionNeedsALiveManagerAndLeavesWithItsHolder) {
    // A game scene without the hub's manager: nothing is subscribed and start-up goes on.
    ResumeListener* orphan = nullptr;
    Load([&] { orphan = ah::CreateObject("Game")->AddComponent<ResumeListener>(); });
    Frames(1);
    EXPECT_FALSE(orphan->subscribed);

    MainGameManager* manager = nullptr;
    ResumeListener* listener = nullptr;
    Load(
        [&] {
            manager = ah::CreateObject("Manager")->AddComponent<MainGameManager>();
            listener = ah::CreateObject("Game")->AddComponent<ResumeListener>();
        },
        "WithManager", 2);
    Frames(1);
    ASSERT_TRUE(listener->subscribed);
    manager->ResumeGame.Raise();
    EXPECT_EQ(listener->resumed, 1);

    // A copy of the live object starts unsubscribed and subscribes on its own.
    ah::Engine::Get().Instantiate(listener->Object(), {});
    Frames(1);
    EXPECT_EQ(manager->ResumeGame.Count(), 2u);

    ah::Destroy(listener->ObjectPtr());
    Frames(1);
    EXPECT_EQ(manager->ResumeGame.Count(), 1u);
}

}  // namespace
