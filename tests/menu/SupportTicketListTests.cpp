/*
 * Checks the support ticket list from the player's side: the tests put screenshots on disk and
 * tickets on a scripted help desk, open the page with taps, and read back the rows that stand in
 * it. Most of them go through OpenList, which returns once the page has loaded, and then compare
 * Rows with the expected order. Screenshots and tickets have to be in place before the list opens,
 * because the page gathers them while it loads. The remaining tests call the ordering directly,
 * place the page in areas of chosen heights, save pictures, or remove the page while its request
 * is still under way.
 */
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <algorithm>
#include <utility>

#include "SupportScreenFixture.h"
#include "menu/settings/MoreGamesView.h"
#include "menu/support/SupportChatView.h"
#include "menu/support/SupportTicketsView.h"

using namespace Velmo::Frontend;
using namespace SupportTest;

namespace {

// Holds the path to the page that the tests share. ShowTab fills tab, and the tests that look at
// the navigation stack or take the tab down between rounds read it afterwards, so it is null until
// ShowTab or OpenList has run.
struct TicketListTest : SupportFixture {
    MoreGamesView* tab = nullptr;

    // Half a second on the test's clock lets the tab settle before anything in it is tapped.
    MoreGamesView& ShowTab() {
        tab = &scene->ShowSubView(Template<MoreGamesView>(SettingsTemplates::kMoreGamesView));
        screen.Seconds(0.5);
        return *tab;
    }
    // Reaches the list the way a player does, by tapping the support button, so a broken button
    // fails here too. The list is looked up as the first one in the world, so an earlier list has
    // to be gone before this is called again. The reference is valid only as long as the page's
    // node lives.
    SupportTicketsView& OpenList() {
        MoreGamesView& t = ShowTab();
        EXPECT_TRUE(screen.Tap(t.supportButton->node()));
        screen.Seconds(0.5);
        auto* list = world.FindFirst<SupportTicketsView>();
        EXPECT_NE(list, nullptr);
        EXPECT_TRUE(Pump([&] { return list->IsLoaded(); }));
        screen.Seconds(0.3);
        return *list;
    }
    // The rows of the list in their order, as "shot:<file>", "ticket:<subject>" or "create".
    static std::vector<std::string> Rows(const SupportTicketsView& list) {
        std::vector<std::string> out;
        // The create button's parent is the create row, and that row's parent holds the rows.
        // Starting from the button avoids relying on node names, but it does fix the button
        // exactly two levels below the container.
        const Engine::Node* content = list.createTicketButton->node().parent()->parent();
        for (const Engine::Node* row : content->children()) {
            // Inactive children take no place on the page, so counting them would report rows the
            // player can't see.
            if (!row->activeSelf()) continue;
            // A screenshot is identified by its texture's width, not its file name: a picture
            // written 102 pixels wide reads "shot:102", and a row without a texture reads
            // "shot:0".
            if (auto* shot = row->GetComponent<ScreenshotTicketCell>())
                out.push_back("shot:" + std::to_string(shot->image->texture ? shot->image->texture->width : 0));
            else if (auto* cell = row->GetComponent<TicketCell>())
                out.push_back("ticket:" + cell->descriptionLabel->text());
            else if (row == list.createTicketButton->node().parent())
                out.push_back("create");
        }
        return out;
    }
    // Three screenshots made one after another (each a different width, so rows tell them apart).
    void ThreeScreenshots() {
        // The index sets both width and age: i = 0 is 100 wide and three hours old, i = 2 is 102
        // wide and one hour old. Newest first therefore reads 102, 101, 100.
        for (int i = 0; i < 3; ++i) {
            const auto file = ScreenshotFolder() / ("shot-" + std::to_string(i) + ".png");
            WritePng(file, 100 + i, 60, 40, 90, 200);
            // Older files older on disk too, where the file system keeps no birth time.
            std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(3 - i));
            // Setting the write time may leave the birth time as it was, so the pause keeps the
            // birth times apart and in the same order.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(TicketListTest, ScreenshotsNewestFirstThenTicketsByUpdateThenTheCreateRow) {
    ThreeScreenshots();
    // Added first but expected last of the two: 08:00 at +03:00 is 05:00 UTC on 10 January, well
    // before 2 February. The order therefore can't come from the order of adding.
    peer.AddTicket(kEmail, "Older ticket", "open", {"app:zorva"}, "2026-01-10T08:00:00+03:00");
    peer.AddTicket(kEmail, "Newer ticket", "pending", {"app:zorva"}, "2026-02-02T08:00:00Z");
    // This ticket and the next must leave no row: one is closed, the other belongs to a different
    // address.
    peer.AddTicket(kEmail, "Closed ticket", "closed", {"app:zorva"});
    peer.AddTicket("someone@else.example", "Not mine", "open", {"app:zorva"});
    SupportTicketsView& list = OpenList();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"shot:102", "shot:101", "shot:100", "ticket:Newer ticket",
                                                    "ticket:Older ticket", "create"}));
    auto cells = list.ticketCellPool.ActiveObjects();
    // Stops here on a wrong count, since the next lines index both cells. Which cell is which is
    // decided by subject, so the check doesn't depend on the pool's order.
    ASSERT_EQ(cells.size(), 2u);
    // The pending one shows its status word as sent; the date is the day in the date's own offset.
    TicketCell* newer = cells[0]->descriptionLabel->text() == "Newer ticket" ? cells[0] : cells[1];
    TicketCell* older = newer == cells[0] ? cells[1] : cells[0];
    EXPECT_EQ(newer->statusLabel->text(), "pending");
    EXPECT_EQ(newer->dateLabel->text(), "02/02/2026");
    // 10 January written day first. The other ticket's 02/02 reads the same either way, so this is
    // the line that would catch a swapped day and month.
    EXPECT_EQ(older->dateLabel->text(), "10/01/2026");
    EXPECT_EQ(newer->playerNameLabel->text(), "Sam");
    EXPECT_EQ(list.screenshotTicketCellPool.ActiveObjects().front()->statusLabel->text(),
              Term("Misc", "CreateScreenshotStatusLabel").Translate());
}

// A screenshot's row shows the day the player's own clock showed when it was made. The zone is one
// whose calendar day differs from UTC's right now (twelve hours behind before noon UTC, fourteen ahead
// after), so a UTC day would be the wrong one.
TEST_F(TicketListTest, AScreenshotRowShowsTheLocalDayItWasMade) {
    // Changes the time zone of the whole process and puts it back when the test ends, including
    // when an ASSERT returns early. Without that, later tests would run in the wrong zone.
    struct Zone {
        std::string old;
        bool had;
        explicit Zone(const char* tz) {
            // The value is copied before setenv, which may invalidate the pointer getenv returned.
            // The flag separates an unset variable from one set to an empty string, as the two are
            // restored differently.
            const char* o = std::getenv("TZ");
            had = o != nullptr;
            if (o) old = o;
            setenv("TZ", tz, 1);
            // localtime_r isn't required to read TZ again by itself, so the change is applied
            // explicitly.
            tzset();
        }
        ~Zone() {
            if (had) setenv("TZ", old.c_str(), 1);
            else unsetenv("TZ");
            tzset();
        }
    };
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The sign in a POSIX zone string counts westward, so WST+12 is behind UTC and EST-14 ahead.
    // At 09:00 UTC the first gives 21:00 the day before; at 15:00 UTC the second gives 05:00 the
    // day after.
    Zone zone(utc.tm_hour < 12 ? "WST+12" : "EST-14");
    WritePng(ScreenshotFolder() / "shot.png", 100, 60, 40, 90, 200);
    // Taken right after the file is written, so it stands for the moment the row should show.
    const std::time_t made = std::time(nullptr);
    std::tm local{};
    localtime_r(&made, &local);
    ASSERT_NE(local.tm_mday, utc.tm_mday) << "the zone's day differs from UTC's";
    char expected[32];
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions.
    std::snprintf(expected, sizeof expected, "%02d/%02d/%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    SupportTicketsView& list = OpenList();
    auto shots = list.screenshotTicketCellPool.ActiveObjects();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->dateLabel->text(), expected);
}

// The list starts under the page's header at any page height: in the main menu the page is the tab's
// area, shorter than the window, and the rows (the create row first of all) never reach the title.
TEST_F(TicketListTest, TheListStaysUnderTheTitleWhateverThePageHeight) {
    WritePng(ScreenshotFolder() / "shot.png", 100, 60, 40, 90, 200);
    // Returns the lower and upper edge of a node in world space. Corners 0 and 2 are opposite each
    // other, so their smaller and larger y give both edges whichever way round the corners come.
    auto box = [](const Engine::Node& n) {
        Engine::Vec3 c[4];
        n.rect().GetWorldCorners(c);
        return std::pair{std::min(c[0].y, c[2].y), std::max(c[0].y, c[2].y)};
    };
    for (float height : {1080.0f, 900.0f, 760.0f}) {
        SCOPED_TRACE(height);
        Engine::Node& area = world.CreateNode("TabArea", &scene->node());
        // Anchor and pivot both sit at the bottom centre, so a smaller height lowers the top edge,
        // where the title is, and leaves the bottom in place.
        area.rect().SetAnchors({0.5f, 0}, {0.5f, 0});
        area.rect().SetPivot({0.5f, 0});
        area.rect().SetSizeDelta({1920, height});
        auto& list = Template<SupportTicketsView>(SupportTemplates::kTicketsView).Instantiate(world, &area);
        list.Show();
        ASSERT_TRUE(Pump([&] { return list.IsLoaded(); }));
        screen.Seconds(0.5);
        const auto title = box(*list.node().Find("Title"));
        const auto page = box(list.node());
        for (const Engine::Node* row : list.createTicketButton->node().parent()->parent()->children()) {
            if (!row->activeSelf()) continue;
            const auto r = box(*row);
            // World y grows upward: a row is clear of the title when its upper edge is below the
            // title's lower edge.
            EXPECT_LT(r.second, title.first) << row->name << " reaches the title";
            EXPECT_GE(r.first, page.first) << row->name << " leaves the page";
        }
        // One level above the rows' container. Its own top is checked too, because a single short
        // list could stay clear of the title while the area around it reached under it.
        const auto viewport = box(*list.createTicketButton->node().parent()->parent()->parent());
        EXPECT_LT(viewport.second, title.first);
        // Removed at once, so the next height starts without the previous area and its list.
        area.DestroyImmediate();
        screen.Frames(1);
    }
}

// A look at the list in the three window sizes and both languages.
TEST_F(TicketListTest, TheListInThreeSizesAndBothLanguages) {
    WritePng(ScreenshotFolder() / "shot.png", 320, 180, 22, 107, 69);
    peer.AddTicket(kEmail, "The game froze after the deal", "open", {"app:zorva"}, "2026-02-02T08:00:00Z");
    for (LanguageName language : {LanguageName::English, LanguageName::Arabic}) {
        Language::SetLanguage(language);
        SupportTicketsView& list = OpenList();
        // The same open page is resized, so these pictures also show that the layout follows a
        // change of window size.
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1440}}) {
            world.screen().SetSize(w, h);
            screen.Frames(2);
            screen.SavePicture(Kit::PicturePath("support-tickets-" + std::to_string(w) + "-" +
                                                (language == LanguageName::Arabic ? "ar" : "en")));
        }
        world.screen().SetSize(1920, 1080);
        // The next round's OpenList takes the first list it finds in the world, so this round's
        // tab has to go first.
        tab->node().DestroyImmediate();
        (void)list;
        screen.Frames(1);
    }
    // The language is shared state and outlives the test, so it is put back for those that follow.
    Language::SetLanguage(LanguageName::English);
}

TEST_F(TicketListTest, AFailedSearchStillShowsTheScreenshotsAndTheCreateRow) {
    ThreeScreenshots();
    peer.AddTicket(kEmail, "Hidden by the failure", "open", {"app:zorva"});
    // Only the ticket search fails. Screenshots come from the disk, so their rows must not depend
    // on the answer, and the empty dialog list shows that the failure isn't reported in a popup.
    peer.FailNext("GET", "/api/v2/search.json", 500);
    SupportTicketsView& list = OpenList();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"shot:102", "shot:101", "shot:100", "create"}));
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(TicketListTest, NoTicketsAndNoFolderLeaveOnlyTheCreateRow) {
    SupportTicketsView& list = OpenList();
    // Opening the list must not create the folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(ScreenshotFolder()));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"create"}));
}

TEST_F(TicketListTest, AnUnreadableScreenshotDoesNotStopTheList) {
    std::filesystem::create_directories(ScreenshotFolder());
    std::ofstream(ScreenshotFolder() / "broken.png") << "not a picture";
    WritePng(ScreenshotFolder() / "good.png", 120, 60, 1, 2, 3);
    SupportTicketsView& list = OpenList();
    auto rows = Rows(list);
    // The broken file still gets a row, which makes three with the good one and the create row.
    // The order of the two pictures isn't checked, as they are written back to back.
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back(), "create");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "shot:120"), rows.end());
}

TEST_F(TicketListTest, UndatedTicketsGoLastAndEqualDatesKeepTheSearchOrder) {
    // Builds a ticket updated the given number of days after the default time, or one without a
    // date when no day is given.
    auto at = [](const char* subject, std::optional<int> day) {
        Services::Ticket t;
        t.Subject = subject;
        if (day) t.UpdatedAt = Services::DateTimeOffset{Core::UtcTime{} + std::chrono::hours(24 * *day), 0};
        return t;
    };
    // Days 9, 5, 5, 1 come out in that order. b1 stays ahead of b2 and "undated" ahead of
    // "undated2" only if the sort is stable.
    const auto ordered = SupportTicketsView::OrderTickets(
        {at("undated", std::nullopt), at("b1", 5), at("old", 1), at("b2", 5), at("new", 9), at("undated2", std::nullopt)});
    std::vector<std::string> subjects;
    for (auto& t : ordered) subjects.push_back(t.Subject);
    EXPECT_EQ(subjects, (std::vector<std::string>{"new", "b1", "b2", "old", "undated", "undated2"}));
}

TEST_F(TicketListTest, RowsOpenTheirConversationOnTheSameStackAndBackReturns) {
    ThreeScreenshots();
    const auto id = peer.AddTicket(kEmail, "Cards froze", "open", {"app:zorva"});
    peer.AddAgentComment(id, "We are looking into it.");
    SupportTicketsView& list = OpenList();

    // A ticket row: its conversation, read once.
    ASSERT_TRUE(screen.Tap(list.ticketCellPool.ActiveObjects().front()->node()));
    screen.Seconds(0.5);
    auto* chat = world.FindFirst<SupportChatView>();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(Pump([&] { return chat->IsLoaded(); }));
    ASSERT_TRUE(chat->ticket());
    EXPECT_EQ(chat->ticket()->Id, id);
    EXPECT_EQ(list.navViews.size(), 0u);  // pushed on the tab's stack, not the list's own
    // The list and the conversation. Going back must leave just the list, with the conversation's
    // view gone from the world.
    EXPECT_EQ(tab->navViews.size(), 2u);
    ASSERT_TRUE(screen.Tap(chat->backButton->node()));
    screen.Seconds(1);
    EXPECT_EQ(tab->navViews.size(), 1u);
    EXPECT_EQ(world.FindFirst<SupportChatView>(), nullptr);

    // A screenshot row: a new conversation with that picture already attached.
    ASSERT_TRUE(screen.Tap(list.screenshotTicketCellPool.ActiveObjects().front()->node()));
    screen.Seconds(0.5);
    chat = world.FindFirst<SupportChatView>();
    ASSERT_NE(chat, nullptr);
    // A new conversation has no ticket until something is sent.
    EXPECT_FALSE(chat->ticket());
    ASSERT_EQ(chat->AttachedTextures().size(), 1u);
    EXPECT_EQ(chat->AttachedTextures().front()->width, 102);
    // The list's cache served the picture: it was decoded once.
    EXPECT_EQ(list.textureLoader->Count(), 3u);
}

// A conversation started from the list makes its ticket (the help desk answers 201): back on the
// list, its row is there, and a screenshot sent that way no longer has a row of its own.
TEST_F(TicketListTest, ATicketJustSentIsListedWhenThePlayerComesBack) {
    WritePng(ScreenshotFolder() / "shot.png", 100, 60, 40, 90, 200);
    SupportTicketsView& list = OpenList();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"shot:100", "create"}));
    // The cases run in order on one open list, and the second expects the ticket the first one
    // made. A failed ASSERT inside a lambda leaves only that lambda, so the null check on chat
    // after open() is still needed.
    const struct {
        const char* what;
        std::function<void()> open;
        const char* text;
        std::vector<std::string> rows;
    } cases[] = {
        {"a new conversation", [&] { ASSERT_TRUE(screen.Tap(list.createTicketButton->node())); }, "The cards froze",
         {"shot:100", "ticket:[Zorva] The cards froze", "create"}},
        {"a screenshot's conversation",
         [&] { ASSERT_TRUE(screen.Tap(list.screenshotTicketCellPool.ActiveObjects().front()->node())); }, "See the picture",
         {"ticket:[Zorva] See the picture", "ticket:[Zorva] The cards froze", "create"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        screen.Seconds(0.5);
        auto* chat = world.FindFirst<SupportChatView>();
        ASSERT_NE(chat, nullptr);
        chat->inputField->SetText(c.text);
        ASSERT_TRUE(screen.Tap(chat->sendButton->node()));
        screen.Frames(1);
        ASSERT_TRUE(Pump([&] { return !chat->IsSending(); }));
        ASSERT_TRUE(chat->ticket()) << "the help desk made the ticket";
        ASSERT_TRUE(screen.Tap(chat->backButton->node()));
        screen.Seconds(1);
        EXPECT_EQ(world.FindFirst<SupportChatView>(), nullptr);
        // The list isn't opened again, so these rows show that it refreshed by itself on return.
        // The subjects are the typed text behind a "[Zorva] " prefix, with the ticket sent last on
        // top.
        auto rows = Rows(list);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(TicketListTest, AnswerAfterThePageIsGoneBuildsNothing) {
    MoreGamesView& t = ShowTab();
    ASSERT_TRUE(screen.Tap(t.supportButton->node()));
    // Just two frames, without waiting for IsLoaded, so that the page goes away while it is still
    // loading.
    screen.Frames(2);
    auto* list = world.FindFirst<SupportTicketsView>();
    ASSERT_NE(list, nullptr);
    list->node().Destroy();
    screen.Frames(1);
    // Waits until no request is in flight, then runs a few more frames, so an answer that arrives
    // late has had its chance to build rows before the check.
    EXPECT_TRUE(Pump([&] { return sender.InFlight() == 0; }));
    screen.Frames(3);
    EXPECT_EQ(world.FindFirst<TicketCell>(true), nullptr);
}

}  // namespace
