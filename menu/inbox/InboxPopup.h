#pragma once
// The inbox: the service's announcements and the player's direct and gift messages in one list,
// newest first. A row shows a read mark, a date and a title; tapping it opens the whole entry in a
// message popup while the inbox steps back underneath.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/contracts/SocialContracts.h"
#include "engine/Graphics.h"
#include "kit/CellPool.h"
#include "menu/inbox/InboxOrder.h"
#include "ui/views/Popup.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/Avatars.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

class InboxMessagePopup;

class MessageCell : public Element {
public:
    enum class DisplayOptions { QzLogo = 0, Avatar = 1, Loading = 2 };
    using MessageHandler = std::function<void(const API::Contracts::MessagePtr&, AvatarRefPtr, const std::string&)>;
    using AnnouncementHandler = std::function<void(const API::Contracts::UserAnnouncement&)>;

    Engine::Color readStatusColor{1, 1, 1, 0.5f};
    Engine::Color unreadStatusColor{0.267f, 0.925f, 0.388f, 1};
    Engine::Ref<StaticAvatar> avatar;
    Engine::NodeHandle qzLogo, loadingSpinner;
    Engine::Ref<Engine::TextLabel> dateAndTime, titleLabel, priceLabel;
    Engine::Ref<Engine::Image> statusIndicator;
    Engine::Ref<Engine::Button> openMessageButton;
    std::string friendUserName;
    std::function<void()> onHandleButtonClick;

    void InitializeAnnouncements(const API::Contracts::UserAnnouncement& entry, AnnouncementHandler onClicked);
    void InitializeMessage(const API::Contracts::MessagePtr& message, MessageHandler onClicked);
    void ShowDisplayOptions(DisplayOptions option);
    void UpdateStatusIndicatorColor(bool isRead);
    void OnHandleClick();


protected:
    void OnCreate() override;

private:
    Core::Task<void> LoadUserProfile(std::shared_ptr<API::Contracts::GiftMessage> gift, std::uint64_t generation);
    Core::Subscription click_;
    std::uint64_t generation_ = 0;
};

class InboxPopup : public Popup {
public:
    static constexpr const char* kTemplate = "InboxPopup";

    std::unique_ptr<Kit::CellPool<MessageCell>> messageItemCells;
    Engine::NodeHandle noMessagesContent;
    TemplateRef inboxMessagePopupTemplate;

    // The two cached lists (none when the API is not there or a list holds nothing).
    const std::vector<API::Contracts::MessagePtr>* messages() const;
    std::vector<API::Contracts::UserAnnouncement>* announcements() const;

    void CreateGenericClassToSort();
    void CreateMessageCells(const std::vector<InboxOrder::Entry>& entries);
    InboxMessagePopup* ShowInboxMessagePopup();
    void OnShowAnnouncementPopup(const API::Contracts::UserAnnouncement& entry);
    void OnShowMessagePopup(const API::Contracts::MessagePtr& message, AvatarRefPtr friendAvatar, const std::string& friendUserName);
    bool IsLoaded() const { return loaded_; }

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    Core::Task<void> OnMessagesLoaded();
    bool loaded_ = false;
};

}  // namespace Velmo::Frontend
