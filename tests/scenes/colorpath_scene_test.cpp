// Color Path played headless through the whole application.
#include <gtest/gtest.h>

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "games/colorpath/PathCreater.h"
#include "games/colorpath/PlayerMain.h"
#include "tests/support/colorpath_pilot.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// An automatic pilot plays ColorPath with a fixed seed, and the run passes if the game is still in
// Play when the pilot returns. The printed counts are there to be read; nothing is asserted about
// them.
TEST(ColorPathPlay, APilotRunsTheTrack) {
    Harness h(Harness::Options{.scene = "ColorPath", .seed = 1});
    ColorPathPilot pilot(h);
    pilot.Play(60);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    printf("corners %d jumps %d coins %d objects %zu made %d\n", pilot.Corners(), pilot.Jumps(),
           Actionmanagment::gm_c, h.engine().ObjectCount(), PathCreater::instance->PiecesMade());
}

}  // namespace
}  // namespace ah::test
