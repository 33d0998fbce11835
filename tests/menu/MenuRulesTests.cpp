// The data decisions of the play road and the inbox: venue groups, preselection, cell order, the
// balance test, the inbox order and the announcement queue.
#include <gtest/gtest.h>

#include <chrono>

#include "MenuTestSupport.h"
#include "api/client/DeviceClock.h"
#include "api/client/NetworkTime.h"
#include "menu/inbox/InboxOrder.h"
#include "menu/main/AnnouncementQueue.h"
#include "menu/play/VenueRules.h"

using namespace Velmo::Frontend;
using API::Contracts::Venue;
using MenuTest::MakeVenue;

namespace {

// Takes the number after the first colon, so the score has to be the value of the first key.
// std::stoi stops at the first character that is not a digit, so a closing brace behind the number
// does no harm: {"x":152} gives 152.
int ScoreOf(const Venue& v) {
    const auto pos = v.gameOptionsJson->find(':');
    return std::stoi(v.gameOptionsJson->substr(pos + 1));
}

// Keeps the input order, so comparing the result checks the order as well as the membership.
std::vector<int> Ids(const std::vector<Venue>& venues) {
    std::vector<int> out;
    for (const auto& v : venues) out.push_back(v.id);
    return out;
}

// Ranked venues at 152 and 252 with mixed levels and costs, a friendly one and an inactive one.
std::vector<Venue> Fixture() {
    // The arguments read as id, ranked, score, minimum level, coins, then optionally gems and
    // whether the venue is active. Venue 5 costs gems alone, and venue 6 is the inactive one.
    return {MakeVenue(1, true, 152, 0, 100),  MakeVenue(2, true, 252, 5, 500),    MakeVenue(3, true, 152, 10, 1000),
            MakeVenue(4, false, 152, 0, 0),   MakeVenue(5, true, 252, 20, 0, 10), MakeVenue(6, true, 152, 0, 50, 0, false),
            MakeVenue(7, true, 252, 0, 200)};
}

}  // namespace

TEST(VenueRules, ActiveVenuesOfTheScreensKindGroupByScoreAscendingInListOrder) {
    // Venue 4 is friendly and venue 6 inactive, so both drop out. 1 and 3 share 152; 2, 5 and 7
    // share 252, in the order the fixture lists them.
    const auto ranked = VenueRules::GroupByScore(Fixture(), true, ScoreOf);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].score, 152);
    EXPECT_EQ(Ids(ranked[0].venues), (std::vector<int>{1, 3}));
    EXPECT_EQ(ranked[1].score, 252);
    EXPECT_EQ(Ids(ranked[1].venues), (std::vector<int>{2, 5, 7}));
    const auto friendly = VenueRules::GroupByScore(Fixture(), false, ScoreOf);
    ASSERT_EQ(friendly.size(), 1u);
    EXPECT_EQ(Ids(friendly[0].venues), (std::vector<int>{4}));
    // No venues means no groups at all, not one empty group.
    EXPECT_TRUE(VenueRules::GroupByScore({}, true, ScoreOf).empty());
}

TEST(VenueRules, ThePreselectedGroupHasTheHighestLastUnlockedLevel) {
    const auto groups = VenueRules::GroupByScore(Fixture(), true, ScoreOf);
    // The last unlocked venue in list order counts: 252's list ends with venue 7 (level 0).
    const struct {
        int level;
        int expectedScore;
    } cases[] = {
        {0, 252},   // 1 and 7, both level 0: the tie goes to the higher score
        {5, 252},   // still 1 and 7
        {10, 152},  // venue 3 (level 10) against 7 (level 0)
        {25, 152},
    };
    // At level 5 the group {1, 3} offers venue 1 (level 0), because 3 needs level 10. The group
    // {2, 5, 7} offers venue 7 (level 0), because it comes last, although venue 2 is unlocked with
    // a higher level. 0 against 0 is a tie, which 252 wins.
    for (const auto& c : cases)
        EXPECT_EQ(groups[VenueRules::PreselectedGroup(groups, c.level)].score, c.expectedScore) << "level " << c.level;
}

TEST(VenueRules, WithNothingUnlockedTheLowestScoreIsPreselected) {
    // Level 1 is below both minimum levels, 3 and 4, so neither group has an unlocked venue to
    // compare. Index 0 is the lowest score because the groups are in ascending order.
    const std::vector<VenueRules::ScoreGroup> groups{{152, {MakeVenue(1, true, 152, 3, 0)}}, {252, {MakeVenue(2, true, 252, 4, 0)}}};
    EXPECT_EQ(VenueRules::PreselectedGroup(groups, 1), 0u);
    // An empty list also gives 0, so a caller has to know that there is a group before it uses the
    // index.
    EXPECT_EQ(VenueRules::PreselectedGroup({}, 1), 0u);
}

TEST(VenueRules, CellsOrderByLevelThenCoinOnlyThenGemsCoinsAndId) {
    // Venue 3 costs just 10 coins yet comes last, since level 2 outweighs any price. Venue 2 is
    // cheaper in coins than 4 and 8 but follows them because it costs a gem.
    const std::vector<Venue> venues{MakeVenue(9, true, 152, 0, 50, 5), MakeVenue(8, true, 152, 0, 900), MakeVenue(3, true, 152, 2, 10),
                                    MakeVenue(4, true, 152, 0, 900), MakeVenue(2, true, 152, 0, 10, 1)};
    // Level 0 first; among them the coin-only ones (4 and 8 cost the same: the lower id first), then gems 1, 5.
    EXPECT_EQ(Ids(VenueRules::SortForList(venues)), (std::vector<int>{4, 8, 2, 9, 3}));
}

TEST(VenueRules, TheLastUnlockedCellExpandsOrTheFirstWhenNoneIs) {
    const auto sorted = VenueRules::SortForList({MakeVenue(1, true, 152, 0, 10), MakeVenue(2, true, 152, 5, 10), MakeVenue(3, true, 152, 9, 10)});
    // The result is an index into the sorted list, not a venue id. With minimum levels 0, 5 and 9,
    // level 6 unlocks indexes 0 and 1, so 1 is chosen. Level 9 reaches index 2 because the minimum
    // itself counts as unlocked.
    EXPECT_EQ(VenueRules::CellToExpand(sorted, 6), std::optional<std::size_t>(1));
    EXPECT_EQ(VenueRules::CellToExpand(sorted, 9), std::optional<std::size_t>(2));
    // The one venue needs level 4 and the player has 0: the first cell expands even though it is
    // locked.
    EXPECT_EQ(VenueRules::CellToExpand(VenueRules::SortForList({MakeVenue(1, true, 152, 4, 10)}), 0), std::optional<std::size_t>(0));
    EXPECT_EQ(VenueRules::CellToExpand({}, 3), std::nullopt);
}

TEST(VenueRules, BalanceTest) {
    using B = VenueRules::Balance;
    // Amounts are written as coins, then gems. Coins are tested before gems, which decides the
    // case that is short of both.
    const struct {
        API::Contracts::CurrencyAmount balance, cost;
        B expected;
    } cases[] = {
        {{100, 0}, {100, 0}, B::Enough},     // exactly the balance passes
        {{99, 0}, {100, 0}, B::CoinsShort},
        {{50, 0}, {100, 10}, B::CoinsShort}, // short of both: the coins dialog
        {{500, 4}, {100, 5}, B::GemsShort},
        {{0, 0}, {0, 0}, B::Enough},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VenueRules::Check(c.balance, c.cost), c.expected) << c.balance.coins << "/" << c.balance.gems;
}

namespace {

// The picture address is set only when one is given, so by default the field stays as the contract
// type creates it.
API::Contracts::UserAnnouncement MakeAnnouncement(int id, Core::DateTime from, Core::DateTime to, bool read = false,
                                                  std::string imageUrl = {}) {
    API::Contracts::UserAnnouncement a;
    a.announcement.id = id;
    a.announcement.title = {"News " + std::to_string(id), "خبر " + std::to_string(id)};
    a.announcement.message = {"Text " + std::to_string(id), "نص " + std::to_string(id)};
    a.announcement.availableFrom = from;
    a.announcement.availableTo = to;
    if (!imageUrl.empty()) a.announcement.imageUrl = imageUrl;
    a.isRead = read;
    return a;
}

// Fixes the month to May 2026, so that a case names just the day and, where it matters, the time.
// The UTC kind keeps the results independent of the machine's time zone.
Core::DateTime Utc(int day, int hour = 12, int minute = 0, int second = 0) {
    return Core::DateTime::FromCivil(2026, 5, day, hour, minute, second, 0, Core::DateTimeKind::Utc);
}

// Builds the concrete message type but returns the base pointer, so direct and gift messages fit
// into one list.
template <class T>
std::shared_ptr<API::Contracts::Message> Msg(int id, Core::DateTime created, bool read = false) {
    auto m = std::make_shared<T>();
    m->id = id;
    m->createdAt = created;
    m->isRead = read;
    return m;
}

}  // namespace

TEST(InboxOrder, NewestFirstThenGreaterIdWithTheAnnouncementAheadOnAFullTie) {
    // Not const, because the merged entries hold plain UserAnnouncement pointers. The vector must
    // outlive them and must not grow while they are in use.
    std::vector<API::Contracts::UserAnnouncement> announcements{MakeAnnouncement(5, Utc(10), Utc(20)),
                                                                MakeAnnouncement(7, Utc(12), Utc(20))};
    const std::vector<API::Contracts::MessagePtr> messages{Msg<API::Contracts::DirectMessage>(3, Utc(12)),
                                                           Msg<API::Contracts::GiftMessage>(7, Utc(12)),
                                                           Msg<API::Contracts::DirectMessage>(1, Utc(11))};
    const auto merged = InboxOrder::Merge(&announcements, &messages);
    ASSERT_EQ(merged.size(), 5u);
    // The prefix tells the two kinds apart, which the ids alone cannot do here: announcement 7 and
    // gift 7 share a number.
    auto id = [](const InboxOrder::Entry& e) {
        if (auto* a = std::get_if<API::Contracts::UserAnnouncement*>(&e)) return std::string("a") + std::to_string((*a)->announcement.id);
        return std::string("m") + std::to_string(std::get<API::Contracts::MessagePtr>(e)->id);
    };
    std::vector<std::string> order;
    for (const auto& e : merged) order.push_back(id(e));
    // 12 May: announcement 7 and gift 7 tie on date and id (announcement first), then message 3;
    // 11 May: message 1; 10 May: announcement 5.
    EXPECT_EQ(order, (std::vector<std::string>{"a7", "m7", "m3", "m1", "a5"}));
    // A null list counts as an empty one, on either side.
    EXPECT_TRUE(InboxOrder::Merge(nullptr, nullptr).empty());
    EXPECT_EQ(InboxOrder::Merge(nullptr, &messages).size(), 3u);
}

TEST(InboxOrder, TheBadgeCountsUnreadMessagesOnly) {
    // Messages 1 and 3 are unread and 2 is read. The null entry must be skipped, not dereferenced.
    const std::vector<API::Contracts::MessagePtr> messages{Msg<API::Contracts::DirectMessage>(1, Utc(1)),
                                                           Msg<API::Contracts::GiftMessage>(2, Utc(1), true),
                                                           Msg<API::Contracts::GiftMessage>(3, Utc(1)), nullptr};
    EXPECT_EQ(InboxOrder::UnreadMessages(messages), 2);
    EXPECT_EQ(InboxOrder::UnreadMessages({}), 0);
}

TEST(AnnouncementQueue, ANewDeliveryAddsOnlyWhatWasNeitherShownNorQueued) {
    AnnouncementQueue queue;
    // Accepts any announcement, so the time window plays no part and just the read, shown and
    // queued states decide.
    auto always = [](const API::Contracts::Announcement&) { return true; };
    const std::vector<API::Contracts::UserAnnouncement> first{MakeAnnouncement(1, Utc(1), Utc(30)), MakeAnnouncement(2, Utc(1), Utc(30), true),
                                                              MakeAnnouncement(3, Utc(1), Utc(30))};
    queue.Offer(first, always);
    EXPECT_EQ(queue.Size(), 2u) << "the read one is left out";
    // Taking 1 removes it from the queue, but the queue still has to remember it, or the next
    // delivery would add it again.
    ASSERT_EQ(queue.TakeNext()->announcement.id, 1);
    // The play tab's refetch delivers the list again while 1 is on screen, still unread there.
    queue.Offer(first, always);
    EXPECT_EQ(queue.Size(), 1u);
    // 4 is new and goes behind the waiting 3; 1 has been shown and is dropped.
    queue.Offer({MakeAnnouncement(4, Utc(1), Utc(30)), MakeAnnouncement(1, Utc(1), Utc(30))}, always);
    ASSERT_EQ(queue.TakeNext()->announcement.id, 3);
    ASSERT_EQ(queue.TakeNext()->announcement.id, 4);
    // An empty queue gives a result that tests false, so check it before reading through it.
    EXPECT_FALSE(queue.TakeNext());
}

namespace {
// Freezes the device clock at 15 May, 12:00 UTC. The clock source and the server offset are shared
// state, so both are reset afterwards, or later tests would inherit them.
struct ServerClock : ::testing::Test {
    void SetUp() override { Set(Utc(15, 12)); }
    void TearDown() override {
        API::Client::DeviceClock::SetSource(nullptr);
        API::Client::NetworkTime::SetServerOffset({});
    }
    static void Set(Core::DateTime utcNow) {
        // Captured by value, because the clock source is called long after this function has
        // returned.
        const auto instant = utcNow.ToUtcTime();
        API::Client::DeviceClock::SetSource([instant] { return instant; });
    }
};
}  // namespace

TEST_F(ServerClock, TheAnnouncementWindowHoldsBothEndsAndFollowsTheServerClock) {
    const struct {
        Core::DateTime from, to;
        bool shown;
    } cases[] = {
        {Utc(10), Utc(15, 12), true},            // ends now: still shown
        {Utc(15, 12), Utc(20), true},            // starts now
        {Utc(15, 12, 0, 1), Utc(20), false},     // starts one second from now
        {Utc(1), Utc(15, 11, 59, 59), false},    // ended a second ago
    };
    // No server offset is set yet, so both clocks read 12:00:00 and the cases probe one second
    // either side of the limits.
    for (const auto& c : cases) {
        const auto a = MakeAnnouncement(1, c.from, c.to).announcement;
        EXPECT_EQ(AnnouncementQueue::InWindowByServerClock(a), c.shown) << c.from.ToIso8601() << " .. " << c.to.ToIso8601();
    }
    // A device clock an hour behind the server: the server's clock decides.
    API::Client::NetworkTime::SetServerOffset(Core::TimeSpan::FromSeconds(3600));
    // The offset is added to the device time: 12:00 plus 3600 seconds is 13:00. A window that
    // ended at 12:30 is over and one that began at 12:30 is open, the reverse of what the device
    // clock alone would say.
    EXPECT_FALSE(AnnouncementQueue::InWindowByServerClock(MakeAnnouncement(1, Utc(10), Utc(15, 12, 30)).announcement));
    EXPECT_TRUE(AnnouncementQueue::InWindowByServerClock(MakeAnnouncement(1, Utc(15, 12, 30), Utc(20)).announcement));
}
