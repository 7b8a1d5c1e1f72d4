/*
 * Exercises AppServices, a set of static settings plus a URL opener shared by the whole process,
 * and the Vibrator request list. The fixture resets AppServices around each of its tests, so
 * values set in one do not reach the next, and empties the log capture that the refusal checks
 * search. URL tests compare the return value, the logged warning and the list of opened URLs, and
 * one starts a real child process in place of a browser.
 */
#include "platform/device/app_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/device/vibrator.h"
#include "platform/engine/log.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

class AppServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        AppServices::Reset();
    }
    void TearDown() override { AppServices::Reset(); }
};

TEST_F(AppServicesTest, DefaultsSettersAndRefusals) {
    EXPECT_EQ(AppServices::Version(), "1.0");
    EXPECT_EQ(AppServices::Identifier(), "com.arcadehub.games");
    EXPECT_EQ(AppServices::TargetFrameRate(), 60);
    EXPECT_FALSE(AppServices::ScreenNeverSleeps());
    EXPECT_EQ(AppServices::ScreenWidth(), 1080);
    EXPECT_EQ(AppServices::ScreenHeight(), 1920);
    EXPECT_EQ(AppServices::InternetReachability(), Reachability::ViaLocalAreaNetwork);
    EXPECT_FALSE(AppServices::QuitRequested());

    AppServices::SetVersion("2.5");
    AppServices::SetIdentifier("com.example.hub");
    AppServices::SetTargetFrameRate(30);
    AppServices::SetScreenNeverSleeps(true);
    AppServices::SetScreenSize(720, 1280);
    AppServices::SetInternetReachability(AppServices::Reachability::NotReachable);
    AppServices::Quit();
    EXPECT_EQ(AppServices::Version(), "2.5");
    EXPECT_EQ(AppServices::Identifier(), "com.example.hub");
    EXPECT_EQ(AppServices::TargetFrameRate(), 30);
    EXPECT_TRUE(AppServices::ScreenNeverSleeps());
    EXPECT_EQ(AppServices::ScreenWidth(), 720);
    EXPECT_EQ(AppServices::ScreenHeight(), 1280);
    EXPECT_EQ(AppServices::InternetReachability(), Reachability::NotReachable);
    EXPECT_TRUE(AppServices::QuitRequested());
    AppServices::ClearQuit();
    EXPECT_FALSE(AppServices::QuitRequested());

    // A refused size is dropped as a pair: (0, 100) must not store the height 100 and (100, -1)
    // must not store the width 100, so 720 by 1280 stays.
    AppServices::SetTargetFrameRate(0);
    AppServices::SetScreenSize(0, 100);
    AppServices::SetScreenSize(100, -1);
    EXPECT_EQ(AppServices::TargetFrameRate(), 30);
    EXPECT_EQ(AppServices::ScreenWidth(), 720);
    EXPECT_EQ(AppServices::ScreenHeight(), 1280);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "SetScreenSize"));

    AppServices::Reset();
    EXPECT_EQ(AppServices::Version(), "1.0");
    EXPECT_EQ(AppServices::ScreenWidth(), 1080);
    EXPECT_EQ(AppServices::InternetReachability(), Reachability::ViaLocalAreaNetwork);
}

TEST_F(AppServicesTest, OpenURLRefusesAnythingButPlainWebAddresses) {
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "http://x y",
        "\"; rm -rf /",
        "",
        "http://",
        "https:///path-without-host",
        "ftp://example.com/",
        "https://example.com/\nX-Injected: 1",
        "https://example.com/\x7f",
        "-https://example.com/",
        " https://example.com/",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        // Emptied per URL, so the warning found below belongs to this entry.
        Log::ClearCapture();
        EXPECT_FALSE(AppServices::OpenURL(url));
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "OpenURL refused"));
    }
    EXPECT_TRUE(AppServices::OpenedUrls().empty());
    EXPECT_FALSE(Log::Contains("\n")) << "control characters are escaped in the log";

    EXPECT_TRUE(
        AppServices::OpenURL("https://play.google.com/store/apps/details?id=com.arcadehub.games"));
    EXPECT_TRUE(AppServices::OpenURL("HTTP://Example.com/a%20b#top"));
    // The scheme matches in capitals too, and the text is recorded unchanged: %20 stays encoded.
    EXPECT_EQ(AppServices::OpenedUrls(),
              (std::vector<std::string>{
                  "https://play.google.com/store/apps/details?id=com.arcadehub.games",
                  "HTTP://Example.com/a%20b#top"}));
}

TEST_F(AppServicesTest, BrowserGetsTheUrlAsOneArgumentWithoutAShell) {
    char pattern[] = "/tmp/ah_browser_XXXXXX";
    // mkdtemp overwrites the six X characters in place, so pattern must be a writable array and
    // holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path script = dir / "browser";
    const fs::path out = dir / "argv.txt";
    {
        std::ofstream s(script);
        // The script writes the argument count and first argument to a .tmp file, then renames it.
        // The final name therefore appears with its content complete, and the polling loop below
        // cannot read half a line.
        s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '"
          << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);

    AppServices::SetLaunchBrowser(true);
    AppServices::SetBrowserCommand(script.string());
    // A shell would expand ${IFS} to white space and run the substitution, creating the file
    // pwned. Passed as one plain argument, the text arrives unchanged.
    const std::string url =
        "https://example.com/?q=$(touch${IFS}" + (dir / "pwned").string() + ");`id`&a=1";
    EXPECT_TRUE(AppServices::OpenURL(url));

    // The browser may still be running when OpenURL returns, so the test polls for up to 500 x 10
    // ms, about 5 seconds.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string seen{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(seen, "1|" + url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    AppServices::SetBrowserCommand((dir / "no-such-browser").string());
    EXPECT_FALSE(AppServices::OpenURL("https://example.com/"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "no-such-browser"));
    EXPECT_EQ(AppServices::OpenedUrls().size(), 2u)
        << "accepted URLs are recorded even when no browser starts";

    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Runs without the fixture, so it clears the shared list itself. Requests keep call order, not
// size order.
TEST(VibratorTest, RecordsEveryRequestAndLogsNothing) {
    Log::SetEcho(false);
    Log::ClearCapture();
    Vibrator::Clear();
    Vibrator::Vibrate(10);
    Vibrator::Vibrate(200);
    Vibrator::Vibrate(100);
    EXPECT_EQ(Vibrator::Requests(), (std::vector<int64_t>{10, 200, 100}));
    EXPECT_TRUE(Log::Captured().empty());
    Vibrator::Clear();
    EXPECT_TRUE(Vibrator::Requests().empty());
}

}  // namespace
}  // namespace ah
