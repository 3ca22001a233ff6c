#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// One HTTP request: a GET, or a POST with a body of `contentType`.
struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    std::string body;        ///< POST only
    std::string contentType; ///< POST only, such as "application/json"
};

/// What came back. `succeeded` is false after a network failure, a refused address, a time-out, a reply over the
/// size cap or an HTTP error status (400 and above); `error` then says which.
struct HttpReply {
    bool succeeded = false;
    int status = 0; ///< the HTTP status; 0 when no status line arrived
    std::string body;
    std::string error; ///< empty on success
};

/// How long a request may take and how large its reply may be.
struct HttpLimits {
    double connectSeconds = 10;         ///< to open the connection (name lookup and TLS included)
    double totalSeconds = 30;           ///< for the whole request, however slowly the reply trickles in
    size_t maxReplyBytes = 1024 * 1024; ///< a larger reply is a failed request
};

/// "GET" or "POST".
const char* ToString(HttpRequest::Method method);
/// `text` with every byte outside the unreserved set (letters, digits, "-", "_", ".", "~") written as %XX, so that
/// it can stand as one value of a query.
std::string PercentEncode(std::string_view text);
/// Whether `url` is an http or https address with a host and without spaces or control characters.
bool IsHttpAddress(std::string_view url);

/// A non-blocking HTTP client. Send starts a request and returns at once; Poll, called once per frame on the main
/// thread, advances the transfers without waiting and marks those that finished. A request's reply is never
/// visible within the Send that started it, only after a later Poll, whatever happens (an address refused at once
/// included). Main thread only.
///
/// Every request and its reply are kept in a short history for the state dump.
class HttpClient {
public:
    using RequestId = uint64_t;
    /// How many requests the history keeps; the oldest go first.
    static constexpr size_t MAX_HISTORY = 256;
    /// Longest body text a history entry keeps.
    static constexpr size_t MAX_HISTORY_BODY = 16 * 1024;

    /// One request of the history and, once it finished, its reply.
    struct Record {
        RequestId id = 0;
        HttpRequest request;
        bool finished = false;
        HttpReply reply;
    };

    virtual ~HttpClient() = default;

    /// Starts `request` and returns its id (never 0). With `keepReply` false nobody will ask for the reply: it is
    /// dropped when it arrives. An address that is not http or https fails, seen at the next Poll.
    RequestId Send(HttpRequest request, bool keepReply = true);
    /// Advances the transfers and marks the finished ones; never blocks.
    void Poll();
    /// The reply of a finished request that was sent to be kept; nullptr while it runs, or for an unknown id.
    const HttpReply* Reply(RequestId id) const;
    /// Forgets a request: a running one is stopped, a finished one's reply dropped.
    void Release(RequestId id);
    /// Requests sent and not yet finished.
    size_t InFlight() const { return _running; }
    /// Waits up to `seconds` of real time, polling, until nothing is in flight; true when nothing is. For the end
    /// of the application, never within a frame.
    bool Drain(double seconds);
    /// The latest requests, oldest first.
    const std::deque<Record>& History() const { return _history; }

protected:
    /// Begins the transfer of a request whose address was accepted.
    virtual void Start(RequestId id, const HttpRequest& request) = 0;
    /// Stops a running transfer; no Finish follows.
    virtual void Stop(RequestId id) = 0;
    /// Moves the transfers on without blocking, calling Finish for each that ended.
    virtual void Advance() = 0;
    /// Sleeps until a transfer has something to do or `seconds` have passed.
    virtual void WaitForActivity(double seconds) = 0;
    /// Ends request `id` with `reply`; from the Advance of a Poll, or from Start (then seen at the next Poll).
    void Finish(RequestId id, HttpReply reply);

private:
    struct Entry {
        bool keep = true;
        bool finished = false;
        bool visible = false; ///< finished before the current Poll began
        HttpReply reply;
    };
    Record* FindRecord(RequestId id);

    RequestId _next = 1;
    std::map<RequestId, Entry> _entries;
    std::deque<Record> _history;
    size_t _running = 0;
};

/// An in-process client for tests: nothing leaves the process. Requests stay in flight until the test answers
/// them with Respond, or, when `autoReply` is set, all get that reply at the next Poll.
class FakeHttpClient final : public HttpClient {
public:
    /// Every request sent, in order.
    std::vector<std::pair<RequestId, HttpRequest>> sent;
    std::optional<HttpReply> autoReply;

    /// Answers a running request; the reply is seen at the next Poll. Unknown or finished ids are ignored.
    void Respond(RequestId id, HttpReply reply);
    /// A successful reply with status 200 and `body`.
    static HttpReply Ok(std::string body);
    /// The ids of the requests still waiting for an answer, in order.
    std::vector<RequestId> Waiting() const;

protected:
    void Start(RequestId id, const HttpRequest& request) override;
    void Stop(RequestId id) override;
    void Advance() override;
    void WaitForActivity(double seconds) override { (void)seconds; }

private:
    std::vector<RequestId> _waiting;
    std::vector<std::pair<RequestId, HttpReply>> _answers;
};

} // namespace Engine
