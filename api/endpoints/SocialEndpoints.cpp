/*
 * Turns each social call into one request: a method joins a fixed path with its id or payload,
 * wraps the cancellation token to say whether the access token goes along, and passes everything
 * to the GET or POST helpers of APIClient. The classes with a cached list wire it in their
 * constructor to their own read method, so a fetch through the cache and a direct call take the
 * same route. The POST methods leave those cached lists alone.
 */
#include "api/endpoints/SocialEndpoints.h"

namespace API::Client {

using namespace API::Contracts;

// The query lambda captures this, so the client must stay alive and at the same address for as
// long as friends_ can be fetched, even when someone else also holds the shared pointer.
UserFriendsAPI::UserFriendsAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      friends_(std::make_shared<CachedObject<std::vector<UserFriend>>>(
          typename ObjectFetcher<std::vector<UserFriend>>::Query([this](CancellationToken t) { return GetFriends(t); }),
          std::nullopt)) {}

ApiTask<std::vector<UserFriend>> UserFriendsAPI::GetFriends(CancellationToken token) {
    return GetAsync<std::vector<UserFriend>>("/friends/list", std::nullopt, WithBearer(token));
}

// The three friend calls send the same FriendRequest and differ in path and error type. The typed
// error lets the caller tell the refusals of that one action apart.
TypedTask<Success, AddFriendError> FriendsAPI::AddFriend(const FriendRequest& value, CancellationToken token) {
    return PostAsyncTyped<Success, AddFriendError>("/friends/add", Payload(value), WithBearer(token));
}
TypedTask<Success, RemoveFriendError> FriendsAPI::RemoveFriend(const FriendRequest& value, CancellationToken token) {
    return PostAsyncTyped<Success, RemoveFriendError>("/friends/remove", Payload(value), WithBearer(token));
}
TypedTask<Success, AcceptFriendError> FriendsAPI::AcceptFriendRequest(const FriendRequest& value, CancellationToken token) {
    return PostAsyncTyped<Success, AcceptFriendError>("/friends/accept", Payload(value), WithBearer(token));
}

// Same wiring as in UserFriendsAPI, with the same lifetime rule for the captured this.
MessagesAPI::MessagesAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      messages_(std::make_shared<CachedObject<std::vector<MessagePtr>>>(
          typename ObjectFetcher<std::vector<MessagePtr>>::Query([this](CancellationToken t) { return GetUserMessages(t); }),
          std::nullopt)) {}

ApiTask<std::vector<MessagePtr>> MessagesAPI::GetUserMessages(CancellationToken token) {
    return GetAsync<std::vector<MessagePtr>>("/messages/user-messages", std::nullopt, WithBearer(token));
}
// Message 42 is marked through "/messages/user-messages/gift/read/42", with no payload. messages_
// is not changed here, so a screen that shows the read state has to fetch the list again.
ApiTask<Success> MessagesAPI::MarkGiftMessageAsRead(std::int32_t messageId, CancellationToken token) {
    return PostAsync<Success>("/messages/user-messages/gift/read/" + std::to_string(messageId), std::nullopt, WithBearer(token));
}
// Direct messages have a route of their own, so the caller must know the kind of message before
// choosing between the two methods.
ApiTask<Success> MessagesAPI::MarkDirectMessageAsRead(std::int32_t messageId, CancellationToken token) {
    return PostAsync<Success>("/messages/user-messages/dm/read/" + std::to_string(messageId), std::nullopt, WithBearer(token));
}

AnnouncementsAPI::AnnouncementsAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      announcements_(std::make_shared<CachedObject<std::vector<UserAnnouncement>>>(
          typename ObjectFetcher<std::vector<UserAnnouncement>>::Query(
              [this](CancellationToken t) { return GetUserAnnouncements(t); }),
          std::nullopt)) {}

ApiTask<std::vector<UserAnnouncement>> AnnouncementsAPI::GetUserAnnouncements(CancellationToken token) {
    return GetAsync<std::vector<UserAnnouncement>>("/announcements/user-announcements", std::nullopt, WithBearer(token));
}
// Only posts the mark; the cached announcements keep their old state until they are fetched again.
ApiTask<Success> AnnouncementsAPI::MarkAnnouncementAsRead(std::int32_t announcementId, CancellationToken token) {
    return PostAsync<Success>("/announcements/user-announcements/read/" + std::to_string(announcementId), std::nullopt,
                              WithBearer(token));
}

// GetMany takes five optional arguments ahead of the token, so the one-argument lambda used by the
// other constructors does not match it. The list query macro is given the class and the item type
// instead.
ReportsAPI::ReportsAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      reasons_(std::make_shared<CachedObject<std::vector<ReportReason>>>(ZORVA_LIST_QUERY(ReportsAPI, ReportReason),
                                                                        std::nullopt, 20)) {}

// All five filters may be empty and are passed on unchanged to MakeListQuery. This is the one read
// in these classes that is sent without the access token.
ApiTask<std::vector<ReportReason>> ReportsAPI::GetMany(std::optional<std::vector<std::int32_t>> ids,
                                                       std::optional<std::int32_t> page, std::optional<std::int32_t> pageSize,
                                                       std::optional<std::string> sortBy, std::optional<bool> sortAscending,
                                                       CancellationToken token) {
    return GetAsync<std::vector<ReportReason>>("/reports/reasons", MakeListQuery(ids, page, pageSize, sortBy, sortAscending),
                                               WithoutBearer(token));
}

// The reporting player is not a parameter: the request carries the access token, and the payload
// holds only what the caller filled in.
ApiTask<Success> UserReportsAPI::ReportUser(const ReportUserRequest& value, CancellationToken token) {
    return PostAsync<Success>("/reports/user/report", Payload(value), WithBearer(token));
}

}  // namespace API::Client
