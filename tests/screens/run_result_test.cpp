// The run-over panel tells the player what the run earned and how it compares with their best.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "games/dipdop/DipDop_GameManager.h"
#include "games/passtheline/PassTheLine_GameManager.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"
#include "screens/RunResult.h"
#include "tests/support/avoidbox_pilot.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// Works on inactive panels as well as shown ones as long as the object exists, since it reads the
// component's text and not the screen.
std::string TextOf(Harness& h, const std::string& name) {
    return h.Object(name)->GetComponent<Text>()->text;
}

TEST(RunResultPanel, ShowsTheRunsCoinsAndKeepsTheBestScore) {
    // The fixed seed belongs to a run that is played for real, and the expected texts are built
    // from what the run earned.
    Harness h(Harness::Options{.scene = "AvoidBox", .seed = 1, .realServer = true});
    AvoidBoxPilot(h).PlayRun(12);
    const int first = Actionmanagment::gm_c;
    // More than one coin is needed for the plural text, and it leaves room for a poorer second
    // run.
    ASSERT_GT(first, 1);
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveSelf(); }, 30));
    EXPECT_EQ(TextOf(h, "RunCoinsEarnedText"), "+" + std::to_string(first) + " coins");
    // With no earlier best, the first run's score is its own best.
    EXPECT_EQ(TextOf(h, "RunScoreText"),
              "Score " + std::to_string(first) + "   Best " + std::to_string(first));
    EXPECT_EQ(PreferenceStore::GetInt(RunResult::BestKey("AvoidBox")), first);

    // A poorer run keeps the best.
    ASSERT_TRUE(h.TapUi("NextRunButton"));
    // The next run has to reach its Start mode before the pilot can take over.
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Start; }, 10));
    h.RunFor(0.5);
    AvoidBoxPilot(h).PlayRun(0);
    const int second = Actionmanagment::gm_c;
    ASSERT_LT(second, first);
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveSelf(); }, 30));
    // The score follows the new run while the best stays at the first one.
    EXPECT_EQ(TextOf(h, "RunScoreText"),
              "Score " + std::to_string(second) + "   Best " + std::to_string(first));
    EXPECT_EQ(RunResult::Best("AvoidBox"), first);

    // And it is still there after a restart.
    const std::string dir = std::filesystem::path(PreferenceStore::Path()).parent_path();
    // Closing and reopening the store shows that the best was written to disk and not just held in
    // memory. The folder is read beforehand, while the store is still open.
    PreferenceStore::Close();
    ASSERT_TRUE(PreferenceStore::Open(dir));
    EXPECT_EQ(RunResult::Best("AvoidBox"), first);
}

TEST(RunResultPanel, AGameWithAScoreShowsItAndOneCoinReadsSingular) {
    Harness h(Harness::Options{.scene = "AvoidBox"});
    auto* result = h.Object("Over_Panel")->GetComponent<RunResult>();
    ASSERT_TRUE(result);
    // Once Score is set it replaces the coins as the run's score; without it the panel ranks the
    // run by coins, as in the test above.
    result->Score = [] { return 42; };
    Actionmanagment::gm_c = 1;
    // The panel fills its texts when it is shown, so score and coins must be set first.
    h.Object("Over_Panel")->SetActive(true);
    EXPECT_EQ(TextOf(h, "RunCoinsEarnedText"), "+1 coin");
    EXPECT_EQ(TextOf(h, "RunScoreText"), "Score 42   Best 42");
    EXPECT_EQ(RunResult::Best("AvoidBox"), 42);
}

TEST(RunResultPanel, GamesThatKeepAScoreRankTheRunByIt) {
    // The score is reached through a function because the game's manager exists only after the
    // Harness has loaded its scene.
    struct Case {
        const char* scene;
        std::function<int&()> score;
    };
    const Case cases[] = {
        {"DipDop", []() -> int& { return DipDop_GameManager::inst->ScoreCounter; }},
        {"PassTheLine", []() -> int& { return PassTheLine_GameManager::inst->ScoreCounter; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Harness h(Harness::Options{.scene = c.scene});
        // Score 7 and 2 coins differ so that the texts show which value went where. Score is not
        // set here, so the scene itself must have connected it.
        c.score() = 7;
        Actionmanagment::gm_c = 2;
        h.Object("Over_Panel")->SetActive(true);
        EXPECT_EQ(TextOf(h, "RunScoreText"), "Score 7   Best 7");
        EXPECT_EQ(TextOf(h, "RunCoinsEarnedText"), "+2 coins");
    }
}

}  // namespace
}  // namespace ah::test
