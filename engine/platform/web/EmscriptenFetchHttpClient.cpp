/*
 * Carries each request to emscripten_fetch and its outcome back to HttpClient through Finish.
 * Start gives the browser a heap Transfer, OnDone turns the ended fetch into a reply queued in the
 * shared Inbox, and Advance later empties that queue. Once a fetch has started, its Transfer is
 * freed in OnDone alone, so Stop and the destructor only mark it and close the fetch.
 */
#include "engine/platform/web/EmscriptenFetchHttpClient.h"

#include <algorithm>
#include <cstring>
#include <emscripten/fetch.h>
#include <string>

namespace Engine {

/// One request in the browser's hands; it keeps what the browser reads from memory until the request ends.
struct EmscriptenFetchHttpClient::Transfer {
    // Weak, so a pending transfer does not keep the inbox alive: once the client is gone, lock()
    // fails and the reply is dropped.
    std::weak_ptr<Inbox> inbox;
    RequestId id = 0;
    std::string body;
    std::string contentType;
    /// Stopped by the client: the callback that emscripten_fetch_close makes must neither report nor close.
    bool closing = false;
};

EmscriptenFetchHttpClient::EmscriptenFetchHttpClient(HttpLimits limits, bool offline)
    : _limits(limits), _offline(offline), _inbox(std::make_shared<Inbox>()) {
    // OnDone is static and has no client to ask, so the limit travels in the inbox.
    _inbox->maxReplyBytes = limits.maxReplyBytes;
}

EmscriptenFetchHttpClient::~EmscriptenFetchHttpClient() {
    // Taken out first, so the loop walks a map that no callback can change.
    const auto running = std::move(_inbox->running);
    for (const auto& [id, entry] : running) {
        entry.second->closing = true;
        emscripten_fetch_close(entry.first);
    }
}

void EmscriptenFetchHttpClient::Start(RequestId id, const HttpRequest& request) {
    // This failure goes straight to Finish, not through the queue, so it is reported before Start
    // returns.
    if (_offline) {
        HttpReply failed;
        failed.error = "offline: the network is switched off";
        Finish(id, std::move(failed));
        return;
    }
    auto* transfer = new Transfer{_inbox, id, request.body, request.contentType};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // Copies into a fixed-size array inside attr: a method name must fit there with its
    // terminator.
    std::strcpy(attr.requestMethod, ToString(request.method));
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(_limits.totalSeconds * 1000);
    attr.onsuccess = &EmscriptenFetchHttpClient::OnDone;
    attr.onerror = &EmscriptenFetchHttpClient::OnDone;
    attr.userData = transfer;
    const char* headers[] = {"Content-Type", transfer->contentType.c_str(), nullptr};
    if (request.method == HttpRequest::Method::Post) {
        // Points into the transfer's own copy, which must therefore outlive the fetch.
        attr.requestData = transfer->body.data();
        attr.requestDataSize = transfer->body.size();
        if (!transfer->contentType.empty())
            attr.requestHeaders = headers;
    }
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
    if (!fetch) {
        delete transfer;
        HttpReply failed;
        failed.error = "the browser refused to start the request";
        Finish(id, std::move(failed));
        return;
    }
    // A request that ended within the call has called back already (and its transfer is gone): only one still
    // running is kept.
    const bool ended =
        std::any_of(_inbox->finished.begin(), _inbox->finished.end(), [id](const auto& f) { return f.first == id; });
    // Keeping an ended one would leave freed pointers for Stop or the destructor to use.
    if (!ended)
        _inbox->running[id] = {fetch, transfer};
}

void EmscriptenFetchHttpClient::OnDone(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (transfer->closing) {
        delete transfer; // emscripten_fetch_close frees the fetch itself when this returns
        return;
    }
    if (const std::shared_ptr<Inbox> inbox = transfer->inbox.lock()) {
        HttpReply reply;
        reply.status = fetch->status;
        const auto size = static_cast<size_t>(fetch->numBytes);
        // Status 0 means that no HTTP answer came. The size is tested next, on a reply already
        // loaded: with a limit of 1000, 1000 bytes pass and 1001 give an error without a body. A
        // 404 within the limit keeps its body but does not succeed.
        if (fetch->status == 0) {
            reply.error = "the browser could not reach " + std::string(fetch->url ? fetch->url : "the address") +
                          (fetch->statusText[0] ? std::string(" (") + fetch->statusText + ")" : std::string());
        } else if (size > inbox->maxReplyBytes) {
            reply.error = "the reply is larger than " + std::to_string(inbox->maxReplyBytes) + " bytes";
        } else {
            reply.body.assign(fetch->data ? fetch->data : "", size);
            reply.succeeded = fetch->status < 400;
            if (!reply.succeeded)
                reply.error = "HTTP status " + std::to_string(fetch->status);
        }
        // Erases nothing when the fetch ended inside emscripten_fetch, before Start could add it;
        // the queued entry is what tells Start so.
        inbox->running.erase(transfer->id);
        inbox->finished.emplace_back(transfer->id, std::move(reply));
    }
    delete transfer;
    emscripten_fetch_close(fetch);
}

void EmscriptenFetchHttpClient::Stop(RequestId id) {
    // A request that has already ended is not found here, and its queued reply stays for Advance.
    const auto it = _inbox->running.find(id);
    if (it == _inbox->running.end())
        return;
    const auto [fetch, transfer] = it->second;
    _inbox->running.erase(it);
    transfer->closing = true;
    emscripten_fetch_close(fetch);
}

void EmscriptenFetchHttpClient::Advance() {
    // Moved out first, so a reply queued while Finish runs waits for the next Advance instead of
    // disturbing this loop.
    auto finished = std::move(_inbox->finished);
    _inbox->finished.clear();
    for (auto& [id, reply] : finished)
        Finish(id, std::move(reply));
}

} // namespace Engine
