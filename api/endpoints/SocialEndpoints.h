/*
 * Declares the clients for social features, each a thin layer over APIClient whose calls return
 * tasks. Clients with a list to show pair a direct read, which returns a task for one request,
 * with an accessor to a CachedObject that lives as long as the client or another shared owner.
 * Clients that only perform actions keep no state of their own. After an action the caller is the
 * one to refresh the list it affects.
 */
#pragma once
// Friends and friend requests, the inbox of direct and gift messages, the operator's announcements,
// the report reasons and reporting a player.
#include "api/endpoints/EndpointSupport.h"

namespace API::Client {

class UserFriendsAPI final : public APIClient {
public:
    explicit UserFriendsAPI(IAPIConfigProvider& provider);
    // Sends a request on every call; code that only shows the list goes through UserFriends()
    // instead.
    ApiTask<std::vector<Contracts::UserFriend>> GetFriends(CancellationToken token = {});
    CachedObject<std::vector<Contracts::UserFriend>>& UserFriends() { return *friends_; }

private:
    // Dereferenced without a check by UserFriends(), so it must be set from construction on.
    std::shared_ptr<CachedObject<std::vector<Contracts::UserFriend>>> friends_;
};

// Removing serves three purposes: unfriending, withdrawing one's own request and rejecting one.
class FriendsAPI final : public APIClient {
public:
    explicit FriendsAPI(IAPIConfigProvider& provider) : APIClient(provider) {}
    // Each of the three actions has its own error type, so an error handler written for adding
    // cannot be reused for removing or accepting by mistake.
    TypedTask<Success, Contracts::AddFriendError> AddFriend(const Contracts::FriendRequest& value, CancellationToken token = {});
    TypedTask<Success, Contracts::RemoveFriendError> RemoveFriend(const Contracts::FriendRequest& value, CancellationToken token = {});
    // Has no cached list at hand: after a successful accept, the friend list in UserFriendsAPI
    // needs its own fetch.
    TypedTask<Success, Contracts::AcceptFriendError> AcceptFriendRequest(const Contracts::FriendRequest& value,
                                                                         CancellationToken token = {});
};

class MessagesAPI final : public APIClient {
public:
    explicit MessagesAPI(IAPIConfigProvider& provider);
    ApiTask<std::vector<Contracts::MessagePtr>> GetUserMessages(CancellationToken token = {});
    // The two mark methods both take a bare integer id, so the compiler will not notice when a
    // gift id is passed to the direct-message one.
    ApiTask<Success> MarkGiftMessageAsRead(std::int32_t messageId, CancellationToken token = {});
    ApiTask<Success> MarkDirectMessageAsRead(std::int32_t messageId, CancellationToken token = {});
    CachedObject<std::vector<Contracts::MessagePtr>>& Messages() { return *messages_; }

private:
    std::shared_ptr<CachedObject<std::vector<Contracts::MessagePtr>>> messages_;
};

class AnnouncementsAPI final : public APIClient {
public:
    explicit AnnouncementsAPI(IAPIConfigProvider& provider);
    ApiTask<std::vector<Contracts::UserAnnouncement>> GetUserAnnouncements(CancellationToken token = {});
    ApiTask<Success> MarkAnnouncementAsRead(std::int32_t announcementId, CancellationToken token = {});
    // Non-const access, so callers can trigger fetches through it as well as read the current
    // value.
    CachedObject<std::vector<Contracts::UserAnnouncement>>& UserAnnouncements() { return *announcements_; }

private:
    std::shared_ptr<CachedObject<std::vector<Contracts::UserAnnouncement>>> announcements_;
};

class ReportsAPI final : public APIClient {
public:
    explicit ReportsAPI(IAPIConfigProvider& provider);
    // Every filter defaults to empty, so a call without arguments asks for the list with no
    // restriction from the client's side. The token comes last and can only be given after all
    // five.
    ApiTask<std::vector<Contracts::ReportReason>> GetMany(std::optional<std::vector<std::int32_t>> ids = {},
                                                          std::optional<std::int32_t> page = {},
                                                          std::optional<std::int32_t> pageSize = {},
                                                          std::optional<std::string> sortBy = {},
                                                          std::optional<bool> sortAscending = {}, CancellationToken token = {});
    CachedObject<std::vector<Contracts::ReportReason>>& ReportReasons() { return *reasons_; }
    // For holders that need shared ownership. The cached query still goes back to this client, so
    // the client has to outlive any fetch made through the copy.
    const std::shared_ptr<CachedObject<std::vector<Contracts::ReportReason>>>& ReportReasonsPtr() const { return reasons_; }

private:
    std::shared_ptr<CachedObject<std::vector<Contracts::ReportReason>>> reasons_;
};

// Kept apart from the reasons: it sends with the access token and has nothing to cache.
class UserReportsAPI final : public APIClient {
public:
    explicit UserReportsAPI(IAPIConfigProvider& provider) : APIClient(provider) {}
    ApiTask<Success> ReportUser(const Contracts::ReportUserRequest& value, CancellationToken token = {});
};

}  // namespace API::Client
