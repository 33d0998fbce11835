/*
 * Shows one inbox entry in a popup and marks it read when the player confirms. One of the three
 * Initialize methods stores the entry and fills the labels; an announcement may also start a
 * picture download that finishes in OnImageLoaded. Confirming runs MarkAsRead, which changes the
 * local state first and then tells the back end. For a gift the request is kept in giftRead_, so
 * that the wallet is fetched after its answer, and the popup hides without waiting for either.
 */
#include "menu/inbox/InboxMessagePopup.h"

#include <algorithm>
#include <cctype>

#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "engine/World.h"
#include "media/Sprites.h"
#include "menu/main/Background.h"
#include "menu/main/MenuStyle.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

using L = Localizations;

namespace {
bool IsBlank(const std::optional<std::string>& text) {
    // Missing, empty and whitespace-only text all count as blank. The unsigned char parameter
    // matters: isspace is undefined for the negative values a plain char can take with non-ASCII
    // bytes.
    return !text || std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

void InboxMessagePopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    // The subscription is kept in a member so that OnTeardown can end it; its lambda holds a plain
    // this.
    if (confirmButton) confirm_ = confirmButton->onClick.Subscribe([this] { OnConfirmClicked(); });
}

void InboxMessagePopup::OnTeardown() {
    confirm_.Unsubscribe();
    Popup::OnTeardown();
}

// Switches picture and spinner together: both on while a download runs, both off for an entry
// without a picture. OnImageLoaded then sets them separately.
void InboxMessagePopup::ShowPicture(bool shown) {
    if (messageImage) messageImage->node().SetActive(shown);
    if (loadingSpinner) loadingSpinner->node().SetActive(shown);
}

void InboxMessagePopup::InitializeDirectMessage(std::shared_ptr<API::Contracts::DirectMessage> message) {
    directMessage = std::move(message);
    if (!directMessage) return;
    if (titleLabel) LanguageExtensions::SetTranslation(*titleLabel, directMessage->title);
    if (messageLabel) LanguageExtensions::SetTranslation(*messageLabel, directMessage->message);
    if (avatar) avatar->node().parent()->SetActive(false);
    ShowPicture(false);
}

void InboxMessagePopup::InitializeGiftMessage(std::shared_ptr<API::Contracts::GiftMessage> message, AvatarRefPtr friendAvatar,
                                              const std::string& friendUserName) {
    giftMessage = std::move(message);
    if (avatar) {
        avatar->SetAvatar(std::move(friendAvatar));
        avatar->node().parent()->SetActive(true);
    }
    if (titleLabel) LanguageExtensions::SetTranslationTerm(*titleLabel, L::Inbox::GiftTitle());
    if (messageLabel)
        LanguageExtensions::SetTranslationTermFormat(*messageLabel, L::Inbox::XFriendSentGiftMessage(),
                                                     TextUtility::EscapeRichText(friendUserName));
    ShowPicture(false);
}

void InboxMessagePopup::InitializeAnnouncement(const API::Contracts::UserAnnouncement& entry) {
    // The popup keeps its own copy, and the reference below points into that copy. MarkAsRead
    // later changes the copy, so the list's own entry has to be updated separately.
    announcement = entry;
    const auto& a = announcement->announcement;
    if (titleLabel) LanguageExtensions::SetTranslation(*titleLabel, a.title);
    if (messageLabel) LanguageExtensions::SetTranslation(*messageLabel, a.message);
    if (avatar) avatar->node().parent()->SetActive(false);
    // The blank test comes first, so imageUrl is known to hold a value where it is dereferenced
    // below.
    if (IsBlank(a.imageUrl) || !messageImage) {
        ShowPicture(false);
        return;
    }
    ShowPicture(true);
    // Pictures come only over https, within the image size and time limits of the download.
    Engine::Ref<InboxMessagePopup> self(this);
    RawImageExtensions::DownloadAndSetImage(*messageImage, *a.imageUrl, MaxImageHeight, [self](std::shared_ptr<Engine::Texture> t) {
        // The download may finish after the popup is gone; the result is then dropped.
        if (self) self->OnImageLoaded(t);
    });
}

// A null texture stands for a failed download: the spinner stops and the picture is hidden,
// leaving only the text.
void InboxMessagePopup::OnImageLoaded(const std::shared_ptr<Engine::Texture>& texture) {
    if (loadingSpinner) loadingSpinner->node().SetActive(false);
    if (messageImage) messageImage->node().SetActive(static_cast<bool>(texture));
}

// Handles one entry, testing announcement, direct message and gift in that order. isRead is set
// before the request goes out, so a second confirm sends nothing more; a failed request does not
// set it back.
void InboxMessagePopup::MarkAsRead() {
    auto* api = GameServices::API();
    if (announcement && !announcement->isRead) {
        announcement->isRead = true;
        const std::int32_t id = announcement->announcement.id;
        if (api) {
            // Updates the matching entry in the cached list too, so the inbox can show it as read
            // without a new fetch. The list may not be loaded, in which case only the request is
            // sent.
            if (auto& held = api->Announcements().UserAnnouncements().EditValue())
                for (auto& entry : *held)
                    if (entry.announcement.id == id) entry.isRead = true;
            Background::Run(api->Announcements().MarkAnnouncementAsRead(id), "Marking announcement " + std::to_string(id) + " read");
        }
    } else if (directMessage && !directMessage->isRead) {
        directMessage->isRead = true;
        if (api) Background::Run(api->Messages().MarkDirectMessageAsRead(directMessage->id), "Marking a message read");
    } else if (giftMessage && !giftMessage->isRead) {
        giftMessage->isRead = true;
        // Kept in a member instead of being handed to Background::Run, because OnConfirmClicked
        // needs the task to order the wallet fetch after it.
        if (api) giftRead_ = std::make_shared<Core::Task<API::Contracts::APIResult>>(api->Messages().MarkGiftMessageAsRead(giftMessage->id));
    }
    // Raised for all three kinds of entry, and also when the entry was already read, so whatever
    // listens to the message list can refresh.
    if (api) api->Messages().Messages().TriggerValueChanged();
}

namespace {
// The back end credits a gift when it is read: the wallet is read again after that answer, not beside it.
Core::Task<void> RefetchWalletAfter(std::shared_ptr<Core::Task<API::Contracts::APIResult>> giftRead) {
    // The task is null when no request was made, as for a gift that was already read; the wallet
    // is then fetched straight away.
    if (giftRead) {
        auto result = co_await *giftRead;
        // A failure is only logged. The fetch below still runs, so the wallet shows what the back
        // end holds either way.
        if (result.IsError()) Core::Log::Warning("Marking a gift read failed: " + (result.Error() ? result.Error()->ToString() : std::string()));
    }
    auto refetch = UserState::Wallet().Fetch(true);
    co_await refetch;
}
}  // namespace

void InboxMessagePopup::OnConfirmClicked() {
    // Must come before the next line, since it fills giftRead_. The task is then moved into the
    // coroutine, which keeps it alive after the popup has closed.
    MarkAsRead();
    if (giftMessage && GameServices::API()) Core::FireAndForget(RefetchWalletAfter(std::move(giftRead_)), "wallet refetch after a gift");
    Hide();
}

namespace {

// Builds the node tree and stores its parts in the popup's fields. The methods above test most of
// these fields before use, so a template that leaves a part out loses only that part.
Engine::Node& BuildInboxMessagePopup(Engine::World& world, Engine::Node* parent) {
    using namespace MenuStyle;
    Engine::Node& root = FullScreen(world, parent, InboxMessagePopup::kTemplate);
    auto& popup = root.AddComponent<InboxMessagePopup>();
    Engine::Node& panel = Place(root, "Panel", {0.5f, 0.5f}, {0, 0}, {1100, 900});
    Plate(panel, kPanel);
    popup.avatar = Engine::Ref<StaticAvatar>(&Avatar(panel, "Sender", {0.5f, 1}, {0, -36}, 150));
    Engine::Node& title = Place(panel, "Title", {0.5f, 1}, {0, -200}, {980, 80});
    popup.titleLabel = Engine::Ref<Engine::TextLabel>(&Label(title, 44, kText, true));
    Engine::Node& image = Place(panel, "Picture", {0.5f, 1}, {0, -290}, {960, 300});
    popup.messageImage = Engine::Ref<Engine::RawImage>(&image.AddComponent<Engine::RawImage>());
    Engine::Node& spin = Place(panel, "Spinner", {0.5f, 1}, {0, -400}, {80, 80});
    auto& spinner = spin.AddComponent<LoadingSpinner>();
    auto& spinImage = spin.AddComponent<Engine::Image>();
    spinImage.SetSprite(Media::MakeSprite(Media::Shapes::Ring(80, 8, kGold), "Spinner"));
    spinner.spinnerImage = Engine::Ref<Engine::Image>(&spinImage);
    popup.loadingSpinner = Engine::Ref<LoadingSpinner>(&spinner);
    Engine::Node& body = Place(panel, "Message", {0.5f, 0}, {0, 160}, {960, 300});
    popup.messageLabel = Engine::Ref<Engine::TextLabel>(&Label(body, 32, kText));
    // The text starts at the top edge of its box, so a short message stays close to the title and
    // picture instead of floating in the middle.
    popup.messageLabel->verticalAlignment = Engine::VerticalAlignment::Top;
    popup.confirmButton = Engine::Ref<TextButton>(&Pill(panel, "Confirm", {0.5f, 0}, {0, 40}, {380, 96}, L::General::OK(), true));
    return root;
}

}  // namespace

void InboxMessagePopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildInboxMessagePopup); }

}  // namespace Velmo::Frontend
