/*
 * Keeps the books for HTTP requests while a derived client moves the bytes. Send creates an entry
 * and a history record, then either finishes the request as refused or hands it to Start; the
 * derived client later reports the end through Finish, and the following sweep in Poll makes the
 * reply visible. The running count rises in Send and falls once per request, in Finish or in
 * Release. The fake client follows the same path with queues in memory.
 */
#include "engine/platform/HttpClient.h"

#include <algorithm>
#include <chrono>

namespace Engine {
namespace {

// Cuts by bytes and appends the full size: a body of 20000 bytes keeps its first 16384, followed
// by "... (20000 bytes)".
std::string Clip(const std::string& text) {
    if (text.size() <= HttpClient::MAX_HISTORY_BODY)
        return text;
    return text.substr(0, HttpClient::MAX_HISTORY_BODY) + "... (" + std::to_string(text.size()) + " bytes)";
}

} // namespace

const char* ToString(HttpRequest::Method method) {
    return method == HttpRequest::Method::Post ? "POST" : "GET";
}

// Works on bytes, not characters: a space becomes %20 and a two-byte UTF-8 character such as C3 A9
// becomes %C3%A9. The unsigned cast keeps bytes above 7F from giving a negative index into HEX.
std::string PercentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_' ||
            b == '.' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += HEX[b >> 4];
            out += HEX[b & 15];
        }
    }
    return out;
}

bool IsHttpAddress(std::string_view url) {
    size_t hostStart = 0;
    if (url.rfind("http://", 0) == 0)
        hostStart = 7;
    else if (url.rfind("https://", 0) == 0)
        hostStart = 8;
    else
        return false;
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#')
        return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b <= 0x20 || b == 0x7f;
    });
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, bool keepReply) {
    const RequestId id = _next++;
    // The entry must exist before Start, which may call Finish at once; Finish ignores ids it
    // cannot find.
    _entries[id].keep = keepReply;
    ++_running;
    if (_history.size() == MAX_HISTORY)
        _history.pop_front();
    Record record;
    record.id = id;
    record.request = request;
    // Only the history copy is clipped; Start below gets the full body.
    record.request.body = Clip(record.request.body);
    _history.push_back(std::move(record));

    if (!IsHttpAddress(request.url)) {
        HttpReply refused;
        refused.error = "refused: not an http or https address";
        Finish(id, std::move(refused));
    } else {
        Start(id, request);
    }
    return id;
}

// A second Finish for the same id, or one after Release, changes nothing, so the running count
// cannot drop twice.
void HttpClient::Finish(RequestId id, HttpReply reply) {
    const auto it = _entries.find(id);
    if (it == _entries.end() || it->second.finished)
        return;
    --_running;
    // The record may already have been pushed out of the history by newer requests. The reply is
    // copied here before the move below empties it.
    if (Record* record = FindRecord(id)) {
        record->finished = true;
        record->reply = reply;
        record->reply.body = Clip(record->reply.body);
    }
    it->second.finished = true;
    it->second.reply = std::move(reply);
}

void HttpClient::Poll() {
    Advance();
    for (auto it = _entries.begin(); it != _entries.end();) {
        // Erased before it could become visible, so Reply never returns anything for a request
        // sent without keepReply.
        if (it->second.finished && !it->second.keep) {
            it = _entries.erase(it);
            continue;
        }
        if (it->second.finished)
            it->second.visible = true;
        ++it;
    }
}

// The pointer refers to the stored entry and stays valid until that id is released or the client
// is destroyed.
const HttpReply* HttpClient::Reply(RequestId id) const {
    const auto it = _entries.find(id);
    return it != _entries.end() && it->second.visible ? &it->second.reply : nullptr;
}

void HttpClient::Release(RequestId id) {
    const auto it = _entries.find(id);
    if (it == _entries.end())
        return;
    // A finished request has already left the running count, even if its reply is not visible yet.
    if (!it->second.finished) {
        Stop(id);
        --_running;
    }
    _entries.erase(it);
}

bool HttpClient::Drain(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Poll();
    while (_running > 0) {
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        // Each wait is at most 50 ms, so polling goes on even when no activity wakes it.
        WaitForActivity(std::min(left, 0.05));
        Poll();
    }
    return true;
}

// Searches from the newest record back, since ids grow towards the end.
HttpClient::Record* HttpClient::FindRecord(RequestId id) {
    for (auto it = _history.rbegin(); it != _history.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

void FakeHttpClient::Start(RequestId id, const HttpRequest& request) {
    sent.emplace_back(id, request);
    if (autoReply)
        _answers.emplace_back(id, *autoReply);
    else
        _waiting.push_back(id);
}

// Looks in both queues, because an answered request still counts as running until Advance delivers
// it.
void FakeHttpClient::Stop(RequestId id) {
    _waiting.erase(std::remove(_waiting.begin(), _waiting.end(), id), _waiting.end());
    _answers.erase(std::remove_if(_answers.begin(), _answers.end(), [id](const auto& a) { return a.first == id; }),
                   _answers.end());
}

void FakeHttpClient::Respond(RequestId id, HttpReply reply) {
    const auto it = std::find(_waiting.begin(), _waiting.end(), id);
    if (it == _waiting.end())
        return;
    _waiting.erase(it);
    _answers.emplace_back(id, std::move(reply));
}

HttpReply FakeHttpClient::Ok(std::string body) {
    HttpReply reply;
    reply.succeeded = true;
    reply.status = 200;
    reply.body = std::move(body);
    return reply;
}

std::vector<HttpClient::RequestId> FakeHttpClient::Waiting() const {
    return _waiting;
}

void FakeHttpClient::Advance() {
    // Taking the whole queue first leaves _answers empty, so each answer is delivered once.
    std::vector<std::pair<RequestId, HttpReply>> now;
    now.swap(_answers);
    for (auto& [id, reply] : now)
        Finish(id, std::move(reply));
}

} // namespace Engine
