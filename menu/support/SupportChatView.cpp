/*
 * Runs a support conversation: it loads the comments of an existing ticket, collects picked images
 * as thumbnails, and sends text and images as a new ticket or as a comment. Whether _ticket is set
 * decides between the two, and a successful creation sets it so that the next message joins the
 * same ticket. OnSend takes the text and images out of the input area, Send uploads the images
 * before the message, and a failure puts everything back. One of the setup methods must supply the
 * texture loader before images can be attached. Asynchronous steps hold a reference to the view
 * and check it after waiting, since the view may have been closed.
 */
#include "menu/support/SupportChatView.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "core/Log.h"
#include "engine/ImagePicker.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "media/Renderers.h"
#include "services/helpdesk/ZendeskService.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

namespace {

// Empty text counts as blank too, because all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative values, which bytes of UTF-8 text can be.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

void SupportChatView::OnCreate() {
    NavigationView::OnCreate();
    Engine::Ref<SupportChatView> self(this);
    if (attachButton)
        attachButton->AddListener([self] {
            if (self) self->OnAttach();
        });
    if (sendButton)
        sendButton->AddListener([self] {
            if (self) self->OnSend();
        });
}

void SupportChatView::SetNewTicket(Texture2DLoader& textureLoader) {
    _textureLoader = Engine::Ref<Texture2DLoader>(&textureLoader);
    // With no ticket set, the first message sent creates one.
    _ticket.reset();
}

void SupportChatView::SetNewScreenshotTicket(const std::string& filePath, Texture2DLoader& textureLoader,
                                             std::optional<std::string> ticketText) {
    _textureLoader = Engine::Ref<Texture2DLoader>(&textureLoader);
    _ticket.reset();
    // The path is kept so that the file can be deleted once a message has been sent; until then it
    // stays on disk.
    _screenshotFilePath = filePath;
    _isScreenshot = true;
    if (inputField) inputField->SetText(ticketText.value_or(std::string()));
    // This must follow the assignment of the loader, as an image is not attached without one.
    OnAttachImagePicked(filePath);
}

void SupportChatView::LoadTicketChat(const Services::Ticket& ticket, Texture2DLoader& textureLoader) {
    _textureLoader = Engine::Ref<Texture2DLoader>(&textureLoader);
    _ticket = ticket;
    Core::FireAndForget(Load(), "SupportChatView");
}

// Needs _ticket to be set, which LoadTicketChat does just before starting it. If the request fails
// no rows are added, but loaded_ still becomes true.
Core::Task<void> SupportChatView::Load() {
    Engine::Ref<SupportChatView> self(this);
    auto request = Services::ZendeskService::GetTicketComments(_ticket->Id);
    Services::ZendeskResponse<Services::CommentResults> answer = co_await request;
    if (!self) co_return;
    if (answer.value) {
        for (const Services::Comment& comment : answer.value->comments) AddTicketCell(comment);
        ScrollToBottom();
    }
    loaded_ = true;
}

void SupportChatView::OnAttach() {
    Engine::Ref<SupportChatView> self(this);
    world().imagePicker().PickImage(Engine::ImagePickRequest{"Pick Image", "image/*"},
                                    [self](std::optional<std::string> path) {
                                        if (self) self->OnAttachImagePicked(path);
                                    });
}

void SupportChatView::OnAttachImagePicked(const std::optional<std::string>& path) {
    // The error code overload reports a path that cannot be examined as not being a regular file
    // instead of throwing.
    std::error_code ec;
    if (!path || IsBlank(*path) || !std::filesystem::is_regular_file(*path, ec)) {
        Core::Log::Info("Image picked has invalid path: " + path.value_or(std::string()));
        return;
    }
    Core::Log::Info("Image picked at " + *path);
    if (!_textureLoader) return;
    std::shared_ptr<Engine::Texture> texture = _textureLoader->LoadImageAsTexture(*path);
    if (!texture) return;  // not an image we can read: nothing is attached
    Attach(std::move(texture));
}

void SupportChatView::Attach(std::shared_ptr<Engine::Texture> texture) {
    SupportAttachmentCell& cell = attachmentCellPool.Get();
    // The pool can hand back a cell from an earlier place in the row, so it is moved to the end to
    // show the newest image last.
    cell.node().SetAsLastSibling();
    Engine::Ref<SupportChatView> self(this);
    cell.Initialize(std::move(texture), [self](SupportAttachmentCell& detached) {
        // The cell gives up its texture and listener before it returns to the pool, so an idle
        // cell does not keep an image in memory.
        detached.Cleanup();
        if (self) self->attachmentCellPool.Pool(detached);
    });
}

std::vector<std::shared_ptr<Engine::Texture>> SupportChatView::AttachedTextures() const {
    std::vector<std::shared_ptr<Engine::Texture>> out;
    for (SupportAttachmentCell* cell : attachmentCellPool.ActiveObjects())
        if (auto texture = cell->GetTexture()) out.push_back(std::move(texture));
    return out;
}

void SupportChatView::OnSend() {
    // One message travels at a time. The check is needed besides the disabled button because the
    // retry action calls this method directly.
    if (sending_ || !inputField) return;
    std::string text = inputField->text();
    // The field is cleared before the blank check, so a text of spaces alone disappears as well.
    inputField->SetText("");
    if (IsBlank(text)) return;  // nothing is sent; the attached images stay
    // The textures must be collected before Cleanup resets them in the cells. The shared pointers
    // in this list keep them alive for the upload, the new rows and a possible Restore.
    std::vector<std::shared_ptr<Engine::Texture>> images = AttachedTextures();
    for (SupportAttachmentCell* cell : attachmentCellPool.ActiveObjects()) cell->Cleanup();
    attachmentCellPool.PoolAll();
    Core::FireAndForget(Send(std::move(text), std::move(images)), "SupportChatView");
}

// Each upload passes on the token of the one before, which gathers the files under one token for
// the message. The first image goes without a token, the second with the token the first returned.
// A failed upload leaves the token unchanged and the loop continues; with no successful upload the
// result is empty.
Core::Task<std::optional<std::string>> SupportChatView::UploadAttachments(std::vector<std::shared_ptr<Engine::Texture>> images) {
    std::optional<std::string> token;
    for (const auto& texture : images) {
        if (!texture) continue;
        // The texture's pixels are encoded again, so what is uploaded is a PNG whatever format the
        // picked file had.
        std::vector<std::uint8_t> bytes = Media::EncodePng(texture->width, texture->height, texture->pixels);
        auto upload = Services::ZendeskService::UploadAttachment(AttachmentFileName, std::move(bytes), token);
        Services::ZendeskResponse<Services::Upload> answer = co_await upload;
        if (answer.value && answer.value->Attachment) token = answer.value->Attachment->Token;
    }
    co_return token;
}

// The images are passed to the upload as a copy, because this method needs them again afterwards,
// either for the new rows or for Restore.
Core::Task<void> SupportChatView::Send(std::string text, std::vector<std::shared_ptr<Engine::Texture>> images) {
    Engine::Ref<SupportChatView> self(this);
    SetSending(true);
    auto uploads = UploadAttachments(images);
    std::optional<std::string> token = co_await uploads;
    if (!self) co_return;
    bool sent = false, madeTicket = false;
    if (_ticket) {
        auto comment = Services::ZendeskService::CreateTicketComment(*_ticket, text, token);
        sent = co_await comment;
    } else {
        auto create = Services::ZendeskService::CreateTicket(text, text, token);
        Services::ZendeskResponse<Services::JsonTicket> created = co_await create;
        if (created.value && created.value->ticket) {
            sent = true;
            // Remembering the created ticket turns the next message into a comment on it instead
            // of a second ticket.
            if (self) self->_ticket = *created.value->ticket;
            madeTicket = true;
        }
    }
    if (!self) co_return;
    // Sending is switched off before the failure is handled, otherwise the retry would be turned
    // away by OnSend.
    SetSending(false);
    if (!sent) {
        // Text and images go back before the message box appears, because retry runs OnSend, which
        // reads them from the input field and the thumbnails.
        Restore(text, images);
        if (SceneState* host = AppState::scene(); host && host->currentScene()) {
            const Term title = Localizations::Support::SendFailedTitle();
            const Term message = Localizations::Support::SendFailedMessage();
            const Term retry = Localizations::Support::Retry();
            SceneStateExtensions::ShowMessage(
                *host, title, message,
                [self] {
                    if (self) self->OnSend();
                },
                &retry, true);
        }
        co_return;
    }
    if (_isScreenshot) DeleteScreenshot();
    // Told once the screenshot it was about is gone.
    if (madeTicket && _ticket && onTicketCreated) onTicketCreated(*_ticket);
    // The sent message is shown from local data without loading the conversation again. Its
    // Attachments stay unset, so AddTicketCell uses the textures at hand, and the requester's id
    // stands as author for the choice between avatar and agent icon.
    Services::Comment local;
    local.Body = text;
    local.AuthorId = _ticket ? _ticket->RequesterId : 0;
    AddTicketCell(local, images);
    ScrollToBottom();
}

// Puts the failed message ahead of anything added since: "Hello" with "more" typed meanwhile
// becomes "Hello", a line break and "more". The images keep the same order, which is why the later
// ones are taken out first and attached again after the failed ones.
void SupportChatView::Restore(const std::string& text, const std::vector<std::shared_ptr<Engine::Texture>>& images) {
    if (inputField) {
        const std::string typed = inputField->text();  // what was written while the message travelled
        inputField->SetText(typed.empty() ? text : text + "\n" + typed);
    }
    std::vector<std::shared_ptr<Engine::Texture>> later = AttachedTextures();
    for (SupportAttachmentCell* cell : attachmentCellPool.ActiveObjects()) cell->Cleanup();
    attachmentCellPool.PoolAll();
    for (const auto& texture : images) Attach(texture);
    for (const auto& texture : later) Attach(texture);
}

void SupportChatView::SetSending(bool sending) {
    sending_ = sending;
    if (sendButton) sendButton->SetInteractable(!sending);
}

// Adds the message row first and its image rows after it. Attachments listed in the comment take
// precedence; the images argument counts only when the comment has no such list.
void SupportChatView::AddTicketCell(const Services::Comment& comment, const std::vector<std::shared_ptr<Engine::Texture>>& images) {
    Engine::Node* rows = content.Get();
    if (!rows || !chatCellTemplate) return;
    SupportChatCell& cell = chatCellTemplate.Instantiate(world(), rows);
    cell.SetChatComment(comment);
    cell.node().SetActive(true);
    if (!attachmentCellTemplate || !scrollView) return;
    if (comment.Attachments) {
        for (const Services::CommentAttachment& attachment : *comment.Attachments) {
            // The type must begin with "image/": "image/png" gets a row, "application/pdf" is
            // skipped.
            if (attachment.AttachmentType.rfind("image/", 0) != 0 || !_textureLoader) continue;
            attachmentCellTemplate.Instantiate(world(), rows).SetAttachment(attachment, *_textureLoader, *scrollView);
        }
    } else {
        for (const auto& texture : images) attachmentCellTemplate.Instantiate(world(), rows).SetAttachment(texture, *scrollView);
    }
}

void SupportChatView::ScrollToBottom() {
    if (scrollView) Engine::Tweens::NormalizedPos(*scrollView, {0, 0}, ScrollDuration);
}

void SupportChatView::DeleteScreenshot() {
    std::error_code ec;
    // A file that is already gone is no error, so later messages in the same conversation pass
    // through here without effect.
    if (_screenshotFilePath.empty() || !std::filesystem::exists(_screenshotFilePath, ec)) return;
    if (std::filesystem::remove(_screenshotFilePath, ec)) Core::Log::Info("File deleted successfully: " + _screenshotFilePath);
    else Core::Log::Warning("Could not delete " + _screenshotFilePath + ": " + ec.message());
}

// ---- popup

void SupportChatPopup::OnCreate() {
    Popup::OnCreate();
    // The loader is created before the view is set up, because SetNewTicket takes it by reference.
    // It sits on the popup's own node and so shares its lifetime.
    loader_ = Engine::Ref<Texture2DLoader>(&node().AddComponent<Texture2DLoader>());
    if (supportChatView) supportChatView->SetNewTicket(*loader_);
    Engine::Ref<SupportChatPopup> self(this);
    if (backButton)
        backButton->AddListener([self] {
            if (self) self->Hide(true);
        });
}

// Has no effect before OnCreate has run, since the loader does not exist until then. Called
// afterwards, it replaces the empty new ticket set up there.
void SupportChatPopup::SetTicketScreenshotFromPath(const std::string& filePath, const std::optional<std::string>& ticketText) {
    if (supportChatView && loader_) supportChatView->SetNewScreenshotTicket(filePath, *loader_, ticketText);
}

}  // namespace Velmo::Frontend
