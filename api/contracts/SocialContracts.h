/*
 * Carries the social features' data between JSON and typed records. Most structs are flat and pair
 * with an NSJSON_RECORD line, but inbox messages form a hierarchy handled through MessagePtr:
 * to_json and from_json pass it to MessageJsonConverter, whose type map links each "$type" text to
 * a concrete struct. A new kind of message therefore needs its struct, its record line and an
 * entry in that map.
 */
#pragma once
// Records of friends, inbox messages (polymorphic by "$type"), announcements and player reports.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/contracts/Localization.h"
#include "api/contracts/ProfileContracts.h"

namespace API::Contracts {

// NotFriends is -1, so a zero on the wire means Pending, not the absence of a friendship.
// UserFriend starts at NotFriends for the same reason.
enum class FriendStatus : std::int32_t { NotFriends = -1, Pending = 0, Accepted = 1 };
NSJSON_ENUM(FriendStatus, NotFriends, Pending, Accepted)

struct UserFriend {
    std::int32_t id = 0;
    PublicUserProfile profile;
    FriendStatus status = FriendStatus::NotFriends;
    // The status has one Pending value for both directions; this flag tells whether the answer is
    // owed by the reading user.
    bool isPendingMyAcceptance = false;
    Core::DateTime createdAt;
};
NSJSON_RECORD(UserFriend, id, profile, status, isPendingMyAcceptance, createdAt)

struct FriendRequest {
    // Only the target is named; the record has no field for the user who asks.
    std::int32_t targetUserId = 0;
};
NSJSON_RECORD(FriendRequest, targetUserId)

enum class AddFriendError : std::int32_t { FriendAlreadyAdded = 0, CouldNotAddFriend = 1 };
NSJSON_ENUM(AddFriendError, FriendAlreadyAdded, CouldNotAddFriend)
enum class RemoveFriendError : std::int32_t { FriendNotFound = 0, CouldNotRemoveFriend = 1 };
NSJSON_ENUM(RemoveFriendError, FriendNotFound, CouldNotRemoveFriend)
enum class AcceptFriendError : std::int32_t { FriendNotFound = 0, FriendMustAccept = 1, CouldNotAcceptFriend = 2 };
NSJSON_ENUM(AcceptFriendError, FriendNotFound, FriendMustAccept, CouldNotAcceptFriend)

// An inbox message; the concrete kind travels in "$type".
struct Message {
    // Makes Message polymorphic, so the concrete kind can be recognised behind a base pointer and
    // deleting through that pointer is well defined.
    virtual ~Message() = default;
    std::int32_t id = 0;
    std::int32_t userId = 0;
    bool isRead = false;
    Core::DateTime createdAt;
    std::optional<Core::DateTime> readAt;
};

struct DirectMessage final : Message {
    LocalizedString title;
    LocalizedString message;
};
// The inherited fields are listed again because Message has no record line of its own. A field
// added to Message must be added here and in GiftMessage's list, or it is left out of the JSON.
NSJSON_RECORD(DirectMessage, id, userId, isRead, createdAt, readAt, title, message)

struct GiftMessage final : Message {
    std::int32_t senderUserId = 0;
    std::int32_t giftPackageId = 0;
    CurrencyAmount giftAmount;
};
NSJSON_RECORD(GiftMessage, id, userId, isRead, createdAt, readAt, senderUserId, giftPackageId, giftAmount)

class MessageJsonConverter final : public Core::JsonPolymorphicObjectConverter<Message> {
public:
    std::string typeDiscriminator() const override { return "$type"; }
    const std::vector<TypeEntry>& typeMap() const override {
        // Built once, on the first call, and kept for the whole run. The returned reference thus
        // stays valid even though to_json and from_json use a temporary converter.
        static const std::vector<TypeEntry> map{Entry<DirectMessage>("DirectMessage", "DirectMessage"),
                                                Entry<GiftMessage>("GiftMessage", "GiftMessage")};
        return map;
    }
};

using MessagePtr = std::shared_ptr<Message>;
// The hierarchy is bound to its converter at its root.
inline void to_json(Core::Json& j, const MessagePtr& m) { MessageJsonConverter().Write(j, m.get()); }
// Both functions belong in Message's own namespace: argument-dependent lookup on a std::shared_ptr
// also searches the namespaces of its template arguments, which is how unqualified calls find
// them.
inline void from_json(const Core::Json& j, MessagePtr& m) { m = MessageJsonConverter().Read(j); }

struct Announcement {
    std::int32_t id = 0;
    LocalizedString title;
    LocalizedString message;
    std::optional<std::string> imageUrl;
    // The record only carries this period; comparing it with the current time is left to its
    // users.
    Core::DateTime availableFrom;
    Core::DateTime availableTo;
};
NSJSON_RECORD(Announcement, id, title, message, imageUrl, availableFrom, availableTo)

struct UserAnnouncement {
    // The announcement itself holds nothing about a reader, so the read mark sits beside it in
    // this wrapper.
    Announcement announcement;
    bool isRead = false;
};
NSJSON_RECORD(UserAnnouncement, announcement, isRead)

struct ReportReason {
    std::int32_t id = 0;
    LocalizedString reason;
};
NSJSON_RECORD(ReportReason, id, reason)

struct ReportUserRequest {
    std::int32_t targetUserId = 0;
    std::int32_t reportReasonId = 0;
    std::int32_t matchId = 0;
};
NSJSON_RECORD(ReportUserRequest, targetUserId, reportReasonId, matchId)

}  // namespace API::Contracts
