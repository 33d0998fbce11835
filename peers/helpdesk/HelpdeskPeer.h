#pragma once
// A loopback stand-in for the help desk (REST interface version 2): uploads chained by token,
// tickets with requesters known by e-mail, comments, the ticket search the client uses, and the
// uploaded files served back. It records every request and can be told to fail a route.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Peers {

class HelpdeskPeer {
public:
    struct Request {
        std::string method, target, contentType, authorization, body;
        int status = 0;
    };
    struct StoredFile {
        std::string fileName, contentType, token;
        std::vector<std::uint8_t> bytes;
    };

    HelpdeskPeer();
    ~HelpdeskPeer();
    HelpdeskPeer(const HelpdeskPeer&) = delete;
    HelpdeskPeer& operator=(const HelpdeskPeer&) = delete;

    int Start(int port = 0);  // 127.0.0.1; returns the port or -1
    void Stop();
    std::string BaseUrl() const;

    // When set, requests without "Authorization: Basic <credential>" are answered 401.
    void RequireCredential(std::string credential);
    // The next `count` requests whose method is `method` and whose path starts with `pathPrefix` are
    // answered `status` (0: an answer that is not JSON).
    void FailNext(std::string method, std::string pathPrefix, int status, int count = 1);
    // A ticket made elsewhere (another requester, another app, a closed one) for search tests;
    // `updatedAt` (ISO 8601) dates its last update (unset: the peer's fixed time).
    std::int64_t AddTicket(const std::string& requesterEmail, const std::string& subject, const std::string& status,
                           std::vector<std::string> tags, std::optional<std::string> updatedAt = std::nullopt);
    // An agent's comment on a ticket, with an optional image attachment.
    void AddAgentComment(std::int64_t ticketId, const std::string& body, std::optional<StoredFile> image = std::nullopt);

    // The latest requests and the latest files kept, in arrival order.
    std::vector<Request> Requests() const;
    std::vector<StoredFile> Files() const;
    // The requests from the `next`-th on (counting every one ever recorded) that are still kept; sets
    // `next` past the last one recorded.
    std::vector<Request> RequestsFrom(std::size_t& next) const;
    // The ticket as the peer holds it ({"ticket": ..., "comments": [...]}), or null.
    nlohmann::json Ticket(std::int64_t id) const;
    std::int64_t AgentId() const { return 900001; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = -1;
};

}  // namespace Peers
