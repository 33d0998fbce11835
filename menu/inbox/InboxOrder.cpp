/*
 * Flattens both inbox lists into keyed entries, sorts them and returns the bare entries.
 * Announcement entries are pointers into the caller's list, so that list must not change while the
 * result is in use.
 */
#include "menu/inbox/InboxOrder.h"

#include <algorithm>
#include <tuple>

namespace Velmo::Frontend::InboxOrder {

std::vector<Entry> Merge(std::vector<API::Contracts::UserAnnouncement>* announcements,
                         const std::vector<API::Contracts::MessagePtr>* messages) {
    struct Keyed {
        std::int64_t ticks;
        std::int32_t id;
        Entry entry;
    };
    std::vector<Keyed> keyed;
    if (announcements)
        for (auto& a : *announcements) keyed.push_back({a.announcement.availableFrom.ToUniversalTime().ticks, a.announcement.id, &a});
    if (messages)
        for (const auto& m : *messages)
            if (m) keyed.push_back({m->createdAt.ToUniversalTime().ticks, m->id, m});
    // The arguments are swapped to sort downwards: with equal ticks of 500, id 9 comes ahead of id
    // 3.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return std::tie(b.ticks, b.id) < std::tie(a.ticks, a.id); });
    std::vector<Entry> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(std::move(k.entry));
    return out;
}

int UnreadMessages(const std::vector<API::Contracts::MessagePtr>& messages) {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [](const auto& m) { return m && !m->isRead; }));
}

}  // namespace Velmo::Frontend::InboxOrder
