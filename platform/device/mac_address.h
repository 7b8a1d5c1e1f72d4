#pragma once
// The device's hardware address, which the game server knows the device by. Linux lists the
// network interfaces under /sys/class/net; the first real one, by name, is the device's address.
#include <optional>
#include <string>

namespace ah {

class MacAddress {
public:
    /// What Read gives when no interface has a usable address.
    static constexpr const char* kPlaceholder = "02:00:00:00:00:00";

    /// The override when one is set, else Read("/sys/class/net"). Any thread.
    static std::string Read();
    /// The address of the first interface under `sysClassNet` (sorted by name) that is not "lo"
    /// and whose `address` file holds a six-byte, non-zero address, as "AA:BB:CC:DD:EE:FF";
    /// kPlaceholder when there is none or the folder cannot be read. Ignores the override.
    static std::string Read(const std::string& sysClassNet);
    /// Makes Read() answer `address` (upper-cased) for the whole process; nullopt restores the
    /// real reading. For tests and the simulated device.
    static void SetOverride(std::optional<std::string> address);
};

}  // namespace ah
