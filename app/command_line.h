#pragma once
// The arcadehub command line.
#include <optional>
#include <string>

namespace ah {

struct AppOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool verbose = false;  ///< the terminal shows every log line, not only warnings and errors
    std::string scene;     ///< a scene to open after the Hub has started
    std::optional<uint32_t> seed;
    std::string inputScript;
    std::string screenshot;  ///< written at the end of the run
    std::string dumpScene;   ///< written at the end of the run
    std::string dataDir;
    std::string configPath;
    std::string serverUrl;  ///< overrides the settings' game server
    int screenWidth = 0;    ///< 0: the default for the mode
    int screenHeight = 0;
    double duration = -1;  ///< headless without a script: seconds of play (default 1)
    /// Start the reference game server in-process when the default loopback one does not answer.
    bool embedServer = true;
    /// Outline every 2D collider over the picture (window and screenshots).
    bool showColliders = false;
};

/// Parses argv. On a bad option returns nullopt and fills `error` with a message for the user.
std::optional<AppOptions> ParseCommandLine(int argc, const char* const* argv, std::string& error);

/// The text --help prints.
std::string UsageText();

}  // namespace ah
