/*
 * Builds web-service addresses and carries requests from sending to callback across frames.
 * SendGet and SendPost go through Send, which gives the request to the HTTP client and, if there
 * is a callback, records it in _requests under the client's id. OnFrame looks through that table
 * for finished replies, and OnDestroyed releases the ids still in it. The string getters return ""
 * when the object they read from is absent, so GetUrl then yields an address with blank values.
 */
#include "framework/remote/RequestManager.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/AdvertisingId.h"
#include "engine/platform/Platform.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "framework/remote/ABTestingManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(RequestManager) {
    t.Order(-10);
}

std::string RequestManager::GetGameKey() const {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    return config ? config->gameZoId : std::string();
}

std::string RequestManager::GetGameVersion() const {
    const Engine::AppIdentity* app = Engine::Services::Get<Engine::AppIdentity>();
    return app ? app->version : std::string();
}

std::string RequestManager::GetGameAbTesting() const {
    ABTestingManager* ab = zoManager() ? zoManager()->abTestingManager() : nullptr;
    return ab ? ab->GetPlayerSample() : std::string();
}

std::string RequestManager::GetDeviceKey() const {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    return config ? config->deviceKey() : std::string();
}

std::string RequestManager::GetAdvertisingId() const {
    const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    return data ? data->GetAdvertisingId() : std::string();
}

std::string RequestManager::GetUrlEmptyStatic(const std::string& path, bool prod) {
    const std::string& base = DEV_MODE && !prod ? URL_DEV : URL_PROD;
    return base + std::to_string(VERSION) + "/" + path;
}

std::string RequestManager::GetUrl(const std::string& path, const std::string& gets) const {
    using Engine::PercentEncode;
    // Each pair brings its own "&", the first included, hence the "?&" and the plain append of
    // `gets`. The platform goes in unescaped because it is a number made here, 2 for Android.
    return GetUrlEmpty(path) + "?" + "&game_key=" + PercentEncode(GetGameKey()) +
           "&game_version=" + PercentEncode(GetGameVersion()) +
           "&game_ab_testing=" + PercentEncode(GetGameAbTesting()) +
           "&device_platform=" + std::to_string(GetDevicePlatform()) + "&device_key=" + PercentEncode(GetDeviceKey()) +
           "&device_advertising_id=" + PercentEncode(GetAdvertisingId()) + gets;
}

void RequestManager::Send(Engine::HttpRequest request, OnComplete action) {
    Engine::HttpClient* client = Engine::Services::Get<Engine::HttpClient>();
    if (!client) {
        Engine::Log::Error("[REQUEST] no HTTP client on this platform: " + request.url);
        return;
    }
    // Copied before the request is moved into the client; OnFrame needs the address later to name
    // a failed request in the log.
    const std::string uri = request.url;
    const Engine::HttpClient::RequestId id = client->Send(std::move(request), static_cast<bool>(action));
    if (action)
        _requests.push_back({id, uri, std::move(action)});
}

bool RequestManager::RefuseUnaddressed(const std::string& uri, const OnComplete& action) {
    if (Engine::IsHttpAddress(uri))
        return false;
    // A build without a web-service address still sends its quit-time session: one line says why nothing left,
    // instead of a request line for an address that is only a path. A caller with a callback hears it from there.
    if (!action)
        Engine::Log::Warning("[REQUEST] not sent, no http or https address: " + uri);
    return true;
}

void RequestManager::SendGet(const std::string& uri, OnComplete action) {
    Engine::HttpRequest request;
    request.url = uri;
    // Asked before Send, because the callback is moved away there and RefuseUnaddressed has to see
    // whether there is one.
    const bool refused = RefuseUnaddressed(uri, action);
    Send(std::move(request), std::move(action));
    if (!refused)
        Engine::Log::Info("[REQUEST][GET] " + uri);
}

void RequestManager::SendPost(const std::string& uri, const std::string& data, OnComplete action) {
    Engine::HttpRequest request;
    request.method = Engine::HttpRequest::Method::Post;
    request.url = uri;
    request.body = data;
    request.contentType = "application/json";
    const bool refused = RefuseUnaddressed(uri, action);
    Send(std::move(request), std::move(action));
    if (!refused)
        Engine::Log::Info("[REQUEST][POST] " + uri + " = " + data);
}

void RequestManager::OnFirstRun() {
    Engine::AdvertisingIdProvider* provider = Engine::Services::Get<Engine::AdvertisingIdProvider>();
    if (!provider)
        return;
    // The answer comes at a later poll; this client may be gone by then.
    provider->Request([self = Engine::Handle<RequestManager>(this)](const Engine::AdvertisingIdAnswer& answer) {
        // An empty identifier is ignored, so it cannot overwrite one stored earlier.
        if (!self || answer.identifier.empty())
            return;
        if (ZODataManager* data = self->zoManager() ? self->zoManager()->dataManager() : nullptr)
            data->SetAdvertisingId(answer.identifier);
    });
}

void RequestManager::OnFrame() {
    Engine::HttpClient* client = Engine::Services::Get<Engine::HttpClient>();
    if (!client || _requests.empty())
        return;
    // The scan starts at the oldest entry every frame and skips those still running. With A, B and
    // C pending and only B and C finished, this frame delivers B; the next delivers A if it has
    // finished by then, otherwise C.
    for (auto it = _requests.begin(); it != _requests.end(); ++it) {
        const Engine::HttpReply* reply = client->Reply(it->id);
        if (!reply)
            continue;
        // Holds its own copy of the body, because the reply is released before the callback reads
        // it. It stays empty after a failure, which is how the callback tells a failure from an
        // empty body.
        std::optional<std::string> json;
        if (reply->succeeded)
            json = reply->body;
        else
            Engine::Log::Error("[REQUEST][HttpRequest][ERROR] " + it->uri + " " + reply->error);
        // Out of the table before the callback runs: it may send again, or fail.
        OnComplete action = std::move(it->action);
        client->Release(it->id);
        // The erase invalidates `it`, so the loop has to end in this pass. The callback runs after
        // it on a consistent table, and no member is touched once it returns.
        _requests.erase(it);
        action(json);
        return;
    }
}

// Requests still pending are released and their callbacks dropped without being called.
void RequestManager::OnDestroyed() {
    BaseManager::OnDestroyed();
    if (Engine::HttpClient* client = Engine::Services::Get<Engine::HttpClient>())
        for (const Pending& p : _requests)
            client->Release(p.id);
    _requests.clear();
}

} // namespace Korvel::Tessel
