#pragma once

#include "engine/platform/HttpClient.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

struct emscripten_fetch_t;

namespace Engine {

/// The HTTP client of the browser build, over the page's own fetch: the browser runs the transfers and calls back
/// on the main thread between two frames; Poll hands the finished ones on. The browser's rules apply on top of
/// HttpClient's: a server on another origin must allow it (CORS), and the connection's time limit is the whole
/// request's. Main thread only.
class EmscriptenFetchHttpClient final : public HttpClient {
public:
    /// `offline` (the --offline option) fails every request, as the desktop client does.
    explicit EmscriptenFetchHttpClient(HttpLimits limits = {}, bool offline = false);
    /// Aborts the transfers still running; their replies are dropped.
    ~EmscriptenFetchHttpClient() override;
    EmscriptenFetchHttpClient(const EmscriptenFetchHttpClient&) = delete;
    EmscriptenFetchHttpClient& operator=(const EmscriptenFetchHttpClient&) = delete;

protected:
    void Start(RequestId id, const HttpRequest& request) override;
    void Stop(RequestId id) override;
    void Advance() override;
    /// A page cannot wait: the browser delivers only between frames, so this returns at once.
    void WaitForActivity(double seconds) override { (void)seconds; }

private:
    struct Transfer;
    /// What the browser's callbacks fill, shared with them so that a callback after the client's end is harmless.
    struct Inbox {
        std::map<RequestId, std::pair<emscripten_fetch_t*, Transfer*>> running;
        std::vector<std::pair<RequestId, HttpReply>> finished;
        size_t maxReplyBytes = 0;
    };
    static void OnDone(emscripten_fetch_t* fetch);

    HttpLimits _limits;
    bool _offline;
    std::shared_ptr<Inbox> _inbox;
};

} // namespace Engine
