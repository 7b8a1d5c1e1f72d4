#pragma once
// Build settings read from the TOML settings file that the hub and the reference server share.
// The defaults make a fresh install work against the embedded server on 127.0.0.1:5000.
#include <string>

namespace ah {

/// $XDG_CONFIG_HOME/arcadehub/arcadehub.toml, else ~/.config/arcadehub/arcadehub.toml.
std::string DefaultConfigPath();
/// $XDG_DATA_HOME/arcadehub, else ~/.local/share/arcadehub.
std::string DefaultDataDir();
/// remote-config.json beside the default settings file.
std::string DefaultServerConfigDocument();

struct Settings {
    std::string gameServerUrl = "http://127.0.0.1:5000/";
    std::string configUrl = "http://127.0.0.1:5000/v1/admin/public/Tandimo_Game";
    /// 16 uppercase hexadecimal characters; empty until ResolveProtocolKey. Never log it.
    std::string protocolKey;
    std::string version = "1.0";
    std::string appIdentifier = "com.arcadehub.games";
    /// The app store's details page; the application identifier is appended as the `id` value.
    std::string storeUrl = "https://play.google.com/store/apps/details?id=";
    /// The link that the share button posts.
    std::string shareUrl = "https://developers.facebook.com/";

    // Initial ad identifiers, replaced by the remote configuration once it arrives.
    std::string facebookInterstitialId = "IMG_16_9_APP_INSTALL#YOUR_PLACEMENT_ID";
    std::string facebookInterstitialId2 = "IMG_16_9_APP_INSTALL#YOUR_PLACEMENT_ID";
    std::string facebookRewardedId = "VID_HD_16_9_15S_APP_INSTALL#YOUR_PLACEMENT_ID";
    std::string facebookRewardedCpmId = "VID_HD_16_9_15S_APP_INSTALL#YOUR_PLACEMENT_ID";
    std::string admobInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    std::string vidoraId = "1234567";
    std::string airpushAppId = "123456";

    // How the simulated ad networks behave ([ads]): share of loads that fill, seconds per load,
    // per video, before a skip button, before a self-loading network retries; the no-fill text.
    double adFillRate = 1.0;
    double adLoadSeconds = 1.5;
    double adVideoSeconds = 15;
    double adSkipAfterSeconds = 5;
    double adRetrySeconds = 30;
    std::string adNoFillError = "No fill";
    // [device]: the simulated phone services.
    /// "auto" (the system's network state in a window; online headless), "online" or "offline".
    std::string deviceInternet = "auto";
    /// How permission requests are answered: "ask" (a dialog), "allow", "deny" or "never".
    std::string devicePermission = "ask";
    // The simulated social network's test account, offered by its sign-in dialog.
    std::string socialName = "Arcade Player";
    std::string socialUserId = "1000000000000001";

    /// HOST:PORT the reference server listens on.
    std::string serverListen = "127.0.0.1:5000";
    /// Absolute path of the server's configuration document.
    std::string serverConfigDocument = DefaultServerConfigDocument();
    /// Where the reference server keeps its data.
    std::string serverDataDir = DefaultDataDir();
};

/// Reads the settings file at `path` into `out`, starting from the defaults. A missing file
/// leaves the defaults and returns true. A malformed file, a value of the wrong type or an invalid
/// value returns false with `error` naming the file and line. Unknown keys are logged as warnings.
/// Relative paths in the file are resolved against the file's folder.
bool LoadSettings(const std::string& path, Settings& out, std::string& error);

/// Fills an empty `s.protocolKey` from `protocol.key` beside the settings file at `configPath`,
/// generating and storing a new random key (mode 0600) when that file is missing. A key file
/// that group or others may access is refused. The key never appears in `error` or the log.
bool ResolveProtocolKey(Settings& s, const std::string& configPath, std::string& error);

}  // namespace ah
