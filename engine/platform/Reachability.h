#pragma once

#include <chrono>

struct ifaddrs;

namespace Engine {

/// Whether the device can reach a network.
class Reachability {
public:
    virtual ~Reachability() = default;
    /// May be asked every frame.
    virtual bool IsReachable() = 0;
};

/// Reachable while a network interface other than loopback is up and running with an IPv4 address or an IPv6
/// address beyond link-local; `offline` (the --offline option) answers false for good. The interfaces are
/// looked at again at most once per second.
class InterfaceReachability final : public Reachability {
public:
    explicit InterfaceReachability(bool offline = false) : _offline(offline) {}
    bool IsReachable() override;

    /// The rule above applied to a list of interfaces as getifaddrs gives it.
    static bool AnyNetworkInterface(const ifaddrs* interfaces);

private:
    bool _offline;
    bool _reachable = false;
    bool _known = false;
    std::chrono::steady_clock::time_point _checked;
};

/// Reachability set by a test.
class FakeReachability final : public Reachability {
public:
    bool IsReachable() override { return reachable; }
    bool reachable = true;
};

} // namespace Engine
