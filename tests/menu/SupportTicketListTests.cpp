#include <sys/stat.h>

#include "SupportScreenFixture.h"
#include "menu/settings/MoreGamesView.h"
#include "menu/support/SupportChatView.h"
#include "menu/support/SupportTicketsView.h"

using namespace Velmo::Frontend;
using namespace SupportTest;

namespace {

struct TicketListTest : SupportFixture {
    MoreGamesView* tab = nullptr;

    MoreGamesView& ShowTab() {
        tab = &scene->ShowSubView(Template<MoreGamesView>(SettingsTemplates::kMoreGamesView));
        screen.Seconds(0.5);
        return *tab;
    }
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
        const Engine::Node* content = list.createTicketButton->node().parent()->parent();
        for (const Engine::Node* row : content->children()) {
            if (!row->activeSelf()) continue;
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
        for (int i = 0; i < 3; ++i) {
            const auto file = ScreenshotFolder() / ("shot-" + std::to_string(i) + ".png");
            WritePng(file, 100 + i, 60, 40, 90, 200);
            // Older files older on disk too, where the file system keeps no birth time.
            std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(3 - i));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(TicketListTest, ScreenshotsNewestFirstThenTicketsByUpdateThenTheCreateRow) {
    ThreeScreenshots();
    peer.AddTicket(kEmail, "Older ticket", "open", {"app:zorva"}, "2026-01-10T08:00:00+03:00");
    peer.AddTicket(kEmail, "Newer ticket", "pending", {"app:zorva"}, "2026-02-02T08:00:00Z");
    peer.AddTicket(kEmail, "Closed ticket", "closed", {"app:zorva"});
    peer.AddTicket("someone@else.example", "Not mine", "open", {"app:zorva"});
    SupportTicketsView& list = OpenList();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"shot:102", "shot:101", "shot:100", "ticket:Newer ticket",
                                                    "ticket:Older ticket", "create"}));
    auto cells = list.ticketCellPool.ActiveObjects();
    ASSERT_EQ(cells.size(), 2u);
    // The pending one shows its status word as sent; the date is the day in the date's own offset.
    TicketCell* newer = cells[0]->descriptionLabel->text() == "Newer ticket" ? cells[0] : cells[1];
    TicketCell* older = newer == cells[0] ? cells[1] : cells[0];
    EXPECT_EQ(newer->statusLabel->text(), "pending");
    EXPECT_EQ(newer->dateLabel->text(), "02/02/2026");
    EXPECT_EQ(older->dateLabel->text(), "10/01/2026");
    EXPECT_EQ(newer->playerNameLabel->text(), "Sam");
    EXPECT_EQ(list.screenshotTicketCellPool.ActiveObjects().front()->statusLabel->text(),
              Term("Misc", "CreateScreenshotStatusLabel").Translate());
}

TEST_F(TicketListTest, AFailedSearchStillShowsTheScreenshotsAndTheCreateRow) {
    ThreeScreenshots();
    peer.AddTicket(kEmail, "Hidden by the failure", "open", {"app:zorva"});
    peer.FailNext("GET", "/api/v2/search.json", 500);
    SupportTicketsView& list = OpenList();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"shot:102", "shot:101", "shot:100", "create"}));
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(TicketListTest, NoTicketsAndNoFolderLeaveOnlyTheCreateRow) {
    SupportTicketsView& list = OpenList();
    EXPECT_FALSE(std::filesystem::exists(ScreenshotFolder()));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"create"}));
}

TEST_F(TicketListTest, AnUnreadableScreenshotDoesNotStopTheList) {
    std::filesystem::create_directories(ScreenshotFolder());
    std::ofstream(ScreenshotFolder() / "broken.png") << "not a picture";
    WritePng(ScreenshotFolder() / "good.png", 120, 60, 1, 2, 3);
    SupportTicketsView& list = OpenList();
    auto rows = Rows(list);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back(), "create");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "shot:120"), rows.end());
}

TEST_F(TicketListTest, UndatedTicketsGoLastAndEqualDatesKeepTheSearchOrder) {
    auto at = [](const char* subject, std::optional<int> day) {
        Services::Ticket t;
        t.Subject = subject;
        if (day) t.UpdatedAt = Services::DateTimeOffset{Core::UtcTime{} + std::chrono::hours(24 * *day), 0};
        return t;
    };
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
    EXPECT_FALSE(chat->ticket());
    ASSERT_EQ(chat->AttachedTextures().size(), 1u);
    EXPECT_EQ(chat->AttachedTextures().front()->width, 102);
    // The list's cache served the picture: it was decoded once.
    EXPECT_EQ(list.textureLoader->Count(), 3u);
}

TEST_F(TicketListTest, AnswerAfterThePageIsGoneBuildsNothing) {
    MoreGamesView& t = ShowTab();
    ASSERT_TRUE(screen.Tap(t.supportButton->node()));
    screen.Frames(2);
    auto* list = world.FindFirst<SupportTicketsView>();
    ASSERT_NE(list, nullptr);
    list->node().Destroy();
    screen.Frames(1);
    EXPECT_TRUE(Pump([&] { return sender.InFlight() == 0; }));
    screen.Frames(3);
    EXPECT_EQ(world.FindFirst<TicketCell>(true), nullptr);
}

}  // namespace
