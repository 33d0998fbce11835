#pragma once
// What every loopback peer bounds, whoever its client is: the size of a request body whatever its
// framing (413), the answer to any error the HTTP layer gives on its own (a JSON error body, never an
// empty one), how long and how many clients may hold a connection, and how much the peer remembers.
// Also the strict reading of a peer executable's port argument.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "peers/support/RecordWindow.h"

namespace Peers {

inline constexpr std::size_t MaxRequestBodyBytes = std::size_t{8} << 20;

struct ConnectionLimits {
    // Open connections; at the cap a new one pushes out the one that has waited longest for its next
    // request, and is refused with a 503 when every open one is being served.
    std::size_t maxConnections = 256;
    // From the end of one request (or the connection's start) to the end of the next request's head.
    std::chrono::milliseconds headTimeout{5000};
    // Each wait for more of a body, and a whole request, head and body.
    std::chrono::milliseconds readTimeout{5000};
    std::chrono::milliseconds requestTimeout{30000};
    std::chrono::milliseconds writeTimeout{5000};
    // The request line and headers together.
    std::size_t maxHeadBytes = 64 * 1024;
};

// An HTTP server that serves each connection on a thread of its own, up to the cap, and keeps slow,
// idle or silent clients from holding it: the connection loop, the timeouts and the cap are its own;
// the request parsing and routing are the library's.
class BoundedServer : public httplib::Server {
public:
    explicit BoundedServer(ConnectionLimits limits = {});
    ~BoundedServer() override;

    // As bind_to_any_port / bind_to_port, with a listen queue deep enough for a burst of connections.
    int BindToAnyPort(const std::string& host);
    bool BindToPort(const std::string& host, int port);

    // The whole answer given to a connection refused at the cap.
    void SetRefusal(std::string body, std::string contentType);
    // Connections open now (served or waiting), for tests.
    std::size_t OpenConnections() const;

protected:
    bool process_and_close_socket(socket_t sock) override;

private:
    struct Connections;
    void Serve(std::uint64_t id, socket_t sock);
    std::shared_ptr<Connections> connections_;
};

// Reads the body itself, so that a body of any framing (chunked too) beyond MaxRequestBodyBytes is
// refused with 413 as soon as it passes the cap, then hands the request, body filled, to `handler`.
httplib::Server::HandlerWithContentReader ReadBounded(httplib::Server::Handler handler);

// `errorBody(status, message)` gives the JSON body for an error answer the routes did not fill.
void BoundServer(BoundedServer& server, std::function<std::string(int, const std::string&)> errorBody);

// A port argument: digits only, 0 (any free port) to 65535.
inline std::optional<int> ParsePort(const char* text) {
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0 || value > 65535 || text[0] == '-' || text[0] == '+' || text[0] == ' ')
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace Peers
