/*
 * Decides whether a network looks reachable by walking the system's interface list, without
 * sending anything. IsReachable keeps its last answer for RECHECK, so most calls in a frame loop
 * cost one clock read; AnyNetworkInterface does the walk.
 */
#include "engine/platform/Reachability.h"

#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace Engine {
namespace {

constexpr std::chrono::seconds RECHECK{1};

bool UsableAddress(const sockaddr* address) {
    if (!address)
        return false;
    if (address->sa_family == AF_INET)
        return true;
    if (address->sa_family != AF_INET6)
        return false;
    // Every interface that is up has a link-local address; only a wider one means a network.
    sockaddr_in6 v6{};
    std::memcpy(&v6, address, sizeof v6);
    return !IN6_IS_ADDR_LINKLOCAL(&v6.sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr);
}

} // namespace

bool InterfaceReachability::AnyNetworkInterface(const ifaddrs* interfaces) {
    for (const ifaddrs* it = interfaces; it; it = it->ifa_next) {
        const unsigned flags = it->ifa_flags;
        // getifaddrs gives one entry per address, so an interface may come several times and one
        // usable entry is enough.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && UsableAddress(it->ifa_addr))
            return true;
    }
    return false;
}

bool InterfaceReachability::IsReachable() {
    if (_offline)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (_known && now - _checked < RECHECK)
        return _reachable;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        // A failed query counts as unreachable and is kept for the full second like any other
        // answer.
        _reachable = false;
    } else {
        _reachable = AnyNetworkInterface(interfaces);
        freeifaddrs(interfaces);
    }
    _known = true;
    _checked = now;
    return _reachable;
}

} // namespace Engine
