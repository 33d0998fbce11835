#pragma once
// One inbox entry in full: an announcement (with its picture when it names one), a direct message
// or a gift. Confirming marks the entry read (locally at once, on the server in the background),
// refetches the wallet after a gift, and closes the popup.
#include <memory>
#include <optional>
#include <string>

#include "api/contracts/APIError.h"
#include "api/contracts/SocialContracts.h"
#include "core/Task.h"
#include "engine/Graphics.h"
#include "ui/views/Popup.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/Avatars.h"
#include "ui/widgets/Timers.h"

namespace Velmo::Frontend {

class InboxMessagePopup : public Popup {
public:
    static constexpr const char* kTemplate = "InboxMessagePopup";
    static constexpr float MaxImageHeight = 600;

    Engine::Ref<StaticAvatar> avatar;
    Engine::Ref<Engine::TextLabel> titleLabel, messageLabel;
    Engine::Ref<Engine::RawImage> messageImage;
    Engine::Ref<LoadingSpinner> loadingSpinner;
    Engine::Ref<TextButton> confirmButton;

    std::optional<API::Contracts::UserAnnouncement> announcement;
    std::shared_ptr<API::Contracts::DirectMessage> directMessage;
    std::shared_ptr<API::Contracts::GiftMessage> giftMessage;

    void InitializeDirectMessage(std::shared_ptr<API::Contracts::DirectMessage> message);
    void InitializeGiftMessage(std::shared_ptr<API::Contracts::GiftMessage> message, AvatarRefPtr friendAvatar,
                               const std::string& friendUserName);
    void InitializeAnnouncement(const API::Contracts::UserAnnouncement& entry);
    void OnConfirmClicked();
    void MarkAsRead();

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void OnImageLoaded(const std::shared_ptr<Engine::Texture>& texture);
    void ShowPicture(bool shown);
    Core::Subscription confirm_;
    // The gift's read request, which the wallet's refetch waits for.
    std::shared_ptr<Core::Task<API::Contracts::APIResult>> giftRead_;
};

}  // namespace Velmo::Frontend
