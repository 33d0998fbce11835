/*
 * Fills the support list from two sources, the help desk's ticket search and the screenshot
 * folder. Load waits for the search, then reads the folder, stores both results in `tickets` and
 * `files`, and has ShowTicketCells build the rows from them. A chat page opened for a new
 * conversation reports its ticket back through AddCreatedTicket, which updates the same two
 * members and rebuilds. Callbacks and the coroutine can outlive the page, so they hold an
 * Engine::Ref and test it before use.
 */
#include "menu/support/SupportTicketsView.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fmt/format.h>
#include <system_error>
#include <utility>

#include "core/Log.h"
#include "menu/support/SupportChatView.h"
#include "menu/support/SupportPlayer.h"
#include "services/helpdesk/ZendeskService.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "io/AppPaths.h"

namespace Velmo::Frontend {

namespace {

// The file's birth time where the file system records one, else its last change.
// When the file was made (its birth time, else its last change), and its last change: files made
// within one tick of the file system's clock share a birth time, and are then told apart by the change.
std::pair<std::int64_t, std::int64_t> FileTimes(const std::string& path) {
    struct statx sx {};
    // Times are nanoseconds since 1970, so 5 s and 250 ns give 5000000250. A file that cannot be
    // read gets {0, 0} and sorts behind those with later times.
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return {0, 0};
    const std::int64_t modified = sx.stx_mtime.tv_sec * 1000000000LL + sx.stx_mtime.tv_nsec;
    // Asking for the birth time does not mean getting it: the returned mask tells whether the file
    // system supplied one.
    if (sx.stx_mask & STATX_BTIME) return {sx.stx_btime.tv_sec * 1000000000LL + sx.stx_btime.tv_nsec, modified};
    return {modified, modified};
}

std::int64_t CreationTime(const std::string& path) { return FileTimes(path).first; }

std::string DayMonthYear(const std::tm& tm) {
    // tm counts months from 0 and years from 1900: day 5, month 2, year 124 gives 05/03/2024.
    return fmt::format("{:02}/{:02}/{:04}", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
}

// The calendar day of a UTC clock reading shifted to an offset already added.
std::string DayMonthYearUtc(std::time_t seconds) {
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return DayMonthYear(tm);
}

// The day on the player's own calendar (the device's zone).
std::string LocalDayMonthYear(std::time_t seconds) {
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return DayMonthYear(tm);
}

}  // namespace

// ---- rows

void TicketCell::ShowOwnPlayer() {
    if (avatar) avatar->SetAvatar(SupportPlayer::OwnAvatar());
    if (playerNameLabel) LanguageExtensions::SetPreTranslatedText(*playerNameLabel, SupportPlayer::OwnName());
}

std::string TicketCell::FormatDate(const Services::DateTimeOffset& date) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date.utc.time_since_epoch()).count();
    // The offset is added first and the sum read as UTC; the device's zone must not come in again.
    // 23:30 UTC on 5 March with an offset of 60 minutes becomes 00:30 and shows 06/03.
    return DayMonthYearUtc(static_cast<std::time_t>(seconds + date.offsetMinutes * 60LL));
}

void TicketCell::SetTicket(const Services::Ticket& ticket, std::function<void(const Services::Ticket&)> onSelect) {
    if (button) {
        // Cells come from a pool and are used again; without this a tap would also open the ticket
        // the cell showed before.
        button->RemoveAllListeners();
        // The ticket is captured by copy, because ShowTicketCells passes an element of a sorted
        // list that is gone once the rows are built.
        button->AddListener([ticket, onSelect = std::move(onSelect)] {
            if (onSelect) onSelect(ticket);
        });
    }
    ShowOwnPlayer();
    if (descriptionLabel)
        LanguageExtensions::SetPreTranslatedText(*descriptionLabel, ticket.Subject,
                                                 LanguageExtensions::RTLDetectMode::CheckAllCharacters);
    if (statusLabel) statusLabel->SetText(ticket.Status);
    // An undated ticket writes an empty text, which also clears the date of the cell's previous
    // use.
    if (dateLabel) dateLabel->SetText(ticket.UpdatedAt ? FormatDate(*ticket.UpdatedAt) : std::string());
}

void ScreenshotTicketCell::SetTicket(const std::string& imageFilePath, Texture2DLoader& textureLoader,
                                     std::function<void(const std::string&)> onSelect) {
    std::shared_ptr<Engine::Texture> texture = textureLoader.LoadImageAsTexture(imageFilePath);
    if (button) {
        button->RemoveAllListeners();
        button->AddListener([imageFilePath, onSelect = std::move(onSelect)] {
            if (onSelect) onSelect(imageFilePath);
        });
    }
    if (descriptionLabel) descriptionLabel->SetText("");
    if (statusLabel) LanguageExtensions::SetPreTranslatedText(*statusLabel, Localizations::Misc::CreateScreenshotStatusLabel());
    if (dateLabel) dateLabel->SetText(LocalDayMonthYear(static_cast<std::time_t>(CreationTime(imageFilePath) / 1000000000LL)));
    if (image) {
        image->texture = texture;
        // A picture that did not load hides only the image; the row stays and can be tapped. A
        // reused cell is switched on again by the next picture that loads.
        image->node().SetActive(texture != nullptr);
    }
}

// ---- the page

void SupportTicketsView::OnCreate() {
    NavigationView::OnCreate();
    Engine::Ref<SupportTicketsView> self(this);
    if (createTicketButton)
        createTicketButton->AddListener([self] {
            if (self) self->OnCreateTicket();
        });
    // Set here because Load, started from OnStart, reads it.
    _screenshotFilePath = SupportPlayer::ScreenshotFolder();
}

void SupportTicketsView::OnStart() {
    NavigationView::OnStart();
    Core::FireAndForget(Load(), "SupportTicketsView");
}

Core::Task<void> SupportTicketsView::Load() {
    Engine::Ref<SupportTicketsView> self(this);
    auto search = Services::ZendeskService::GetUserTickets();
    Services::ZendeskResponse<Services::SearchResults<Services::Ticket>> answer = co_await search;
    if (!self) co_return;  // the page was popped before the answer
    tickets = std::move(answer.value);
    // Read after the answer, so screenshot rows also wait for the search.
    files = ListScreenshots(_screenshotFilePath);
    ShowTicketCells();
    loaded_ = true;
}

std::optional<std::vector<std::string>> SupportTicketsView::ListScreenshots(const std::filesystem::path& folder) {
    std::error_code ec;
    // No folder gives no list, an empty folder an empty one; ShowTicketCells makes no screenshot
    // rows for either.
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::string>> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string path = entry.path().string();
        found.emplace_back(FileTimes(path), path);
    }
    // Pairs compare by birth time first, then by last change: (100, 120) comes before (100, 110).
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

// Works on its own copy, so the list kept in `tickets` is not reordered.
std::vector<Services::Ticket> SupportTicketsView::OrderTickets(std::vector<Services::Ticket> list) {
    std::stable_sort(list.begin(), list.end(), [](const Services::Ticket& a, const Services::Ticket& b) {
        // A dated ticket goes before an undated one; two undated ones compare as equal, which the
        // sort needs for a consistent order.
        if (!a.UpdatedAt || !b.UpdatedAt) return a.UpdatedAt.has_value() && !b.UpdatedAt.has_value();
        return a.UpdatedAt->utc > b.UpdatedAt->utc;
    });
    return list;
}

void SupportTicketsView::ShowTicketCells() {
    // All cells go back first, so a rebuild starts from none and no ticket is shown twice. Each
    // cell taken out then moves to the end, which makes the loop order the order on the page.
    ticketCellPool.PoolAll();
    screenshotTicketCellPool.PoolAll();
    Engine::Ref<SupportTicketsView> self(this);
    if (files && textureLoader) {
        for (const std::string& path : *files) {
            ScreenshotTicketCell& cell = screenshotTicketCellPool.Get();
            cell.SetTicket(path, *textureLoader, [self](const std::string& p) {
                if (self) self->OnCreateScreenshotTicket(p);
            });
            cell.node().SetAsLastSibling();
        }
    }
    if (tickets) {
        for (const Services::Ticket& ticket : OrderTickets(tickets->Results)) {
            TicketCell& cell = ticketCellPool.Get();
            cell.SetTicket(ticket, [self](const Services::Ticket& t) {
                if (self) self->OnNavigateToChat(t);
            });
            cell.node().SetAsLastSibling();
        }
    }
    // The row was made once with the page, so it has to be moved behind the new cells each time.
    if (createTicketButton)
        if (Engine::Node* row = createTicketButton->node().parent()) row->SetAsLastSibling();
}

void SupportTicketsView::OnCreateTicket() {
    if (!textureLoader) return;
    SupportChatView& chat = ShowNavigationView(chatViewTemplate);
    chat.SetNewTicket(*textureLoader);
    ListCreatedTicketOf(chat);
}

void SupportTicketsView::OnCreateScreenshotTicket(const std::string& filePath) {
    if (!textureLoader) return;
    const std::filesystem::path path = Io::AppPaths::Current().persistentData / filePath;  // a full path stays
    SupportChatView& chat = ShowNavigationView(chatViewTemplate);
    chat.SetNewScreenshotTicket(path.string(), *textureLoader, std::nullopt);
    ListCreatedTicketOf(chat);
}

void SupportTicketsView::ListCreatedTicketOf(SupportChatView& chat) {
    Engine::Ref<SupportTicketsView> self(this);
    // Setting this after the chat is prepared is early enough: the ticket is made only when the
    // first message is sent.
    chat.onTicketCreated = [self](const Services::Ticket& ticket) {
        if (self) self->AddCreatedTicket(ticket);
    };
}

void SupportTicketsView::AddCreatedTicket(const Services::Ticket& ticket) {
    // There may be no list, for instance before the search has answered; the new ticket then
    // starts one.
    if (!tickets) tickets.emplace();
    auto& list = tickets->Results;
    // The id test avoids a second row for a ticket already listed. The front place decides only
    // among equal dates, as OrderTickets sorts again.
    if (std::none_of(list.begin(), list.end(), [&](const Services::Ticket& t) { return t.Id == ticket.Id; }))
        list.insert(list.begin(), ticket);
    files = ListScreenshots(_screenshotFilePath);
    ShowTicketCells();
}

void SupportTicketsView::OnNavigateToChat(const Services::Ticket& ticket) {
    if (!textureLoader) return;
    // No onTicketCreated here: this conversation already has its ticket.
    ShowNavigationView(chatViewTemplate).LoadTicketChat(ticket, *textureLoader);
}

}  // namespace Velmo::Frontend
