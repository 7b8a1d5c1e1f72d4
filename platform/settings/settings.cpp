/*
 * Reads the TOML settings file into a Settings value, and finds or creates the protocol key.
 * LoadSettings checks each entry against two tables that tie a key to a field and its rule, fills
 * a local copy and hands it over only when everything has passed. ResolveProtocolKey then prefers
 * a key from the settings, next the key file beside the settings file, and generates a new one
 * only if that file does not exist. Failures return false with a message in `error`, while an
 * unknown setting is only logged.
 */
#include "platform/settings/settings.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/store/private_files.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// Counted in hexadecimal characters, so a key is half as many random bytes: 8.
constexpr size_t kKeyLength = 16;

enum class Check { Any, NotEmpty, ServerUrl, Url, Key, Listen, Path, Internet, Permission };

// One text setting: where it stands in the file, the member it fills and the rule its value must
// pass.
struct Entry {
    std::string_view table;  // "" for the top level
    std::string_view key;
    std::string Settings::*field;
    Check check;
};

// A new text setting needs a member in Settings and a row here; a new table name must also be
// added to IsKnownTable, or the whole table is skipped as unknown.
const Entry kEntries[] = {
    {"", "game_server_url", &Settings::gameServerUrl, Check::ServerUrl},
    {"", "config_url", &Settings::configUrl, Check::Url},
    {"", "protocol_key", &Settings::protocolKey, Check::Key},
    {"", "version", &Settings::version, Check::NotEmpty},
    {"", "app_identifier", &Settings::appIdentifier, Check::NotEmpty},
    {"", "store_url", &Settings::storeUrl, Check::Url},
    {"", "share_url", &Settings::shareUrl, Check::Url},
    {"server", "listen", &Settings::serverListen, Check::Listen},
    {"server", "config_document", &Settings::serverConfigDocument, Check::Path},
    {"server", "data_dir", &Settings::serverDataDir, Check::Path},
    {"ads", "facebook_interstitial_id", &Settings::facebookInterstitialId, Check::Any},
    {"ads", "facebook_interstitial_id2", &Settings::facebookInterstitialId2, Check::Any},
    {"ads", "facebook_rewarded_id", &Settings::facebookRewardedId, Check::Any},
    {"ads", "facebook_rewarded_cpm_id", &Settings::facebookRewardedCpmId, Check::Any},
    {"ads", "admob_interstitial_id", &Settings::admobInterstitialId, Check::Any},
    {"ads", "vidora_id", &Settings::vidoraId, Check::Any},
    {"ads", "airpush_app_id", &Settings::airpushAppId, Check::Any},
    {"ads", "no_fill_error", &Settings::adNoFillError, Check::NotEmpty},
    {"device", "internet", &Settings::deviceInternet, Check::Internet},
    {"device", "permission", &Settings::devicePermission, Check::Permission},
    {"social", "name", &Settings::socialName, Check::NotEmpty},
    {"social", "user_id", &Settings::socialUserId, Check::NotEmpty},
};

// Numbers of the simulated services, each within its range.
struct NumberEntry {
    std::string_view table;
    std::string_view key;
    double Settings::*field;
    // Both ends are allowed values.
    double min, max;
};

const NumberEntry kNumberEntries[] = {
    {"ads", "fill_rate", &Settings::adFillRate, 0, 1},
    {"ads", "load_seconds", &Settings::adLoadSeconds, 0, 3600},
    {"ads", "video_seconds", &Settings::adVideoSeconds, 0, 3600},
    {"ads", "skip_after_seconds", &Settings::adSkipAfterSeconds, 0, 3600},
    {"ads", "retry_seconds", &Settings::adRetrySeconds, 0, 3600},
};

// Null means "not a number setting", and ApplyTable then looks among the text settings.
const NumberEntry* FindNumberEntry(std::string_view table, std::string_view key) {
    for (const NumberEntry& e : kNumberEntries)
        if (e.table == table && e.key == key) return &e;
    return nullptr;
}

// Tries HOME, then the user database, then the current folder, and finally ".". An empty HOME
// counts as unset.
std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? std::string(".") : cwd.string();
}

// An XDG variable counts only when it holds an absolute path.
std::string XdgDir(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    // An unset, empty or relative value falls through to the folder under the home directory.
    if (value && value[0] == '/') return value;
    return (fs::path(HomeDir()) / fallbackUnderHome).string();
}

// Lowercase digits are refused, not converted: "0123456789abcdef" is not a key.
bool IsKey(std::string_view text) {
    if (text.size() != kKeyLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

bool HasSpaceOrControl(std::string_view text) {
    for (char c : text) {
        // Without the cast, bytes from 0x80 up could be negative and count as control characters,
        // which would refuse UTF-8 text.
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return true;
    }
    return false;
}

bool IsHttpUrl(std::string_view text) {
    size_t rest = text.starts_with("http://") ? 7 : text.starts_with("https://") ? 8 : 0;
    return rest != 0 && text.size() > rest && text[rest] != '/' && !HasSpaceOrControl(text);
}

bool IsListen(std::string_view text) {
    // The last colon splits host and port, so "[::1]:8080" has the port 8080. ":80" and "host:"
    // are both refused.
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
    std::string_view port = text.substr(colon + 1);
    // Five digits reach at most 99999, so the sum below cannot overflow an int; 70000 gets that
    // far and fails the final range check.
    if (port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 65535 && !HasSpaceOrControl(text);
}

// What is wrong with `value` for this entry, or empty. Never quotes the value: it may be the key.
std::string Problem(const Entry& e, std::string_view value) {
    switch (e.check) {
        case Check::Any:
            return {};
        case Check::NotEmpty:
            return value.empty() ? "must not be empty" : "";
        case Check::ServerUrl:
            return IsHttpUrl(value) && value.ends_with('/')
                       ? ""
                       : "must be an http:// or https:// address that ends with \"/\"";
        case Check::Url:
            return IsHttpUrl(value) ? "" : "must be an http:// or https:// address";
        case Check::Key:
            // Empty is accepted because it means "not set here": ResolveProtocolKey then turns to
            // the key file.
            return value.empty() || IsKey(value)
                       ? ""
                       : "must be 16 uppercase hexadecimal characters (0-9, A-F)";
        case Check::Listen:
            return IsListen(value) ? "" : "must be HOST:PORT with a port from 0 to 65535";
        case Check::Path:
            return value.empty() ? "must not be empty" : "";
        case Check::Internet:
            return value == "auto" || value == "online" || value == "offline"
                       ? ""
                       : "must be \"auto\", \"online\" or \"offline\"";
        case Check::Permission:
            return value == "ask" || value == "allow" || value == "deny" || value == "never"
                       ? ""
                       : "must be \"ask\", \"allow\", \"deny\" or \"never\"";
    }
    return {};
}

std::string Where(const std::string& path, const toml::source_region& source) {
    return path + ":" + std::to_string(source.begin.line);
}

const Entry* FindEntry(std::string_view table, std::string_view key) {
    for (const Entry& e : kEntries)
        if (e.table == table && e.key == key) return &e;
    return nullptr;
}

// Has to name each table used in the two entry lists above.
bool IsKnownTable(std::string_view name) {
    return name == "server" || name == "ads" || name == "social" || name == "device";
}

// Applies the pairs of one table; a nested table is only allowed at the top level.
bool ApplyTable(const toml::table& table, std::string_view tableName, const std::string& path,
                Settings& out, std::string& error) {
    // Stops at the first bad entry with the earlier ones already stored in `out`, so the caller
    // must pass a scratch copy.
    for (auto&& [key, node] : table) {
        const std::string name = std::string(key.str());
        const std::string shown = tableName.empty() ? name : std::string(tableName) + "." + name;
        // The recursion is one level deep, since the inner call has a table name and skips this
        // branch. A plain value such as `ads = 1` is an error, not an unknown setting.
        if (tableName.empty() && IsKnownTable(name)) {
            const toml::table* inner = node.as_table();
            if (!inner) {
                error = Where(path, key.source()) + ": [" + name + "] must be a table";
                return false;
            }
            if (!ApplyTable(*inner, name, path, out, error)) return false;
            continue;
        }
        // Numbers are looked up before texts, because the text path below insists on a quoted
        // value.
        if (const NumberEntry* number = FindNumberEntry(tableName, name)) {
            // An integer is accepted too, so `fill_rate = 1` works like 1.0.
            const std::optional<double> value = node.value<double>();
            // Written as a negated "inside the range" so that TOML's nan, for which both
            // comparisons are false, is refused.
            if (!value || !(*value >= number->min && *value <= number->max)) {
                std::ostringstream range;
                range << number->min << " to " << number->max;
                error = Where(path, node.source()) + ": " + shown + " must be a number from " +
                        range.str();
                return false;
            }
            out.*(number->field) = *value;
            continue;
        }
        const Entry* entry = FindEntry(tableName, name);
        // Does not stop the load: a misspelt key is logged and its setting keeps the default.
        if (!entry) {
            Log::Warning("Settings " + Where(path, key.source()) + ": unknown setting \"" + shown +
                         "\" ignored");
            continue;
        }
        // No conversion takes place: `version = 2` is refused, `version = "2"` is accepted.
        const toml::value<std::string>* text = node.as_string();
        if (!text) {
            error = Where(path, node.source()) + ": " + shown + " must be a text in quotes";
            return false;
        }
        const std::string& value = text->get();
        if (std::string problem = Problem(*entry, value); !problem.empty()) {
            error = Where(path, node.source()) + ": " + shown + " " + problem;
            return false;
        }
        out.*(entry->field) = value;
    }
    return true;
}

// Made absolute, so the paths resolved from it still hold if the working directory changes later.
fs::path ConfigDir(const std::string& configPath) {
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(configPath), ec);
    if (ec) absolute = fs::path(configPath);
    return absolute.parent_path();
}

// With the base "/etc/hub", "../data" becomes "/etc/data", while an absolute value keeps its
// place. The ".." is removed from the text alone, without following symbolic links.
std::string Resolve(const fs::path& base, const std::string& value) {
    fs::path p(value);
    return (p.is_absolute() ? p : base / p).lexically_normal().string();
}

// Creates each missing folder of `dir` owner-only; existing folders keep their mode.
// "0644"
std::string ModeText(const struct stat& st) {
    // The mask leaves at most four octal digits, so they fit with their terminator.
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return mode;
}

// Missing is the only outcome after which a new key may be generated; Failed covers a file that is
// there but refused.
enum class KeyRead { Ok, Missing, Failed };

// Sets `key` only on Ok. Missing leaves `error` alone, since a first run without a key file is
// normal.
KeyRead ReadKeyFile(const std::string& keyPath, std::string& key, std::string& error) {
    // Looked at before it is opened: opening a FIFO would wait for a writer for ever.
    struct stat seen {};
    // Symbolic links pass this test so that the open below can refuse them with a message of their
    // own.
    if (::lstat(keyPath.c_str(), &seen) == 0 && !S_ISREG(seen.st_mode) && !S_ISLNK(seen.st_mode)) {
        error = "the protocol key file " + keyPath + " is not a regular file";
        return KeyRead::Failed;
    }
    // O_NOFOLLOW makes a link fail with ELOOP. O_NONBLOCK keeps the open from hanging should the
    // name become a FIFO after the lstat.
    int fd = ::open(keyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return KeyRead::Missing;
        error = errno == ELOOP
                    ? "the protocol key file " + keyPath + " is a symbolic link; refused"
                    : "cannot read the protocol key file " + keyPath + ": " + std::strerror(errno);
        return KeyRead::Failed;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the checks apply to the very file that is read
    // even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "the protocol key file " + keyPath + " is not a regular file";
        return KeyRead::Failed;
    }
    // 077 covers the group and other bits: 0640 leaves 040 and is refused, while 0600 and 0400
    // pass.
    if ((st.st_mode & 077) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        error = "the protocol key file " + keyPath + " (mode " + ModeText(st) +
                ") must belong to this user and allow no access to group or others; refused "
                "(fix it with: chmod 600 " +
                keyPath + ")";
        return KeyRead::Failed;
    }
    // Room for the 16 characters and their line end.
    char buf[64];
    ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n < 0) {
        error = "cannot read the protocol key file " + keyPath + ": " + std::strerror(errno);
        return KeyRead::Failed;
    }
    std::string text(buf, static_cast<size_t>(n));
    std::fill(std::begin(buf), std::end(buf), '\0');
    // Drops the line end an editor or WriteKeyFile leaves; leading blanks stay and make the key
    // invalid.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (!IsKey(text)) {
        error = "the protocol key file " + keyPath +
                " must hold 16 uppercase hexadecimal characters (0-9, A-F)";
        return KeyRead::Failed;
    }
    key = text;
    return KeyRead::Ok;
}

bool GenerateKey(std::string& key, std::string& error) {
    unsigned char bytes[kKeyLength / 2];
    // Anything but 1 means the bytes must not be used, so no key is made from them.
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        error = "the system's random source failed; no protocol key generated";
        return false;
    }
    static const char kHex[] = "0123456789ABCDEF";
    key.clear();
    for (unsigned char b : bytes) {
        // High half first: the byte 0x3F becomes "3F", and 8 bytes give the 16 characters IsKey
        // asks for.
        key += kHex[b >> 4];
        key += kHex[b & 0x0f];
    }
    return true;
}

// Writes a fresh key file without ever replacing one that appeared meanwhile: the key goes to a
// private temporary file first and is then linked into place, which fails if the name exists.
enum class KeyWrite { Ok, Exists, Failed };

// Exists means another process stored its key first; `error` is not set then, and the caller
// should read that file instead.
KeyWrite WriteKeyFile(const fs::path& dir, const std::string& keyPath, const std::string& key,
                      std::string& error) {
    // The salt only makes a name clash unlikely; O_EXCL below is what refuses a name already
    // taken. So a failed random call is not fatal here, unlike in GenerateKey.
    unsigned char salt[4] = {};
    RAND_bytes(salt, sizeof salt);
    char name[64];
    std::snprintf(name, sizeof name, ".protocol.key.%d.%02x%02x%02x%02x",
                  static_cast<int>(::getpid()), salt[0], salt[1], salt[2], salt[3]);
    const std::string tmp = (dir / name).string();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error =
            "cannot write the protocol key file in " + dir.string() + ": " + std::strerror(errno);
        return KeyWrite::Failed;
    }
    const std::string content = key + "\n";
    // fchmod sets exactly 0600 whatever the umask took away, and a short write counts as failure.
    // fsync comes before the link, so the final name does not appear ahead of the stored key.
    bool ok = ::fchmod(fd, 0600) == 0 &&
              ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
              ::fsync(fd) == 0;
    // Saved at once, because close and unlink may overwrite errno before the message is built.
    int writeErrno = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(tmp.c_str());
        error = "cannot write the protocol key file " + tmp + ": " + std::strerror(writeErrno);
        return KeyWrite::Failed;
    }
    KeyWrite result = KeyWrite::Ok;
    if (::link(tmp.c_str(), keyPath.c_str()) != 0) {
        // Kept because the rename tried below can change errno.
        int linkErrno = errno;
        if (linkErrno == EEXIST) {
            result = KeyWrite::Exists;
        } else if ((linkErrno == EPERM || linkErrno == ENOTSUP || linkErrno == ENOSYS) &&
                   ::rename(tmp.c_str(), keyPath.c_str()) == 0) {
            return KeyWrite::Ok;  // a filesystem without hard links
        } else {
            error =
                "cannot store the protocol key file " + keyPath + ": " + std::strerror(linkErrno);
            result = KeyWrite::Failed;
        }
    }
    ::unlink(tmp.c_str());
    return result;
}

}  // namespace

std::string DefaultConfigPath() {
    // With XDG_CONFIG_HOME unset and the home "/home/u", this is
    // "/home/u/.config/arcadehub/arcadehub.toml".
    return (fs::path(XdgDir("XDG_CONFIG_HOME", ".config")) / "arcadehub" / "arcadehub.toml")
        .string();
}

std::string DefaultDataDir() {
    return (fs::path(XdgDir("XDG_DATA_HOME", ".local/share")) / "arcadehub").string();
}

std::string DefaultServerConfigDocument() {
    return (fs::path(DefaultConfigPath()).parent_path() / "remote-config.json").string();
}

// A missing file is not an error and gives the defaults. On failure `out` is left as it was.
bool LoadSettings(const std::string& path, Settings& out, std::string& error) {
    if (path.empty()) {
        error = "no settings file given";
        return false;
    }
    const fs::path base = ConfigDir(path);
    Settings loaded;
    // Set as a relative name before parsing, so that without an entry of its own the document is
    // looked for beside the chosen settings file.
    loaded.serverConfigDocument = "remote-config.json";

    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    // Tested before `ec`, which may be set for a missing file as well.
    if (status.type() == fs::file_type::not_found) {
        loaded.serverConfigDocument = Resolve(base, loaded.serverConfigDocument);
        loaded.serverDataDir = Resolve(base, loaded.serverDataDir);
        out = loaded;
        return true;
    }
    if (ec) {
        error = "cannot read the settings file " + path + ": " + ec.message();
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = "the settings file " + path + " is not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    // Inserting an empty file sets the fail bit on `content`, not on `in`, so an empty file passes
    // the check below and yields the defaults.
    content << in.rdbuf();
    if (!in) {
        error = "cannot read the settings file " + path + ": " + std::strerror(errno);
        return false;
    }

    toml::table root;
    try {
        root = toml::parse(content.str(), path);
    } catch (const toml::parse_error& e) {
        const toml::source_region& where = e.source();
        error = path + ":" + std::to_string(where.begin.line) + ":" +
                std::to_string(where.begin.column) +
                ": malformed settings file: " + std::string(e.description());
        return false;
    }
    if (!ApplyTable(root, "", path, loaded, error)) return false;

    // Resolved only after parsing, so values from the file and defaults are treated alike.
    loaded.serverConfigDocument = Resolve(base, loaded.serverConfigDocument);
    loaded.serverDataDir = Resolve(base, loaded.serverDataDir);

    // The mode matters only when the file itself holds the key: 0644 leaves 044 under the mask and
    // is refused, but the same file without a key loads.
    if (!loaded.protocolKey.empty()) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
            error = "the settings file " + path + " (mode " + ModeText(st) +
                    ") holds the protocol key and other users may read it; refused (fix it "
                    "with: chmod 600 " +
                    path + ")";
            return false;
        }
    }
    out = loaded;
    return true;
}

// On success `s.protocolKey` holds a valid key. Only the folder of `configPath` is used, so the
// settings file itself need not exist.
bool ResolveProtocolKey(Settings& s, const std::string& configPath, std::string& error) {
    if (!s.protocolKey.empty()) {
        // Checked again here because the settings need not have come through LoadSettings.
        if (IsKey(s.protocolKey)) return true;
        error = "the protocol key must be 16 uppercase hexadecimal characters (0-9, A-F)";
        return false;
    }
    fs::path dir = fs::path(configPath).parent_path();
    // A bare file name has no parent path, which stands for the current folder.
    if (dir.empty()) dir = ".";
    const std::string keyPath = (dir / "protocol.key").string();

    // Two tries: a key file written by another process between our read and our write wins.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string key;
        KeyRead read = ReadKeyFile(keyPath, key, error);
        if (read == KeyRead::Ok) {
            s.protocolKey = key;
            return true;
        }
        // A key file that exists but is refused is not replaced; the user has to put it right.
        if (read == KeyRead::Failed) return false;

        // The folder is created only now, when a key is about to be written, so a plain read
        // leaves the disk unchanged.
        if (!MakePrivateDirs(dir.string(), error)) return false;
        if (!GenerateKey(key, error)) return false;
        // Exists falls through to the next round, which reads the other process's key and drops
        // the one generated here.
        KeyWrite written = WriteKeyFile(dir, keyPath, key, error);
        if (written == KeyWrite::Ok) {
            Log::Info("Generated a new protocol key in " + keyPath);
            s.protocolKey = key;
            return true;
        }
        if (written == KeyWrite::Failed) return false;
    }
    // Reached only if the file was missing at both reads and yet present at both writes.
    error = "the protocol key file " + keyPath + " keeps changing; giving up";
    return false;
}

}  // namespace ah
