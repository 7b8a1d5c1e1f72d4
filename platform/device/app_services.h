#pragma once
// Application services of the phone platform: version text, identifier, opening links, quitting,
// frame rate, screen sleep, screen size and internet reachability. Process-wide; the window build
// and tests set the values, the program reads them.
#include <string>
#include <string_view>
#include <vector>

namespace ah {

/// How the device reaches the internet, if at all.
enum class Reachability { NotReachable, ViaCarrier, ViaLocalAreaNetwork };

class AppServices {
public:
    /// Also reachable as AppServices::Reachability.
    using Reachability = ah::Reachability;

    /// The installed version as text (default "1.0").
    static void SetVersion(std::string_view version);
    static std::string Version();
    /// The application identifier used by the app store (default "com.arcadehub.games").
    static void SetIdentifier(std::string_view identifier);
    static std::string Identifier();
    /// The app store's details page, to which the identifier is appended as the `id` value
    /// (default "https://play.google.com/store/apps/details?id=").
    static void SetStoreUrl(std::string_view url);
    static std::string StoreUrl();

    /// Opens `url` in the browser. Only http:// and https:// addresses without spaces or control
    /// characters are accepted; anything else is refused with a warning and returns false. An
    /// accepted URL is recorded; the browser is started (without waiting) only after
    /// SetLaunchBrowser(true). Returns false when refused or when the browser cannot be started.
    static bool OpenURL(std::string_view url);
    /// Every accepted URL since the last Reset, oldest first.
    static std::vector<std::string> OpenedUrls();
    /// Whether OpenURL starts a browser (the window build) or only records (default false).
    static void SetLaunchBrowser(bool launch);
    /// The program that opens a URL, looked up on PATH (default "xdg-open").
    static void SetBrowserCommand(std::string_view command);

    /// Asks the application to end; the main loop reads QuitRequested.
    static void Quit();
    static bool QuitRequested();
    static void ClearQuit();

    /// Frames per second the main loop aims at (default 60). Values below 1 are refused.
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();

    /// Whether the screen must never dim or sleep (default false). Only recorded here; the
    /// window build applies it.
    static void SetScreenNeverSleeps(bool neverSleeps);
    static bool ScreenNeverSleeps();

    /// The screen size in pixels (default 1080 x 1920). Non-positive sizes are refused.
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();

    /// How the device reaches the internet: the override when one is set, else the system's
    /// network state (NetworkState::Read), read again at most once a second.
    static Reachability InternetReachability();
    /// Pins the answer (tests, the settings file, a headless run).
    static void SetInternetReachability(Reachability reachability);
    /// Back to reading the system's network state.
    static void ClearInternetReachabilityOverride();

    /// Restores every default and forgets the recorded URLs. For tests: the reachability is
    /// pinned to ViaLocalAreaNetwork, so a test never depends on the machine's network.
    static void Reset();
};

}  // namespace ah
