#pragma once

#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/UrlOpener.h"

#include <filesystem>
#include <string>

namespace Engine {

/// Device facts of the browser build, from what the page may know: the browser's own description, its
/// processors and memory as it reports them (rounded by the browser), and its language. The unique identifier is
/// made once and kept in the data folder ("device-id"), so it lasts as long as the page's saved data.
class BrowserDeviceInfo final : public DeviceInfo {
public:
    /// `language`: the --lang value; empty for the browser's language.
    BrowserDeviceInfo(const std::string& language, const std::filesystem::path& dataFolder);
    const DeviceFacts& Facts() const override { return _facts; }

private:
    DeviceFacts _facts;
};

/// The browser's own word on the network (navigator.onLine); `offline` (the --offline option) answers false for
/// good.
class BrowserReachability final : public Reachability {
public:
    explicit BrowserReachability(bool offline = false) : _offline(offline) {}
    bool IsReachable() override;

private:
    bool _offline;
};

/// Opens an address in a new tab of the browser the game runs in, with no link back to the game's page.
class BrowserUrlOpener final : public UrlOpener {
protected:
    bool Launch(const std::string& url) override;
};

} // namespace Engine
