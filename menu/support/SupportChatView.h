#pragma once
// One support conversation: its messages and images, a text field, the attach and send buttons.
// The first message of a new conversation creates the ticket; later ones are its comments. Send is
// not available while a message is on its way, so one conversation never makes two tickets; a
// message the help desk did not take comes back into the field with its images, and an error with
// a retry is shown.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/TicketScreenshotReceiver.h"
#include "engine/Graphics.h"
#include "engine/InputField.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"
#include "menu/support/SupportChatCells.h"
#include "menu/support/Texture2DLoader.h"
#include "services/helpdesk/ZendeskRecords.h"
#include "ui/views/NavigationView.h"
#include "ui/views/ObjectPool.h"
#include "ui/views/Popup.h"

namespace Velmo::Frontend {

class SupportChatView : public NavigationView {
public:
    static constexpr double ScrollDuration = 0.25;
    static constexpr const char* AttachmentFileName = "Attachment.png";

    Template<SupportChatCell> chatCellTemplate;
    Template<SupportChatAttachmentCell> attachmentCellTemplate;
    Engine::NodeHandle content;  // the conversation's rows
    Engine::Ref<Engine::ScrollRect> scrollView;
    Engine::Ref<Engine::InputField> inputField;
    Engine::Ref<Engine::Button> attachButton;
    Engine::Ref<Engine::Button> sendButton;
    ObjectPool<SupportAttachmentCell> attachmentCellPool;
    // Told the ticket the help desk made for this conversation's first message.
    std::function<void(const Services::Ticket&)> onTicketCreated;

    void SetNewTicket(Texture2DLoader& textureLoader);
    void SetNewScreenshotTicket(const std::string& filePath, Texture2DLoader& textureLoader,
                                std::optional<std::string> ticketText);
    void LoadTicketChat(const Services::Ticket& ticket, Texture2DLoader& textureLoader);
    void OnAttach();
    void OnAttachImagePicked(const std::optional<std::string>& path);
    void OnSend();
    Core::Task<std::optional<std::string>> UploadAttachments(std::vector<std::shared_ptr<Engine::Texture>> images);
    // A comment of the help desk (its image attachments are downloaded) or one sent from here with
    // its images.
    void AddTicketCell(const Services::Comment& comment, const std::vector<std::shared_ptr<Engine::Texture>>& images = {});
    void ScrollToBottom();
    void DeleteScreenshot();

    const std::optional<Services::Ticket>& ticket() const { return _ticket; }
    bool IsSending() const { return sending_; }
    bool IsLoaded() const { return loaded_; }
    std::vector<std::shared_ptr<Engine::Texture>> AttachedTextures() const;

protected:
    void OnCreate() override;

private:
    Core::Task<void> Load();
    Core::Task<void> Send(std::string text, std::vector<std::shared_ptr<Engine::Texture>> images);
    void Attach(std::shared_ptr<Engine::Texture> texture);
    void Restore(const std::string& text, const std::vector<std::shared_ptr<Engine::Texture>>& images);
    void SetSending(bool sending);

    Engine::Ref<Texture2DLoader> _textureLoader;
    std::optional<Services::Ticket> _ticket;
    std::string _screenshotFilePath;
    bool _isScreenshot = false;
    bool sending_ = false;
    bool loaded_ = false;
};

// Also where the shell's screenshot offer hands its picture.
class SupportChatPopup : public Popup, public ITicketScreenshotReceiver {
public:
    Engine::Ref<SupportChatView> supportChatView;
    Engine::Ref<Engine::Button> backButton;

    // A new conversation about a saved screenshot, with a prepared text.
    void SetTicketScreenshotFromPath(const std::string& filePath, const std::optional<std::string>& ticketText) override;
    Texture2DLoader* textureLoader() const { return loader_.Get(); }

protected:
    // Gives the page a loader of the popup's own, so a complaint opened for a new conversation can
    // attach images at once.
    void OnCreate() override;

private:
    Engine::Ref<Texture2DLoader> loader_;
};

}  // namespace Velmo::Frontend
