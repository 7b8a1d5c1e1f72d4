// The arcadehub command line and input scripts: what parses, and the messages for what doesn't.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/input_script.h"

namespace ah {
namespace {

// Puts the program name in front, as argv[0] has it, so tests list only the options. The list is
// taken by value, so the caller's own copy stays unchanged.
std::optional<AppOptions> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "arcadehub");
    return ParseCommandLine(static_cast<int>(args.size()), args.data(), error);
}

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    // Most options give their value as the next argument, while --screenshot uses the equals form,
    // so both spellings are covered in one parse. Flags such as --headless stand alone and must
    // not swallow what follows.
    auto o = Parse({"--headless",
                    "--verbose",
                    "--scene",
                    "AvoidBox",
                    "--seed",
                    "42",
                    "--input",
                    "s.txt",
                    "--screenshot=a.png",
                    "--dump-scene",
                    "d.json",
                    "--data-dir",
                    "dd",
                    "--config",
                    "c.toml",
                    "--screen",
                    "720x1280",
                    "--server",
                    "http://127.0.0.1:5001/",
                    "--duration",
                    "2.5",
                    "--show-colliders"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->verbose);
    EXPECT_EQ(o->scene, "AvoidBox");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->inputScript, "s.txt");
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->dumpScene, "d.json");
    EXPECT_EQ(o->dataDir, "dd");
    EXPECT_EQ(o->configPath, "c.toml");
    // One value fills two fields: 720x1280 becomes a width of 720 and a height of 1280.
    EXPECT_EQ(o->screenWidth, 720);
    EXPECT_EQ(o->screenHeight, 1280);
    EXPECT_EQ(o->serverUrl, "http://127.0.0.1:5001/");
    EXPECT_DOUBLE_EQ(o->duration, 2.5);
    EXPECT_TRUE(o->showColliders);
}

TEST(CommandLine, BadOptionsGetAClearMessage) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    for (const Case& c : std::vector<Case>{
             {{"--frobnicate"}, "unknown option"},
             {{"--seed"}, "--seed needs"},
             {{"--seed", "-1"}, "whole number"},
             {{"--seed", "12abc"}, "whole number"},
             {{"--screen", "wide"}, "WIDTHxHEIGHT"},
             {{"--screen", "0x100"}, "WIDTHxHEIGHT"},
             {{"--server", "ftp://x/"}, "http://"},
             {{"--server", "http://x"}, "ending with"},
             {{"--duration", "soon"}, "seconds"},
         }) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.args[0];
        // Only a telling part of each message is compared, so the rest of the wording can change
        // without breaking the test.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(InputScript, ParsesCommandsAndComments) {
    std::string error;
    // The text has twelve lines. One is only a comment and one is blank, which leaves the ten
    // commands counted below.
    auto script = ParseInputScript(
        "# a run\nwait 1.5\ntap 540 400   # the first tap\n\npress 1 2\nmove 3 4\nrelease\nback\n"
        "screenshot shot.png\ndump scene.json\ntype Ana 98   # the field's text\n"
        "tap TwoCarsButton  # by name\n",
        "play.txt", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->size(), 10u);
    EXPECT_EQ((*script)[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_DOUBLE_EQ((*script)[0].seconds, 1.5);
    EXPECT_EQ((*script)[1].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ((*script)[1].position, (Vec2{540, 400}));
    EXPECT_EQ((*script)[1].line, 3);
    EXPECT_EQ((*script)[6].path, "shot.png");
    EXPECT_EQ((*script)[7].kind, ScriptCommand::Kind::Dump);
    EXPECT_EQ((*script)[8].kind, ScriptCommand::Kind::Type);
    EXPECT_EQ((*script)[8].text, "Ana 98") << "the rest of the line, without the comment";
    // The same word `tap` gives two kinds of command: two numbers make a position, while a single
    // name makes a tap on that object.
    EXPECT_EQ((*script)[9].kind, ScriptCommand::Kind::TapObject);
    EXPECT_EQ((*script)[9].text, "TwoCarsButton");
}

TEST(InputScript, WaitTakesAsLongAsDurationAndNoLonger) {
    std::string error;
    // 86400 seconds is one day. The limit itself is accepted here and for --duration, and one
    // second more is refused by both.
    auto script = ParseInputScript("wait 86400\n", "s.txt", error);
    ASSERT_TRUE(script) << error;
    EXPECT_DOUBLE_EQ((*script)[0].seconds, 86400);
    EXPECT_TRUE(Parse({"--duration", "86400"}, error));
    EXPECT_FALSE(Parse({"--duration", "86401"}, error));
}

TEST(InputScript, ABadLineNamesTheFileAndLine) {
    // Several of these look valid at first. "nan" and "1e308" read as numbers but are not usable
    // times, "tap 1" is neither a position nor a name, and a name is accepted after tap but not
    // after press.
    for (const char* text :
         {"wait\n", "wait -1\n", "tap 1\n", "tap 1 2 3\n", "release now\n", "jump 1 2\n",
          "screenshot\n", "wait nan\n", "wait 86401\n", "wait 1e308\n", "type\n",
          "type   # nothing\n", "tap A B\n", "press Button\n"}) {
        std::string error;
        EXPECT_FALSE(ParseInputScript(std::string("wait 1\n") + text, "s.txt", error)) << text;
        // A match at position 0 means that the message begins with the file and line, with the
        // explanation after it.
        EXPECT_EQ(error.rfind("s.txt:2: ", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace ah
