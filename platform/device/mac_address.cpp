/*
 * Finds a hardware address to report: the override if one is set, otherwise the first usable one
 * among the network interfaces listed under a directory. Candidates are tried in name order, and
 * unreadable or malformed ones are passed over, so failure ends in kPlaceholder rather than an
 * error.
 */
#include "platform/device/mac_address.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace ah {
namespace {

struct OverrideState {
    std::mutex mutex;
    std::optional<std::string> address;
};

OverrideState& Override() {
    static OverrideState state;
    return state;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// "aa:bb:cc:dd:ee:ff" (any case) -> upper case; nullopt for other lengths, forms or all zeros.
std::optional<std::string> Normalise(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    // Six pairs of digits and five colons make 17 characters.
    if (text.size() != 17) return std::nullopt;
    bool allZero = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Colons belong at indexes 2, 5, 8, 11 and 14.
        if (i % 3 == 2) {
            if (c != ':') return std::nullopt;
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        if (c != '0') allZero = false;
    }
    if (allZero) return std::nullopt;
    return Upper(std::move(text));
}

}  // namespace

std::string MacAddress::Read() {
    {
        // The inner block drops the lock before the files are read.
        OverrideState& s = Override();
        std::lock_guard lock(s.mutex);
        if (s.address) return *s.address;
    }
    return Read("/sys/class/net");
}

std::string MacAddress::Read(const std::string& sysClassNet) {
    namespace fs = std::filesystem;
    // With an error code the iterator does not throw: a missing directory leaves `names` empty and
    // leads to the placeholder.
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(sysClassNet, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting makes the choice repeatable, with eth0 tried before
    // wlan0.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name == "lo") continue;
        std::ifstream in(fs::path(sysClassNet) / name / "address");
        std::string line;
        if (!in || !std::getline(in, line)) continue;
        if (auto address = Normalise(line)) return *address;
    }
    return kPlaceholder;
}

void MacAddress::SetOverride(std::optional<std::string> address) {
    OverrideState& s = Override();
    std::lock_guard lock(s.mutex);
    // Passing nullopt removes the override, and Read goes back to the interfaces.
    s.address = address ? std::optional<std::string>(Upper(*address)) : std::nullopt;
}

}  // namespace ah
