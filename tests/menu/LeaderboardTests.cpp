// Leaderboards: the rows shown (server rows and the own row), a row's place and highlight, the
// popups' lists and period tabs, the scrolling that brings the own row into view, and the boards of
// the back-end double (places from 1, whole scores, not-found for a player without a place).
#include "SeasonTestSupport.h"
#include "menu/leaderboards/LeaderboardRows.h"

namespace SeasonTest {
namespace {

using API::Contracts::TopScores;
using API::Contracts::UserLeaderboardScore;

// The id goes into both id fields, so a lookup by either finds the same player. The name and level
// are read back further down: id 5 must show as "player5" and "Level 3".
UserLeaderboardScore Row(int userId, int rank, int score) {
    API::Contracts::PublicUserProfile p;
    p.id = p.userId = userId;
    p.username = "player" + std::to_string(userId);
    p.level = 3;
    p.userType = API::Contracts::UserType::User;
    return UserLeaderboardScore{p, rank, score};
}
// Builds ten rows with places 1 to 10, scores 900 down to 810 in steps of 10, and users 1000 to
// 1009. With ownAt set, that one row belongs to ownId instead: ownAt 4 puts the player at place 5
// with 860. The rank and score arguments are the player's own placement, kept apart from the rows,
// so a case can make the two disagree. That rank counts from 0, while the rows count from 1.
TopScores TopTen(std::optional<std::int64_t> rank, std::optional<double> score, int ownAt = -1, int ownId = 0) {
    TopScores t;
    for (int i = 0; i < 10; ++i) t.topScores.push_back(Row(i == ownAt ? ownId : 1000 + i, i + 1, 900 - i * 10));
    t.rank = rank;
    t.score = score;
    return t;
}

// ---- the rows of a board (the signed-in guest of the double is the local player)

class LeaderboardRowsTest : public SeasonFixture {
protected:
    // The board tests below rely on this player having no score in season 2 or venue 1 until a
    // test inserts one.
    bool ReturningPlayer() const override { return false; }
};

// An own row is appended when the player's rank, counted from 0, is at least the row count asked
// for and no listed row already carries the player's id. Both conditions matter: rank 12 with the
// player listed must not give a duplicate.
TEST_F(LeaderboardRowsTest, OwnRowIsAddedOnlyBelowTheTopRows) {
    const int me = UserId();
    struct Case {
        const char* name;
        std::optional<TopScores> scores;
        std::size_t rows;
        int lastRank, lastScore, lastUser;
    };
    // Without an own row the last entry is the tenth of TopTen: place 10, score 900 - 90 = 810,
    // user 1009. With one, the place shown is the rank plus one, so rank 10 is the first to need
    // the extra row and reads 11. The score is truncated, not rounded (7.9 gives 7), and a missing
    // score shows as 0.
    const Case cases[] = {
        {"rank 25 outside the top ten", TopTen(25, 640.0), 11, 26, 640, me},
        {"rank 4 among them", TopTen(4, 860.0, 4, me), 10, 10, 810, 1009},
        {"rank 12 yet listed in the rows", TopTen(12, 880.0, 2, me), 10, 10, 810, 1009},
        {"rank exactly the top count", TopTen(10, 15.0), 11, 11, 15, me},
        {"a fractional score is cut to whole points", TopTen(30, 7.9), 11, 31, 7, me},
        {"no place", TopTen(std::nullopt, std::nullopt), 10, 10, 810, 1009},
        {"a place but no score", TopTen(40, std::nullopt), 11, 41, 0, me},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = LeaderboardDisplayRows::Build(c.scores, me, 10);
        // The size is asserted before back() is used, because back() on an empty vector is
        // undefined.
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.back().rank, c.lastRank);
        EXPECT_EQ(rows.back().score, c.lastScore);
        ASSERT_TRUE(rows.back().profile);
        EXPECT_EQ(rows.back().profile->userId, c.lastUser);
    }
    EXPECT_TRUE(LeaderboardDisplayRows::Build(std::nullopt, me, 10).empty());
    // With no top rows the rank alone decides: rank 3 lies within the first ten and adds nothing,
    // while rank 15 yields a board holding just the own row.
    TopScores empty;
    empty.rank = 3;
    EXPECT_TRUE(LeaderboardDisplayRows::Build(empty, me, 10).empty()) << "a place below the count needs no own row";
    empty.rank = 15;
    EXPECT_EQ(LeaderboardDisplayRows::Build(empty, me, 10).size(), 1u);
}

// ---- a row

TEST_F(LeaderboardRowsTest, RowPlaceMedalsAndHighlight) {
    // One cell serves all the cases, as a pooled one would, so each call must also undo what the
    // previous case left: a medal has to disappear when a number follows it, and the other way
    // round.
    auto& cell = Template<LeaderboardCell>(LeaderboardCell::kTemplate).Instantiate(world, &scene().node());
    ASSERT_EQ(cell.rankingSprites.size(), 3u);
    struct Case {
        int rank, index;
        bool medal;
        const char* number;
        std::size_t sprite;
    };
    // A positive rank wins over the list index, so rank 1 at index 7 is still gold. With rank 0 or
    // below the place is index + 1: index 1 gives place 2 and a medal, index 5 gives "6". Places 1
    // to 3 use the sprite at place - 1, and later places use the number.
    const Case cases[] = {{1, 7, true, "", 0}, {3, 0, true, "", 2}, {4, 0, false, "4", 0}, {26, 10, false, "26", 0},
                          {0, 1, true, "", 1},  // no place of its own: the list position counts
                          {0, 5, false, "6", 0}, {-2, 3, false, "4", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        cell.SetLeaderboardScore(Row(5, c.rank, 120), c.index, false);
        EXPECT_EQ(Shown(cell.rankingImage), c.medal);
        EXPECT_EQ(Shown(cell.rankingLabel), !c.medal);
        if (c.medal) {
            EXPECT_EQ(cell.rankingImage->sprite(), cell.rankingSprites[c.sprite]);
        } else {
            EXPECT_EQ(cell.rankingLabel->text(), c.number);
        }
    }
    EXPECT_EQ(cell.scoreLabel->text(), "120");
    EXPECT_EQ(cell.playerPanel->playerNameText->text(), "player5");
    EXPECT_EQ(cell.playerPanel->levelText->text(), "Level 3");
    ASSERT_TRUE(cell.playerPanel->profile().has_value());
    EXPECT_EQ(cell.playerPanel->profile()->userId, 5);
    // The same row is set twice, differing only in the highlight flag, so the second call shows
    // that the default background is put back.
    cell.SetLeaderboardScore(Row(5, 2, 99), 1, true);
    EXPECT_EQ(cell.cellBackground->sprite(), cell.highlightedCellBackground);
    cell.SetLeaderboardScore(Row(5, 2, 99), 1, false);
    EXPECT_EQ(cell.cellBackground->sprite(), cell.defaultCellBackground);
    // A row without a profile shows an empty name rather than failing, and keeps nobody's profile
    // from the row's earlier use.
    UserLeaderboardScore anonymous{std::nullopt, 8, 40};
    cell.SetLeaderboardScore(anonymous, 7, false);
    EXPECT_EQ(cell.playerPanel->playerNameText->text(), "");
    EXPECT_EQ(cell.playerPanel->levelText->text(), "");
    EXPECT_FALSE(cell.playerPanel->profile().has_value());
    EXPECT_EQ(cell.rankingLabel->text(), "8");
    cell.SetHidden();
    EXPECT_FALSE(cell.node().activeSelf());
}

// ---- the popups

TEST_F(LeaderboardRowsTest, PopupListsRowsOrTheNoContentNote) {
    auto& popup = scene().ShowPopup(Template<SeasonLeaderboardPopup>(SeasonLeaderboardPopup::kTemplate));
    screen.Seconds(0.5);
    // An empty list is valid input and brings up the note instead of cells.
    popup.SetLeaderboards({}, UserId());
    EXPECT_TRUE(Shown(popup.noContentLabel));
    EXPECT_EQ(popup.leaderboardCellPool.ActiveObjects().size(), 0u);
    std::vector<UserLeaderboardScore> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(Row(2000 + i, i + 1, 100 - i));
    // The rows are users 2000 to 2003, so own id 2002 matches index 2 and no other cell may be
    // highlighted.
    popup.SetLeaderboards(rows, 2002);
    EXPECT_FALSE(Shown(popup.noContentLabel));
    const auto cells = popup.leaderboardCellPool.ActiveObjects();
    ASSERT_EQ(cells.size(), 4u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->IsHighlighted(), i == 2) << i;
        EXPECT_EQ(cells[i]->node().GetSiblingIndex(), static_cast<int>(i)) << "rows keep the server's order";
    }
    // Refilled with fewer rows, the spare cells go back to the pool.
    popup.SetLeaderboards({rows[0]}, std::nullopt);
    // Without an own id no row is highlighted, even though a cell was highlighted in the previous
    // fill.
    EXPECT_EQ(popup.leaderboardCellPool.ActiveObjects().size(), 1u);
    EXPECT_FALSE(popup.leaderboardCellPool.ActiveObjects()[0]->IsHighlighted());
}

// A normalized position of 1 is the top of the list and 0 the bottom. The eleventh row, appended
// by Build, starts outside the viewport. The checks straddle the delay: after 0.2 s the list must
// still be at the top, and 0.7 s later it must have moved below 0.2 with the row visible.
TEST_F(LeaderboardRowsTest, OwnRowBelowTheFoldIsScrolledIntoView) {
    auto& popup = scene().ShowPopup(Template<SeasonLeaderboardPopup>(SeasonLeaderboardPopup::kTemplate));
    screen.Seconds(0.5);
    const auto rows = LeaderboardDisplayRows::Build(TopTen(25, 640.0), UserId(), 10);
    popup.SetLeaderboards(rows, UserId());
    ASSERT_EQ(popup.leaderboardCellPool.ActiveObjects().size(), 11u);
    LeaderboardCell* own = popup.leaderboardCellPool.ActiveObjects().back();
    ASSERT_TRUE(own->IsHighlighted());
    float position = 0;
    screen.Frames(2);
    ASSERT_TRUE(LeaderboardScroll::TryGetHiddenCellNormalizedPos(*popup.scrollRect, own->node(), position)) << "starts below the fold";
    screen.Seconds(0.2);
    EXPECT_NEAR(popup.scrollRect->verticalNormalizedPosition(), 1.0f, 1e-3f) << "waits 0.3 s first";
    screen.Seconds(0.7);
    EXPECT_LT(popup.scrollRect->verticalNormalizedPosition(), 0.2f);
    EXPECT_FALSE(LeaderboardScroll::TryGetHiddenCellNormalizedPos(*popup.scrollRect, own->node(), position)) << "now inside the band";
}

// The expected positions follow from a margin of 4 at each edge, which makes the band 4 to 496. A
// cell whose lower edge is at -150 has to rise by 154, giving 1 - 154/1000. A cell whose top is at
// 620 has to drop by 124, so a scroll offset of 300 becomes 176. A cell at -2400 would need 2404,
// more than the 1000 available, so the result is clamped to 0.
TEST(LeaderboardScrollTest, PositionThatBringsACellInsideTheBand) {
    // A viewport 0..500 (content 1500 high, so 1000 can scroll), at the top (anchored y 0, position 1).
    using G = LeaderboardScroll::Geometry;
    struct Case {
        const char* name;
        G geometry;
        float current;
        bool moves;
        float position;
    };
    const Case cases[] = {
        {"inside the band", G{0, 500, 500, 200, 300, 1500, 0}, 1, false, 1},
        {"just inside the margins", G{0, 500, 500, 4, 496, 1500, 0}, 1, false, 1},
        {"below the band", G{0, 500, 500, -150, -50, 1500, 0}, 1, true, 1 - 154.0f / 1000},
        {"above the band, scrolled down", G{0, 500, 500, 520, 620, 1500, 300}, 0.7f, true, 1 - 176.0f / 1000},
        {"far below: clamped to the end", G{0, 500, 500, -2400, -2300, 1500, 0}, 1, true, 0},
        {"content shorter than the viewport", G{0, 500, 500, -150, -50, 400, 0}, 1, false, 1},
        {"already where it would go", G{0, 500, 500, -150, -50, 1500, 0}, 1 - 154.0f / 1000, false, 1 - 154.0f / 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The start value of -1 is no valid position, so the check also proves that the output is
        // written when the function returns false: it then holds the current position.
        float position = -1;
        EXPECT_EQ(LeaderboardScroll::HiddenCellPosition(c.geometry, c.current, position), c.moves);
        EXPECT_NEAR(position, c.position, 1e-5f);
    }
}

TEST_F(LeaderboardRowsTest, VenueBoardWaitsForItsOverviewAndSwitchesTabsWithoutAsking) {
    // A single weekly point places the guest behind the seeded players, so the weekly board needs
    // an own row, while the daily board has no score for the guest at all.
    Sql("INSERT INTO venue_scores (user_id, venue_id, period, score) VALUES (" + std::to_string(UserId()) + ", 1, 'Weekly', 1)");
    auto& popup = scene().ShowPopup(Template<VenueLeaderboardPopup>(VenueLeaderboardPopup::kTemplate));
    screen.Seconds(0.5);
    // The tab is chosen before a venue is set. The popup has to remember the choice, since nothing
    // selects the weekly tab again before the overview arrives.
    popup.leaderboardPeriodTabs->SelectTab(1);
    EXPECT_EQ(popup.leaderboardCellPool.ActiveObjects().size(), 0u) << "no venue, no overview: nothing";
    API::Contracts::Venue venue;
    venue.id = 1;
    venue.name = API::Contracts::LocalizedString{"Beginners' Café", "مقهى المبتدئين"};
    popup.InitializeVenueLeaderboard(venue);
    // The overview arrives asynchronously, so the test runs frames until it is stored; the cells
    // are valid to read only after that.
    ASSERT_TRUE(FramesUntil([&] { return popup.overview.has_value(); }));
    EXPECT_EQ(popup.headerLabel->text(), "Beginners' Café leaderboard");
    // The weekly tab chosen early is shown once the overview arrives: the seeded crowd, then the guest.
    auto cells = popup.leaderboardCellPool.ActiveObjects();
    ASSERT_EQ(cells.size(), 11u);
    EXPECT_TRUE(cells.back()->IsHighlighted());
    EXPECT_EQ(cells.back()->rankingLabel->text(), std::to_string(Peers::Backend::SeedRegulars().size() + 1));
    EXPECT_EQ(cells.front()->scoreLabel->text(), "64") << "the double's whole points";
    // The count is taken after the first load, so any request made by the two tab switches below
    // would raise it. One overview holds the boards of all the tabs used here.
    const std::size_t asked = Requests("GET", "/leaderboards/venue/1/overview");
    popup.leaderboardPeriodTabs->SelectTab(0);
    cells = popup.leaderboardCellPool.ActiveObjects();
    EXPECT_EQ(cells.size(), 10u) << "the guest has no daily score";
    EXPECT_NE(popup.ownRankLabel->text().find("Unranked"), std::string::npos);
    popup.leaderboardPeriodTabs->SelectTab(2);
    EXPECT_EQ(Requests("GET", "/leaderboards/venue/1/overview"), asked);
    // A tab index outside the range falls back to the daily period.
    EXPECT_EQ(VenueLeaderboardPopup::GetSelectedPeriod(7), API::Contracts::Period::Daily);
}

// ---- the double's boards

TEST_F(LeaderboardRowsTest, DoubleBoardsCountPlacesFromOneAndAnswerNotFoundWithoutAPlace) {
    // The order of steps matters here: both not-found answers have to be read before the season
    // score is inserted, since the insert gives the same player a place.
    auto& boards = GameServices::API()->SeasonLeaderboards();
    auto top = Await(boards.GetTopSeasonPlayers(2, 3));
    ASSERT_TRUE(top.IsSuccess());
    ASSERT_EQ(top.Value().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(top.Value()[static_cast<std::size_t>(i)].rank, i + 1);
    EXPECT_EQ(top.Value()[0].score, 640);
    auto unranked = Await(boards.GetPlayerSeasonRank(2, UserId()));
    ASSERT_TRUE(unranked.IsError());
    EXPECT_EQ(unranked.Error()->errorType(), API::Contracts::APIErrorType::NotFound);
    auto venueUnranked = Await(GameServices::API()->VenueLeaderboards().GetPlayerVenueRank(1, UserId(), API::Contracts::Period::Daily));
    ASSERT_TRUE(venueUnranked.IsError());
    EXPECT_EQ(venueUnranked.Error()->errorType(), API::Contracts::APIErrorType::NotFound);
    // A score of 150 ties with one seeded player, which tests the tie-break as well as the count
    // of higher scores.
    Sql("INSERT INTO season_scores (user_id, season_id, score, is_active, created_at) VALUES (" + std::to_string(UserId()) +
        ", 2, 150, 1, '2024-01-01T00:00:00Z')");
    auto ranked = Await(boards.GetPlayerSeasonRank(2, UserId()));
    ASSERT_TRUE(ranked.IsSuccess());
    EXPECT_EQ(ranked.Value().rank, 25) << "from 0: 24 regulars above, the equal one first by id";
    // The overview reports the same rank from 0 as the single query, and Build turns 25 into the
    // displayed 26. Adding one on the server side too would shift the own row by a place.
    auto overview = Await(boards.GetSeasonLeaderboardOverview(2, UserId(), 10));
    ASSERT_TRUE(overview.IsSuccess());
    EXPECT_EQ(overview.Value().scores.rank, 25);
    EXPECT_EQ(LeaderboardDisplayRows::Build(overview.Value().scores, UserId(), 10).back().rank, 26);
}

}  // namespace
}  // namespace SeasonTest
