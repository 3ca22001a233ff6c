#pragma once

#include "engine/platform/Language.h"

#include <string>

namespace Engine {

/// What the game and the framework report about the device.
struct DeviceFacts {
    std::string model;             ///< as the system names it, such as "LENOVO 20XW004JGE"
    std::string operatingSystem;   ///< such as "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64"
    int memoryMegabytes = 0;       ///< system memory, MiB
    int processorCount = 0;        ///< logical processors
    int processorFrequencyMHz = 0; ///< highest rated clock, 0 when unknown
    std::string processorType;     ///< such as "Intel(R) Core(TM) i7-10510U CPU @ 1.80GHz"
    /// Stable for this installation and never the raw machine identifier: 36 characters, 8-4-4-4-12 hex digits.
    std::string uniqueIdentifier;
    Language language = Language::Undetermined; ///< the system language
};

/// Device facts, read once at start-up.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual const DeviceFacts& Facts() const = 0;
};

/// Device facts set by a test.
class FakeDeviceInfo final : public DeviceInfo {
public:
    FakeDeviceInfo() {
        facts.model = "Test Device";
        facts.operatingSystem = "Test OS 1.0";
        facts.memoryMegabytes = 4096;
        facts.processorCount = 4;
        facts.processorFrequencyMHz = 2000;
        facts.processorType = "Test CPU";
        facts.uniqueIdentifier = "00000000-0000-4000-8000-000000000000";
        facts.language = Language::English;
    }
    const DeviceFacts& Facts() const override { return facts; }

    DeviceFacts facts;
};

} // namespace Engine
