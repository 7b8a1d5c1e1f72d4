// The log file: written by the writer thread, bounded by size with rotation, and the terminal's
// echo threshold.
#include "platform/engine/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace ah {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a caller may poll for a file that does
// not exist yet.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The process id keeps test processes that run side by side out of each other's directory.
        // Anything left under the same name is deleted before the test starts.
        dir = fs::temp_directory_path() / ("ah-log-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "server.log";
    }
    void TearDown() override {
        // The log is shared by the whole process, so the file is closed before its directory is
        // removed and the next test starts without one.
        Log::OpenFile("");
        fs::remove_all(dir);
    }
    // The zero-padded number gives every line the same length for the numbers used here, so a byte
    // bound can be counted in lines. The digits start at offset 8, right after "request ".
    static std::string Line(int i) {
        char text[64];
        std::snprintf(text, sizeof text, "request %06d device=A1B2C3D4E5F6 -> 200", i);
        return text;
    }
    fs::path dir;
    fs::path path;
};

TEST_F(LogFileTest, LinesReachTheFileWithoutAFlush) {
    Log::OpenFile(path.string());
    Log::Info("first line");
    // Nothing here calls Flush, so the writer thread has to write the line unasked. The loop gives
    // it up to three seconds and stops as soon as the line is there.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (ReadFile(path).find("first line\n") == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFile(path), "first line\n");
    Log::Warning("then a warning");
    Log::OpenFile("");  // closing writes out what waits
    EXPECT_EQ(ReadFile(path), "first line\n[warning] then a warning\n");
}

TEST_F(LogFileTest, RotationKeepsTheNewestLinesWholeWithinTheBound) {
    // The extra byte is the newline that ends each line in the file.
    const size_t lineBytes = Line(0).size() + 1;
    for (const int files : {1, 3}) {
        SCOPED_TRACE(files);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The bound is exactly 20 lines a file, and the count includes the current one. With 3,
        // the files are server.log, server.log.1 and server.log.2, and a server.log.3 must not
        // appear.
        Log::OpenFile(path.string(), 20 * lineBytes, files);
        for (int i = 0; i < 500; ++i) {
            Log::Info(Line(i));
            if (i % 97 == 0) Log::Flush();  // rotation also crosses the writer's batches
        }
        Log::OpenFile("");

        EXPECT_FALSE(fs::exists(path.string() + "." + std::to_string(files)));
        std::string kept;  // oldest file first
        // Higher suffixes are older, so counting down to the file without a suffix joins the text
        // in the order it was written.
        for (int i = files - 1; i >= 0; --i) {
            const fs::path file = i == 0 ? path : fs::path(path.string() + "." + std::to_string(i));
            ASSERT_TRUE(fs::exists(file)) << file;
            EXPECT_LE(fs::file_size(file), 20 * lineBytes) << file;
            kept += ReadFile(file);
        }
        // What is kept is a run of whole lines that ends with the last one written.
        std::istringstream lines(kept);
        std::string line;
        int expected = -1;
        while (std::getline(lines, line)) {
            if (expected < 0) expected = std::stoi(line.substr(8));
            EXPECT_EQ(line, Line(expected++));
        }
        EXPECT_EQ(expected, 500);
        // Rotation must not throw away more than it has to: with 3 files, at least 40 lines
        // remain. With 1 file the lower bound is zero.
        EXPECT_GE(kept.size(), static_cast<size_t>(files - 1) * 20 * lineBytes);
    }
}

TEST_F(LogFileTest, TheEchoThresholdKeepsTheTerminalForWarnings) {
    std::ostringstream terminal;
    // The old buffer must be put back before `terminal` goes out of scope, or std::cerr would be
    // left pointing at a destroyed one.
    std::streambuf* saved = std::cerr.rdbuf(terminal.rdbuf());
    Log::SetEcho(true);
    Log::SetEchoLevel(LogLevel::Warning);
    Log::Info("login/ device=A1B2C3D4E5F6 -> 200");
    Log::Warning("disk almost full");
    Log::Error("database locked");
    // Plain lines are echoed again from here, without a prefix. It also keeps the raised threshold
    // from carrying over into later tests.
    Log::SetEchoLevel(LogLevel::Normal);
    Log::Info("verbose again");
    Log::SetEcho(false);
    std::cerr.rdbuf(saved);
    EXPECT_EQ(terminal.str(),
              "[warning] disk almost full\n[error] database locked\nverbose again\n");
    EXPECT_TRUE(Log::Contains("login/ device=A1B2C3D4E5F6 -> 200")) << "still captured";
}

TEST_F(LogFileTest, TheTerminalShowsColourMarkupAsPlainTextAndTheFileKeepsIt) {
    // An opening tag is dropped only if it is closed by '>' and its value has no space. A complete
    // closing tag is dropped even without a matching opening one: "<color=a b>" stays while the
    // "</color>" after it goes.
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"<color=orange>Game Data = {}</color>", "Game Data = {}"},
        {"<color=Green>a</color> and <color=#ff0000>b</color>", "a and b"},
        {"x < y, <b>bold</b> stays", "x < y, <b>bold</b> stays"},
        {"<color=red unclosed", "<color=red unclosed"},
        {"<color=a b>spaces are no colour</color>", "<color=a b>spaces are no colour"},
        {"</color", "</color"},
    };
    Log::OpenFile(path.string());
    for (const auto& c : cases) {
        std::ostringstream terminal;
        std::streambuf* saved = std::cerr.rdbuf(terminal.rdbuf());
        Log::SetEcho(true);
        Log::Warning(c.line);
        Log::SetEcho(false);
        std::cerr.rdbuf(saved);
        EXPECT_EQ(terminal.str(), std::string("[warning] ") + c.shown + "\n") << c.line;
        EXPECT_TRUE(Log::Contains(c.line)) << "captured verbatim";
    }
    // Closing writes out the lines still waiting, so the file can be read right after it.
    Log::OpenFile("");
    EXPECT_NE(ReadFile(path).find("[warning] <color=orange>Game Data = {}</color>\n"),
              std::string::npos);
}

}  // namespace
}  // namespace ah
