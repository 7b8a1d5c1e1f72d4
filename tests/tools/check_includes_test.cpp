// The layer check run by tools/test.sh: it passes on this tree and fails on each kind of wrong-way
// include, naming the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(ARCADEHUB_SOURCE_DIR) + "/tools/check-includes.sh";

// Runs the check on `root`; returns its exit status and fills `output` with what it printed.
int RunCheck(const std::string& root, std::string& output) {
    // The quotes keep a path with spaces in one piece, and joining the error stream lets the tests
    // find a message on either stream.
    std::string command = "'" + kScript + "' '" + root + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pclose(pipe);
    // pclose gives a wait status, not the exit code, so it is unpacked here. A script ended by a
    // signal yields -1, which neither test takes for an expected result.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // script reads it.
    std::ofstream(file) << text;
}

TEST(IncludeCheckTest, TheSourceTreeKeepsItsLayers) {
    std::string output;
    EXPECT_EQ(RunCheck(ARCADEHUB_SOURCE_DIR, output), 0) << output;
}

TEST(IncludeCheckTest, EachWrongWayIncludeFailsAndNamesTheFile) {
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    // Allowed includes stand beside forbidden ones so that a check rejecting everything fails too:
    // gameserver/main.cpp may include platform/settings/settings.h but not app/hub_app.h.
    const Case cases[] = {
        {"platform/engine/engine.cpp", "games/ballhit/Dimand.h", false},
        {"platform/ui/button.cpp", "scenes/scenes.h", false},
        {"platform/store/preference_store.cpp", "platform/engine/engine.h", false},
        {"platform/settings/settings.cpp", "platform/engine/log.h", true},
        {"games/twocars/TwoCar_GameManager.cpp", "games/avoidbox/MoveDowun.h", false},
        {"games/twocars/TwoCar_GameManager.cpp", "games/twocars/TwoCar_CarManager.h", true},
        {"games/twocars/TwoCar_GameManager.cpp", "core/MoveDowun.h", true},
        {"games/ballhit/Dimand.cpp", "app/hub_app.h", false},
        {"core/TempData.cpp", "games/avoidbox/MoveBg.h", false},
        {"screens/UiManager.cpp", "scenes/hub_games.h", false},
        {"gameserver/main.cpp", "app/hub_app.h", false},
        {"gameserver/ledger.cpp", "platform/engine/engine.h", false},
        {"gameserver/main.cpp", "platform/settings/settings.h", true},
        {"gameserver/ledger.cpp", "platform/time/date_time.h", true},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's forbidden include from failing the next.
        // Only the including file is written, so the verdict has to come from the paths, without
        // the included header existing.
        ah::test::TempDir dir;
        // The tested include sits on the third line, after <string> and a blank one, which is the
        // 3 expected in the message below.
        Write(fs::path(dir.path()) / c.file,
              "#include <string>\n\n#include \"" + std::string(c.include) + "\"\n");
        std::string output;
        int status = RunCheck(dir.path(), output);
        if (c.allowed) {
            EXPECT_EQ(status, 0) << c.file << " -> " << c.include << ": " << output;
        } else {
            // Exactly 1, so that a script the shell could not start (127) does not pass for a
            // detected violation.
            EXPECT_EQ(status, 1) << c.file << " -> " << c.include;
            EXPECT_NE(output.find(std::string(c.file) + ":3: includes \"" + c.include + "\""),
                      std::string::npos)
                << output;
        }
    }
}

}  // namespace
