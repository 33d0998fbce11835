#pragma once
// What every loopback peer bounds, whoever its client is: the size of a request body (413), and the
// answer to any error the HTTP layer gives on its own (a JSON error body, never an empty one). Also the
// strict reading of a peer executable's port argument.
#include <httplib.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace Peers {

inline constexpr std::size_t MaxRequestBodyBytes = std::size_t{8} << 20;

// `errorBody(status, message)` gives the JSON body for an error answer the routes did not fill.
inline void BoundServer(httplib::Server& server, std::function<std::string(int, const std::string&)> errorBody) {
    server.set_payload_max_length(MaxRequestBodyBytes);
    const httplib::Server::HandlerWithResponse onError = [errorBody = std::move(errorBody)](const httplib::Request&,
                                                                                         httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        std::string message;
        switch (res.status) {
            case 400: message = "Bad request"; break;
            case 404: message = "No such route"; break;
            case 405: message = "Method not allowed"; break;
            case 413: message = "The request body is larger than " + std::to_string(MaxRequestBodyBytes) + " bytes"; break;
            default: message = "HTTP " + std::to_string(res.status); break;
        }
        res.set_content(errorBody(res.status, message), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(onError);
}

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
