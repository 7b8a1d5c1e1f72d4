/*
 * Checks how settings are read from a TOML file and how the protocol key is found or made, using
 * real files in a temporary folder. The fixture makes a new folder for each test; Write fills the
 * settings file there, LoadSettings reads it, and the test compares the fields, the error text and
 * the captured log. LoadSettings takes a key only from the settings file, while ResolveProtocolKey
 * fills an empty one from protocol.key in the same folder and creates that file if it is missing.
 * The log capture is shared by the process, so it must be cleared before a test can claim that
 * something was not logged.
 */
#include "platform/settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/engine/log.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    // A null value removes the variable for the lifetime of the object, which is different from
    // setting it to an empty text.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied before the change, since setenv or unsetenv may invalidate the
        // pointer from getenv.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    // Empty when the variable did not exist, so the destructor can tell "remove it again" from
    // "set it back to an empty text".
    std::optional<std::string> m_old;
};

// Looks at messages of every level, unlike the calls that pass a LogLevel.
bool LogMentions(const std::string& text) {
    return Log::Contains(text);
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/ah_settings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // Only the path is set here. The file does not exist until a test calls Write, and the
        // missing-file test relies on that.
        m_config = (m_dir / "arcadehub.toml").string();
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // The default mode is 0600 because a settings file that holds a key is refused when its group
    // or others can read it. The mode is set after writing, as the umask decides what a new file
    // starts with.
    void Write(const std::string& text,
               fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) {
        std::ofstream(m_config, std::ios::trunc) << text;
        fs::permissions(m_config, mode);
    }
    static unsigned Mode(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(stat(p.c_str(), &st), 0);
        // The mask drops the file type and keeps the permission bits: a regular file with st_mode
        // 0100600 gives 0600.
        return st.st_mode & 07777;
    }

    fs::path m_dir;
    std::string m_config;
};

TEST_F(SettingsTest, MissingFileGivesWorkingDefaults) {
    Settings s;
    // A successful load starts from the defaults, so this old value must be gone afterwards even
    // though no file names a version.
    s.version = "stale";
    std::string error;
    ASSERT_TRUE(LoadSettings(m_config, s, error)) << error;
    EXPECT_EQ(s.gameServerUrl, "http://127.0.0.1:5000/");
    EXPECT_EQ(s.configUrl, "http://127.0.0.1:5000/v1/admin/public/Tandimo_Game");
    // Loading does not invent a key; it stays empty until ResolveProtocolKey is called.
    EXPECT_EQ(s.protocolKey, "");
    EXPECT_EQ(s.version, "1.0");
    EXPECT_EQ(s.appIdentifier, "com.arcadehub.games");
    EXPECT_EQ(s.serverListen, "127.0.0.1:5000");
    EXPECT_EQ(s.serverConfigDocument, (m_dir / "remote-config.json").string());
    EXPECT_FALSE(s.admobInterstitialId.empty());
    EXPECT_EQ(s.vidoraId.size(), 7u);
}

TEST_F(SettingsTest, FileOverridesDefaultsAndResolvesPathsBesideIt) {
    Write(R"(game_server_url = "https://games.example.com/api/"
config_url = "https://config.example.com/v1/admin/public/Tandimo_Game"
protocol_key = "0123456789ABCDEF"
version = "1.7"
app_identifier = "com.example.hub"
store_url = "https://store.example.com/details?id="
share_url = "https://share.example.com/"
colour = "blue"

[server]
listen = "0.0.0.0:8080"
config_document = "docs/../remote.json"
data_dir = "/var/lib/arcadehub"
workers = "8"

[ads]
facebook_interstitial_id = "fb1"
facebook_interstitial_id2 = "fb2"
facebook_rewarded_id = "fb3"
facebook_rewarded_cpm_id = "fb4"
admob_interstitial_id = "am"
vidora_id = "7654321"
airpush_app_id = "ap"
)");
    Settings s;
    std::string error;
    ASSERT_TRUE(LoadSettings(m_config, s, error)) << error;
    EXPECT_EQ(s.gameServerUrl, "https://games.example.com/api/");
    EXPECT_EQ(s.configUrl, "https://config.example.com/v1/admin/public/Tandimo_Game");
    EXPECT_EQ(s.protocolKey, "0123456789ABCDEF");
    EXPECT_EQ(s.version, "1.7");
    EXPECT_EQ(s.appIdentifier, "com.example.hub");
    EXPECT_EQ(s.storeUrl, "https://store.example.com/details?id=");
    EXPECT_EQ(s.shareUrl, "https://share.example.com/");
    EXPECT_EQ(s.serverListen, "0.0.0.0:8080");
    // The relative path is joined to the settings file's folder and then shortened:
    // docs/../remote.json becomes remote.json there, although no docs folder exists. The absolute
    // data_dir below is kept as written.
    EXPECT_EQ(s.serverConfigDocument, (m_dir / "remote.json").string());
    EXPECT_EQ(s.serverDataDir, "/var/lib/arcadehub");
    EXPECT_EQ(s.facebookInterstitialId, "fb1");
    EXPECT_EQ(s.facebookInterstitialId2, "fb2");
    EXPECT_EQ(s.facebookRewardedId, "fb3");
    EXPECT_EQ(s.facebookRewardedCpmId, "fb4");
    EXPECT_EQ(s.admobInterstitialId, "am");
    EXPECT_EQ(s.vidoraId, "7654321");
    EXPECT_EQ(s.airpushAppId, "ap");

    // Unknown names give a warning and do not fail the load. One inside a table is reported with
    // the table's name in front, as in server.workers.
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"colour\""));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"server.workers\""));
    EXPECT_FALSE(Log::Contains(LogLevel::Warning, "0123456789ABCDEF"));
    EXPECT_FALSE(LogMentions("0123456789ABCDEF"));
}

TEST_F(SettingsTest, BadFilesFailWithTheLineAndLeaveTheSettingsAlone) {
    struct Case {
        const char* text;
        const char* where;  // expected after the file name
        const char* says;
    };
    const Case cases[] = {
        {"version = \"1.0\"\ngame_server_url = \"http://x/\n", ":2:", "malformed"},
        {"version = \"1.0\"\n[server\nlisten = \"a:1\"\n", ":2:", "malformed"},
        {"\n\nversion = 1.0\n", ":3:", "version must be a text"},
        {"game_server_url = \"http://127.0.0.1:5000\"\n", ":1:", "ends with \"/\""},
        {"game_server_url = \"ftp://127.0.0.1:5000/\"\n", ":1:", "game_server_url must be an http"},
        {"config_url = \"file:///etc/passwd\"\n", ":1:", "config_url must be an http"},
        {"[server]\nlisten = \"5000\"\n", ":2:", "server.listen must be HOST:PORT"},
        {"[server]\nlisten = \"127.0.0.1:70000\"\n", ":2:", "server.listen"},
        {"server = \"127.0.0.1:5000\"\n", ":1:", "[server] must be a table"},
        {"[ads]\nvidora_id = 1234567\n", ":2:", "ads.vidora_id must be a text"},
        {"version = \"\"\n", ":1:", "version must not be empty"},
        {"[ads]\nfill_rate = 1.5\n", ":2:", "ads.fill_rate must be a number from 0 to 1"},
        {"[ads]\nvideo_seconds = \"15\"\n", ":2:", "ads.video_seconds must be a number"},
        {"[device]\ninternet = \"sometimes\"\n", ":2:", "device.internet must be"},
        {"[device]\npermission = \"yes\"\n", ":2:", "device.permission must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write(c.text);
        Settings s;
        // A marker that would be lost if a failing load wrote into the caller's settings before
        // the whole file was accepted.
        s.version = "untouched";
        std::string error;
        EXPECT_FALSE(LoadSettings(m_config, s, error));
        EXPECT_NE(error.find(m_config + c.where), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(s.version, "untouched");
    }
}

TEST_F(SettingsTest, SimulatedAdNetworksTakeWholeOrDecimalNumbers) {
    // TOML keeps whole and decimal numbers as different types, so load_seconds = 3 checks that a
    // whole number is taken where a fraction would also do.
    Write("[ads]\nfill_rate = 0.25\nload_seconds = 3\nvideo_seconds = 6.5\n"
          "no_fill_error = \"Ad was re-loaded too frequently\"\n");
    Settings s;
    std::string error;
    ASSERT_TRUE(LoadSettings(m_config, s, error)) << error;
    EXPECT_DOUBLE_EQ(s.adFillRate, 0.25);
    EXPECT_DOUBLE_EQ(s.adLoadSeconds, 3);
    EXPECT_DOUBLE_EQ(s.adVideoSeconds, 6.5);
    // This key is not in the file, so its default must survive although other keys of the same
    // table are set.
    EXPECT_DOUBLE_EQ(s.adSkipAfterSeconds, Settings{}.adSkipAfterSeconds);
    EXPECT_EQ(s.adNoFillError, "Ad was re-loaded too frequently");
}

TEST_F(SettingsTest, InvalidProtocolKeyErrorNeverShowsTheKey) {
    // A valid key is exactly 16 uppercase hexadecimal digits. These break that in turn: lower
    // case, 8 digits, 17 digits, and a final Z.
    const char* keys[] = {"0123456789abcdef", "DEADBEEF", "0123456789ABCDEFG", "0123456789ABCDEZ"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        // Each key gets an empty log, so a match can only come from the load that follows.
        Log::ClearCapture();
        Write(std::string("version = \"1.0\"\nprotocol_key = \"") + key + "\"\n");
        Settings s;
        std::string error;
        EXPECT_FALSE(LoadSettings(m_config, s, error));
        EXPECT_NE(error.find(m_config + ":2:"), std::string::npos) << error;
        EXPECT_NE(error.find("protocol_key"), std::string::npos) << error;
        EXPECT_EQ(error.find(key), std::string::npos) << error;
        EXPECT_FALSE(LogMentions(key));
        EXPECT_EQ(s.protocolKey, "");
    }
}

TEST_F(SettingsTest, KeyInAFileOthersCanReadIsRefusedWithoutShowingIt) {
    const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
    // Either bit alone is enough for a refusal: the two passes use modes 0604 and 0640.
    for (const fs::perms extra : {fs::perms::others_read, fs::perms::group_read}) {
        Write("protocol_key = \"FEDCBA9876543210\"\n", owner | extra);
        Settings s;
        std::string error;
        EXPECT_FALSE(LoadSettings(m_config, s, error));
        EXPECT_NE(error.find("chmod 600 " + m_config), std::string::npos) << error;
        EXPECT_EQ(error.find("FEDCBA9876543210"), std::string::npos) << error;
        EXPECT_FALSE(LogMentions("FEDCBA9876543210"));
        EXPECT_TRUE(s.protocolKey.empty());
    }
    // Without the key in it, the file may be shared as before.
    Write("version = \"1.2\"\n", owner | fs::perms::group_read | fs::perms::others_read);
    Settings s;
    std::string error;
    EXPECT_TRUE(LoadSettings(m_config, s, error)) << error;
}

TEST_F(SettingsTest, DefaultPathsFollowXdgThenHome) {
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
        ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(DefaultConfigPath(), "/xdg/config/arcadehub/arcadehub.toml");
        EXPECT_EQ(DefaultDataDir(), "/xdg/data/arcadehub");
        // The server's document sits in the configuration folder, not in the data folder.
        EXPECT_EQ(DefaultServerConfigDocument(), "/xdg/config/arcadehub/remote-config.json");
    }
    ScopedEnv home("HOME", "/home/player");
    // Unset, empty and relative values all fall back to HOME. The cast gives the list one element
    // type, since a bare nullptr would not match the string literals.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv config("XDG_CONFIG_HOME", unusable);
        ScopedEnv data("XDG_DATA_HOME", unusable);
        EXPECT_EQ(DefaultConfigPath(), "/home/player/.config/arcadehub/arcadehub.toml");
        EXPECT_EQ(DefaultDataDir(), "/home/player/.local/share/arcadehub");
    }
}

TEST_F(SettingsTest, MissingKeyIsGeneratedOnceOwnerOnlyAndNeverLogged) {
    // Neither folder exists yet, so resolving the key has to create both levels.
    const fs::path configDir = m_dir / "new" / "arcadehub";
    const std::string config = (configDir / "arcadehub.toml").string();
    Settings first;
    std::string error;
    ASSERT_TRUE(ResolveProtocolKey(first, config, error)) << error;

    ASSERT_EQ(first.protocolKey.size(), 16u);
    EXPECT_EQ(first.protocolKey.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    const fs::path keyFile = configDir / "protocol.key";
    EXPECT_EQ(Mode(keyFile), 0600u);
    EXPECT_EQ(Mode(configDir), 0700u);
    EXPECT_FALSE(LogMentions(first.protocolKey));
    for (const auto& e : fs::directory_iterator(configDir))
        EXPECT_EQ(e.path().filename(), "protocol.key") << "no temporary file is left behind";

    // The second call finds the file made by the first and must read it back instead of generating
    // another key.
    Settings second;
    ASSERT_TRUE(ResolveProtocolKey(second, config, error)) << error;
    EXPECT_EQ(second.protocolKey, first.protocolKey);

    // This settings path lies in another folder, which has no key file, so a separate random key
    // is made there.
    Settings elsewhere;
    ASSERT_TRUE(ResolveProtocolKey(elsewhere, (m_dir / "other.toml").string(), error)) << error;
    EXPECT_NE(elsewhere.protocolKey, first.protocolKey);

    // A key from the settings file wins and no file is touched.
    Settings given;
    given.protocolKey = "00112233445566AA";
    ASSERT_TRUE(ResolveProtocolKey(given, (m_dir / "x" / "a.toml").string(), error)) << error;
    EXPECT_EQ(given.protocolKey, "00112233445566AA");
    EXPECT_FALSE(fs::exists(m_dir / "x"));
}

TEST_F(SettingsTest, KeyFileOthersCanAccessOrThatIsMalformedIsRefused) {
    const fs::path keyFile = m_dir / "protocol.key";
    struct Case {
        const char* content;
        fs::perms mode;
        const char* says;
    };
    const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
    // The first two rows hold a valid key with a mode that is too open; the last two have the
    // right mode and bad content. An empty file is refused too, not treated as missing and filled
    // with a new key.
    const Case cases[] = {
        {"ABCDEF0123456789\n", owner | fs::perms::group_read, "chmod 600"},
        {"ABCDEF0123456789\n", owner | fs::perms::others_read, "chmod 600"},
        {"abcdef0123456789\n", owner, "16 uppercase hexadecimal"},
        {"", owner, "16 uppercase hexadecimal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::ofstream(keyFile, std::ios::trunc) << c.content;
        fs::permissions(keyFile, c.mode);
        Settings s;
        std::string error;
        EXPECT_FALSE(ResolveProtocolKey(s, m_config, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(keyFile.string()), std::string::npos) << error;
        // These ten digits occur in every non-empty content above, so one search covers all the
        // rows.
        EXPECT_EQ(error.find("0123456789"), std::string::npos) << error;
        EXPECT_EQ(s.protocolKey, "");
        // Only emptiness is compared: a file with content must still have some, and the empty one
        // must not have been filled.
        EXPECT_EQ(std::ifstream(keyFile).peek() == EOF, std::string(c.content).empty())
            << "a refused key file is left as it was";
    }

    // The old file has to go first, because a symbolic link cannot be created over an existing
    // name.
    fs::remove(keyFile);
    fs::create_symlink(m_dir / "target.key", keyFile);
    {
        // The target has a valid key and the right mode, which leaves the link itself as the only
        // reason to refuse.
        std::ofstream(m_dir / "target.key") << "ABCDEF0123456789\n";
        fs::permissions(m_dir / "target.key", owner);
    }
    Settings s;
    std::string error;
    EXPECT_FALSE(ResolveProtocolKey(s, m_config, error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
}

}  // namespace
}  // namespace ah
