#pragma once
// The main menu's one queue of announcements to show: every delivery of the announcements list
// offers its unread entries inside their window, and only those never shown nor waiting are added,
// so a refetch while one is on screen cannot bring it up a second time.
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "api/contracts/SocialContracts.h"

namespace Velmo::Frontend {

class AnnouncementQueue {
public:
    using InWindow = std::function<bool(const API::Contracts::Announcement&)>;

    // Adds, in list order, the unread entries for which `inWindow` holds that were never taken or queued.
    void Offer(const std::vector<API::Contracts::UserAnnouncement>& delivered, const InWindow& inWindow);
    // The next entry to show, now counted as shown; none when the queue is empty.
    std::optional<API::Contracts::UserAnnouncement> TakeNext();
    bool Empty() const { return queued_.empty(); }
    std::size_t Size() const { return queued_.size(); }

    // The window test by the server clock, both ends inclusive, times compared as instants.
    static bool InWindowByServerClock(const API::Contracts::Announcement& announcement);

private:
    std::deque<API::Contracts::UserAnnouncement> queued_;
    std::set<std::int32_t> seen_;
};

}  // namespace Velmo::Frontend
