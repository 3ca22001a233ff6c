#pragma once

#include "engine/platform/HttpClient.h"
#include "framework/core/BaseManager.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Korvel::Tessel {

/// The framework's client of the maker's web service: builds its addresses with the identification query, sends
/// GETs and JSON POSTs without waiting, and hands each reply to its callback from the frame loop, one finished
/// request per frame. Also fetches the advertising identifier once and keeps it in the settings store.
class RequestManager : public BaseManager {
    ENGINE_COMPONENT(RequestManager, BaseManager)
public:
    /// The reply body, or nothing after a failure (network, time-out, HTTP error status, oversized reply).
    using OnComplete = std::function<void(const std::optional<std::string>& json)>;

    enum class e_Platforms { None = 0, Ios = 1, Android = 2 };

    /// The web service's production and development base addresses, ending in "/v" so that the API version
    /// follows; settings (FrameworkSettings), empty until the application sets them.
    static inline std::string URL_PROD;
    static inline std::string URL_DEV;
    static constexpr int VERSION = 6;
    /// Ordinary requests go to the development address.
    static inline bool DEV_MODE = false;

    static e_Platforms GetPlatform() { return e_Platforms::Android; }
    static int GetDevicePlatform() { return static_cast<int>(GetPlatform()); }
    std::string GetGameKey() const;
    std::string GetGameVersion() const;
    std::string GetGameAbTesting() const;
    std::string GetDeviceKey() const;
    /// The stored advertising identifier, "" when none was ever delivered.
    std::string GetAdvertisingId() const;
    std::string GetDeviceAdvertisingId() const { return GetAdvertisingId(); }

    /// Base address, API version, "/" and `path`: the production base unless DEV_MODE is on and `prod` is false.
    static std::string GetUrlEmptyStatic(const std::string& path, bool prod = false);
    std::string GetUrlEmpty(const std::string& path) const { return GetUrlEmptyStatic(path, false); }
    /// GetUrlEmpty(path) with the identification query ("?&game_key=...&device_advertising_id=...") and then `gets`
    /// unchanged (further "&name=value" pairs whose values the caller has escaped). Each identification value is
    /// percent-encoded so that no value can change the query.
    std::string GetUrl(const std::string& path, const std::string& gets = "") const;

    /// Sends a GET for `uri`; `action`, when given, gets the reply from a later frame.
    void SendGet(const std::string& uri, OnComplete action = nullptr);
    /// Sends a POST of `data` (JSON, UTF-8) to `uri`; `action` as for SendGet.
    void SendPost(const std::string& uri, const std::string& data, OnComplete action = nullptr);

    /// Requests sent with a callback whose reply has not been delivered yet.
    size_t Tracked() const { return _requests.size(); }

protected:
    void OnFirstRun() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void Send(Engine::HttpRequest request, OnComplete action);
    /// True when `uri` is not an http or https address (no web-service address set): logged once here when
    /// nobody waits for the reply; the request still goes to the client, which refuses it.
    static bool RefuseUnaddressed(const std::string& uri, const OnComplete& action);

    struct Pending {
        Engine::HttpClient::RequestId id;
        std::string uri;
        OnComplete action;
    };
    /// Insertion order is delivery order among the requests finished by the same frame.
    std::vector<Pending> _requests;
};

} // namespace Korvel::Tessel
