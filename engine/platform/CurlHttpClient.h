#pragma once

#include "engine/platform/HttpClient.h"

#include <map>
#include <memory>

namespace Engine {

/// The desktop client, on libcurl's multi interface: every transfer runs inside Poll's non-blocking step, on the
/// main thread, with no thread of its own. TLS certificates and host names are verified, only http and https are
/// followed (up to 5 redirects), no signal is used, and `limits` bound the time and the reply size. With `offline`
/// (the --offline option) every request fails without touching the network.
class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(HttpLimits limits = {}, bool offline = false);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

protected:
    void Start(RequestId id, const HttpRequest& request) override;
    void Stop(RequestId id) override;
    void Advance() override;
    void WaitForActivity(double seconds) override;

private:
    struct Transfer;
    HttpLimits _limits;
    bool _offline;
    void* _multi = nullptr; ///< the CURLM handle; curl's types stay inside the .cpp
    std::map<RequestId, std::unique_ptr<Transfer>> _transfers;
};

} // namespace Engine
