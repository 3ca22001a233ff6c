#pragma once

#include "engine/platform/DeviceInfo.h"

#include <filesystem>
#include <string>

namespace Engine {

/// Device facts of a Linux system, read from /proc, /sys, /etc and sysinfo when constructed.
///
/// The unique identifier is derived from the machine identifier (/etc/machine-id or /var/lib/dbus/machine-id)
/// through HMAC-SHA-256 keyed by the application identifier, so it is stable and cannot be traced back to the
/// machine identifier. Without one, an identifier is generated and kept in the data folder ("device-id"); when
/// that fails too, one is made for this run and a warning logged.
class LinuxDeviceInfo final : public DeviceInfo {
public:
    struct Settings {
        std::string applicationId;        ///< key of the identifier's derivation
        std::string language;             ///< the --lang value; empty for the locale environment
        std::filesystem::path dataFolder; ///< where a generated identifier is kept; may be empty
        std::filesystem::path root = "/"; ///< where /proc, /sys and /etc are looked for (tests point it elsewhere)
    };

    explicit LinuxDeviceInfo(const Settings& settings);
    const DeviceFacts& Facts() const override { return _facts; }

    /// The identifier derived from a machine identifier's text and an application identifier.
    static std::string DeriveIdentifier(std::string_view machineId, std::string_view applicationId);

private:
    DeviceFacts _facts;
};

} // namespace Engine
