#pragma once
// The page of the player's open support conversations and saved screenshots: screenshot rows newest
// first, ticket rows by their last update, then the row that starts a new conversation. Each row
// pushes a chat page on the same stack and lends it this page's image cache.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "menu/support/Texture2DLoader.h"
#include "services/helpdesk/ZendeskRecords.h"
#include "ui/views/NavigationView.h"
#include "ui/views/ObjectPool.h"
#include "ui/widgets/Avatars.h"

namespace Velmo::Frontend {

class SupportChatView;

class TicketCell : public Engine::Component {
public:
    Engine::Ref<Engine::Button> button;
    Engine::Ref<StaticAvatar> avatar;
    Engine::Ref<Engine::TextLabel> playerNameLabel, descriptionLabel, statusLabel, dateLabel;

    void SetTicket(const Services::Ticket& ticket, std::function<void(const Services::Ticket&)> onSelect);

    // "dd/MM/yyyy" in the date's own offset.
    static std::string FormatDate(const Services::DateTimeOffset& date);

protected:
    void ShowOwnPlayer();
};

class ScreenshotTicketCell : public TicketCell {
public:
    Engine::Ref<Engine::RawImage> image;

    void SetTicket(const std::string& imageFilePath, Texture2DLoader& textureLoader,
                   std::function<void(const std::string&)> onSelect);
};

class SupportTicketsView : public NavigationView {
public:
    ObjectPool<TicketCell> ticketCellPool;
    ObjectPool<ScreenshotTicketCell> screenshotTicketCellPool;
    Template<SupportChatView> chatViewTemplate;
    Engine::Ref<Engine::Button> createTicketButton;
    Engine::Ref<Texture2DLoader> textureLoader;

    std::optional<Services::SearchResults<Services::Ticket>> tickets;
    std::optional<std::vector<std::string>> files;

    void ShowTicketCells();
    void OnCreateTicket();
    void OnCreateScreenshotTicket(const std::string& filePath);
    void OnNavigateToChat(const Services::Ticket& ticket);
    // A conversation opened from here made its ticket: the list shows it (and no longer the screenshot
    // it was about) when the player comes back, without waiting for the help desk's search to know it.
    void AddCreatedTicket(const Services::Ticket& ticket);
    // True once the search has answered and the rows are built.
    bool IsLoaded() const { return loaded_; }

    // The screenshot files in the folder, newest first by creation time (none when there is no folder).
    static std::optional<std::vector<std::string>> ListScreenshots(const std::filesystem::path& folder);
    // Tickets newest update first; undated ones last; equal dates keep their order.
    static std::vector<Services::Ticket> OrderTickets(std::vector<Services::Ticket> tickets);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    Core::Task<void> Load();
    void ListCreatedTicketOf(SupportChatView& chat);
    std::filesystem::path _screenshotFilePath;
    bool loaded_ = false;
};

}  // namespace Velmo::Frontend
