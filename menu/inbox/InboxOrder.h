#pragma once
// One list of the inbox: the announcements and the messages merged, newest first.
#include <variant>
#include <vector>

#include "api/contracts/SocialContracts.h"

namespace Velmo::Frontend::InboxOrder {

// An entry points into the cached lists it came from.
using Entry = std::variant<API::Contracts::UserAnnouncement*, API::Contracts::MessagePtr>;

// Announcements by their start, messages by their creation; then the greater id first; the order is
// stable, so on a full tie the announcement stays ahead.
std::vector<Entry> Merge(std::vector<API::Contracts::UserAnnouncement>* announcements,
                         const std::vector<API::Contracts::MessagePtr>* messages);

// Unread messages, the play tab's badge (announcements do not count).
int UnreadMessages(const std::vector<API::Contracts::MessagePtr>& messages);

}  // namespace Velmo::Frontend::InboxOrder
