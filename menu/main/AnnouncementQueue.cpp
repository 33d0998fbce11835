/*
 * Filters deliveries of announcements into a first-in, first-out queue, remembering the id of each
 * queued entry for as long as the queue object lives.
 */
#include "menu/main/AnnouncementQueue.h"

#include "api/client/NetworkTime.h"

namespace Velmo::Frontend {

void AnnouncementQueue::Offer(const std::vector<API::Contracts::UserAnnouncement>& delivered, const InWindow& inWindow) {
    for (const auto& entry : delivered) {
        if (entry.isRead || seen_.count(entry.announcement.id)) continue;
        // Skipped without being recorded in seen_, so a later delivery can still queue the entry
        // once its window has opened.
        if (inWindow && !inWindow(entry.announcement)) continue;
        seen_.insert(entry.announcement.id);
        queued_.push_back(entry);
    }
}

std::optional<API::Contracts::UserAnnouncement> AnnouncementQueue::TakeNext() {
    if (queued_.empty()) return std::nullopt;
    auto next = std::move(queued_.front());
    queued_.pop_front();
    return next;
}

bool AnnouncementQueue::InWindowByServerClock(const API::Contracts::Announcement& announcement) {
    return API::Client::NetworkTime::IsWithinTime(announcement.availableFrom, announcement.availableTo);
}

}  // namespace Velmo::Frontend
