/*
 * Runs HTTP requests through libcurl's multi interface, moving the transfers on whenever Advance
 * is called. Start sets up an easy handle and adds it to the multi handle, Advance passes each
 * ended transfer's reply to Finish, and Stop drops a transfer without a reply. `_transfers` owns
 * the transfers libcurl has accepted, while libcurl holds raw pointers into them, so a handle must
 * leave the multi handle before its Transfer is destroyed.
 */
#include "engine/platform/CurlHttpClient.h"

#include <curl/curl.h>
#include <mutex>

namespace Engine {
namespace {

CURLM* Multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

// Rounds to the nearest millisecond for values from 0 up. Below half a millisecond the result is
// 0, which libcurl takes as no limit for the total timeout.
long Milliseconds(double seconds) {
    return static_cast<long>(seconds * 1000.0 + 0.5);
}

} // namespace

// Lives on the heap so that its address stays the same: libcurl keeps pointers to the object and
// to its error buffer.
struct CurlHttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    size_t maxBytes = 0;
    bool overflow = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The handle goes first because it refers to the header list, which libcurl does not copy.
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }

    // Called once per piece of the reply. With a limit of 10 and 8 bytes held, 2 more are accepted
    // and 3 end the transfer.
    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (self->body.size() + bytes > self->maxBytes) {
            // Returning short makes curl end the transfer with a write error.
            self->overflow = true;
            return 0;
        }
        self->body.append(data, bytes);
        return bytes;
    }
};

CurlHttpClient::CurlHttpClient(HttpLimits limits, bool offline) : _limits(limits), _offline(offline) {
    // libcurl's global setup is per process, so the flag is shared by all clients.
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // Transfers still running are dropped without a call to Finish. The multi handle is cleaned up
    // last, after its easy handles.
    for (auto& [id, transfer] : _transfers)
        curl_multi_remove_handle(Multi(_multi), transfer->easy);
    _transfers.clear();
    if (_multi)
        curl_multi_cleanup(Multi(_multi));
}

void CurlHttpClient::Start(RequestId id, const HttpRequest& request) {
    HttpReply failed;
    // Failures to start are also reported through Finish, from inside Start, so a reply can come
    // before Start returns.
    if (_offline || !_multi) {
        failed.error = _offline ? "offline: the network is switched off" : "the HTTP client could not start";
        Finish(id, std::move(failed));
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->maxBytes = _limits.maxReplyBytes;
    transfer->easy = curl_easy_init();
    CURL* e = transfer->easy;
    if (!e) {
        failed.error = "the HTTP client could not start a transfer";
        Finish(id, std::move(failed));
        return;
    }
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Lets Advance get back from an easy handle to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, transfer.get());
    // Keeps libcurl from using signals for timeouts, which would be unsound in a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(_limits.connectSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(_limits.totalSeconds));
    // Stops a transfer early when the server announces its size; Transfer::Write enforces the
    // limit when it does not.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_limits.maxReplyBytes));
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (request.method == HttpRequest::Method::Post) {
        // The size must be set before the body is copied. Otherwise libcurl would measure the body
        // as a C string and cut it at its first zero byte.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        if (!request.contentType.empty())
            transfer->headers = curl_slist_append(transfer->headers, ("Content-Type: " + request.contentType).c_str());
        // Without this curl waits for a "100 Continue" before sending larger bodies.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, transfer->headers);
    }
    if (curl_multi_add_handle(Multi(_multi), e) != CURLM_OK) {
        failed.error = "the HTTP client could not start a transfer";
        Finish(id, std::move(failed));
        return;
    }
    // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to libcurl stay
    // valid.
    _transfers[id] = std::move(transfer);
}

void CurlHttpClient::Stop(RequestId id) {
    const auto it = _transfers.find(id);
    if (it == _transfers.end())
        return;
    curl_multi_remove_handle(Multi(_multi), it->second->easy);
    _transfers.erase(it);
}

void CurlHttpClient::Advance() {
    if (_transfers.empty())
        return;
    int running = 0;
    curl_multi_perform(Multi(_multi), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        const CURLcode result = message->data.result;
        long status = 0;
        curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        HttpReply reply;
        reply.status = static_cast<int>(status);
        // Checked first because libcurl reports a refused write only as a general write error.
        if (transfer->overflow || result == CURLE_FILESIZE_EXCEEDED) {
            reply.error = "the reply is larger than " + std::to_string(_limits.maxReplyBytes) + " bytes";
        } else if (result != CURLE_OK) {
            // The buffer holds the more detailed text, but libcurl does not fill it for every
            // failure.
            reply.error = transfer->error[0] ? std::string(transfer->error) : std::string(curl_easy_strerror(result));
        } else if (status >= 400) {
            reply.error = "HTTP " + std::to_string(status);
            // An HTTP error keeps its body, unlike the failures above, so the caller can read what
            // the server said.
            reply.body = std::move(transfer->body);
        } else {
            reply.succeeded = true;
            reply.body = std::move(transfer->body);
        }
        // The id is copied because erasing destroys the Transfer, and `message` is invalid once
        // its handle is removed. Finish comes last, when the map no longer holds this transfer.
        const RequestId id = transfer->id;
        curl_multi_remove_handle(Multi(_multi), message->easy_handle);
        _transfers.erase(id);
        Finish(id, std::move(reply));
    }
}

// Sleeps until a transfer has network activity or the time is up. It does not move transfers on;
// Advance must follow.
void CurlHttpClient::WaitForActivity(double seconds) {
    if (_transfers.empty())
        return;
    int ready = 0;
    curl_multi_poll(Multi(_multi), nullptr, 0, static_cast<int>(Milliseconds(seconds)), &ready);
}

} // namespace Engine
