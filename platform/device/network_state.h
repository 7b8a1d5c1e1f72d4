#pragma once
// The system's own view of the network, read the way the phone platform answers "internet
// reachability": a network is there when an interface other than loopback is up with a carrier
// and carries a default route. Mobile-data interfaces count as the carrier, all others as a
// local area network.
#include <string>

#include "platform/device/app_services.h"

namespace ah {

class NetworkState {
public:
    /// Read("/sys/class/net", "/proc/net").
    static Reachability Read();
    /// From the interface folders under `sysClassNet` (operstate, carrier) and the route tables
    /// `route` and `ipv6_route` under `procNet`. Unreadable files count as no network.
    static Reachability Read(const std::string& sysClassNet, const std::string& procNet);
};

}  // namespace ah
