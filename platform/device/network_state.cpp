/*
 * Finds the network by joining two sources: the kernel's route tables name the interfaces that
 * carry a default route, and the files in those interfaces' folders tell which of them are up.
 * Nothing is kept between calls, so a change shows at the next Read. A file that cannot be opened
 * reads as empty, which leads to NotReachable without an error path.
 */
#include "platform/device/network_state.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace ah {
namespace {

namespace fs = std::filesystem;

// An unreadable file gives an empty string, which matches none of the states IsUp looks for.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    return line;
}

// Interfaces with a default route: IPv4 destination 0 with the route up, or the IPv6 ::/0 route
// that is not a reject route.
std::set<std::string> DefaultRouteInterfaces(const fs::path& procNet) {
    std::set<std::string> out;
    std::ifstream v4(procNet / "route");
    std::string line;
    std::getline(v4, line);  // the header
    while (std::getline(v4, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        if (!(fields >> iface >> destination >> gateway >> flags)) continue;
        // The flags are hexadecimal text: "0003" becomes 3, whose bit 0x1 says the route is up.
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        if (destination == "00000000" && (f & 0x1)) out.insert(iface);
    }
    std::ifstream v6(procNet / "ipv6_route");
    while (std::getline(v6, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, ref, use, flags,
            iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >>
              ref >> use >> flags >> iface))
            continue;
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        const bool reject = (f & 0x200) != 0;
        // This table writes the address as 32 hex digits without colons and the prefix length as
        // hex.
        if (destination == std::string(32, '0') && prefix == "00" && (f & 0x1) && !reject)
            out.insert(iface);
    }
    return out;
}

bool IsUp(const fs::path& iface) {
    const std::string state = FirstLine(iface / "operstate");
    if (state == "up") return true;
    // Tunnels and some drivers never report a state; their carrier tells.
    return state == "unknown" && FirstLine(iface / "carrier") == "1";
}

// Matches the start of the name, so "wwan0" and "ppp1" both count.
bool IsMobileData(const std::string& name) {
    for (const char* prefix : {"wwan", "rmnet", "ppp", "ccmni"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

Reachability NetworkState::Read() {
    return Read("/sys/class/net", "/proc/net");
}

Reachability NetworkState::Read(const std::string& sysClassNet, const std::string& procNet) {
    const std::set<std::string> routed = DefaultRouteInterfaces(procNet);
    bool carrier = false;
    // A local network wins over mobile data: with ppp0 and wlan0 both up, ppp0 only sets the flag
    // and wlan0 then returns.
    for (const std::string& name : routed) {
        if (name == "lo" || !IsUp(fs::path(sysClassNet) / name)) continue;
        if (!IsMobileData(name)) return Reachability::ViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? Reachability::ViaCarrier : Reachability::NotReachable;
}

}  // namespace ah
