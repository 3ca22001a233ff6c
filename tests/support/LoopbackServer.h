#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace TestSupport {

/// A real HTTP/1.1 server on 127.0.0.1 and a free port, run on its own threads for the lifetime of the object
/// (one connection per request, closed after the reply), with the web service's faults on fixed paths (whatever
/// comes before them, such as "/v6/", is ignored):
///   .../ok         200 with {"data":{"name":"ok"}}
///   .../500        500 Internal Server Error
///   .../never      holds the reply back until the server stops
///   .../trickle    200, one byte every 100 ms until the server stops
///   .../malformed  200 with a body that is not JSON
///   .../big        200 with a body of 2 MiB
/// Every POST is recorded (path, content type, body) and answered 200 "{}"; every GET's path is recorded. A test
/// adds its own replies with Route.
class LoopbackServer {
public:
    struct Post {
        std::string path, contentType, body;
    };

    LoopbackServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(_listener, 64);
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        _acceptor = std::thread([this] { Accept(); });
    }
    ~LoopbackServer() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _stopped.notify_all();
        _acceptor.join();
        for (std::thread& t : _connections)
            t.join();
        ::close(_listener);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// A GET whose path ends in `tail` is answered with `status` and `body` (before the fixed paths).
    void Route(std::string tail, int status, std::string body) {
        std::lock_guard<std::mutex> lock(_mutex);
        _routes.push_back({std::move(tail), status, std::move(body)});
    }
    /// The paths of the GETs received, without their queries, in order.
    std::vector<std::string> Gets() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _gets;
    }

    /// "http://127.0.0.1:PORT".
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::vector<Post> Posts() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _posts;
    }
    /// A loopback address where nothing listens: a port that was free a moment ago.
    static std::string DeadAddress() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(s, reinterpret_cast<sockaddr*>(&address), length);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }

    int port = 0;

private:
    bool Stopping() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _stopping;
    }
    /// Waits up to `ms`; true when the server is stopping.
    bool WaitStop(int ms) {
        std::unique_lock<std::mutex> lock(_mutex);
        return _stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _stopping; });
    }

    void Accept() {
        while (!Stopping()) {
            pollfd p{_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int client = ::accept(_listener, nullptr, nullptr);
            if (client >= 0)
                _connections.emplace_back([this, client] { Serve(client); });
        }
    }

    static void SendAll(int fd, const std::string& text) {
        size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }
    static std::string Reply(int status, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
               "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    static bool EndsWith(const std::string& path, const char* tail) {
        const size_t n = std::strlen(tail);
        return path.size() >= n && path.compare(path.size() - n, n, tail) == 0;
    }

    void Serve(int fd) {
        std::string in;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        size_t contentLength = 0;
        while (!Stopping()) {
            if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + contentLength)
                break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            in.append(buffer, static_cast<size_t>(n));
            if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
                const size_t at = Lower(in.substr(0, headerEnd)).find("content-length:");
                if (at != std::string::npos)
                    contentLength = std::stoul(in.substr(at + 15));
            }
        }
        if (headerEnd != std::string::npos)
            Answer(fd, in.substr(0, headerEnd), in.substr(headerEnd + 4));
        ::close(fd);
    }

    static std::string Lower(std::string s) {
        for (char& c : s)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return s;
    }

    void Answer(int fd, const std::string& head, const std::string& body) {
        const size_t firstSpace = head.find(' ');
        const std::string method = head.substr(0, firstSpace);
        std::string path = head.substr(firstSpace + 1, head.find(' ', firstSpace + 1) - firstSpace - 1);
        path = path.substr(0, path.find('?'));
        if (method == "POST") {
            std::string type;
            const size_t at = Lower(head).find("content-type:");
            if (at != std::string::npos) {
                type = head.substr(at + 13, head.find("\r\n", at) - at - 13);
                type.erase(0, type.find_first_not_of(' '));
            }
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _posts.push_back({path, type, body});
            }
            SendAll(fd, Reply(200, "{}"));
            return;
        }
        std::vector<RouteReply> routes;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _gets.push_back(path);
            routes = _routes;
        }
        for (const RouteReply& route : routes)
            if (EndsWith(path, route.tail.c_str()))
                return SendAll(fd, Reply(route.status, route.body));
        if (EndsWith(path, "/ok")) {
            SendAll(fd, Reply(200, R"({"data":{"name":"ok"}})"));
        } else if (EndsWith(path, "/500")) {
            SendAll(fd, Reply(500, ""));
        } else if (EndsWith(path, "/never")) {
            WaitStop(20000);
        } else if (EndsWith(path, "/trickle")) {
            SendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 100000\r\n\r\n");
            while (!WaitStop(100))
                SendAll(fd, "{");
        } else if (EndsWith(path, "/malformed")) {
            SendAll(fd, Reply(200, "{\"data\": [1, 2"));
        } else if (EndsWith(path, "/big")) {
            SendAll(fd, Reply(200, std::string(2 * 1024 * 1024, 'x')));
        } else {
            SendAll(fd, Reply(404, ""));
        }
    }

    int _listener = -1;
    std::thread _acceptor;
    std::vector<std::thread> _connections; ///< touched by the acceptor only, joined after it
    mutable std::mutex _mutex;
    std::condition_variable _stopped;
    bool _stopping = false;
    std::vector<Post> _posts;
    struct RouteReply {
        std::string tail;
        int status;
        std::string body;
    };
    std::vector<RouteReply> _routes;
    std::vector<std::string> _gets;
};

} // namespace TestSupport
