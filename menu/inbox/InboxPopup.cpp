/*
 * Loads the inbox when the popup starts and shows one pooled row per entry. Both cached lists are
 * fetched and merged, and each row stores the handler for its own tap, which calls back into the
 * inbox to open the message popup on top. Gift rows are filled in two stages because the sender's
 * profile is loaded separately; a generation number ties each load to the filling that started it.
 * The builders at the end create the node trees and wire the references that the classes work
 * with.
 */
#include "menu/inbox/InboxPopup.h"

#include <cstdio>

#include "app/state/AppState.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "engine/Layout.h"
#include "engine/TweenShortcuts.h"
#include "app/shell/ShellStyle.h"
#include "ui/views/SceneState.h"
#include "engine/World.h"
#include "kit/Builder.h"
#include "media/Sprites.h"
#include "menu/inbox/InboxMessagePopup.h"
#include "menu/main/MenuStyle.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

using L = Localizations;

namespace {

// The date as the player's calendar shows it, day first.
std::string ShortDate(const Core::DateTime& date) {
    // The day depends on the player's zone: an entry from 23:30 UTC on 7 March reads 08/03 for a
    // player two hours ahead.
    const Core::CivilTime c = date.ToLocalTime().Civil();
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", c.day, c.month, c.year);
    return text;
}

}  // namespace

// ---- MessageCell

void MessageCell::OnCreate() {
    Element::OnCreate();
    if (openMessageButton) click_ = openMessageButton->onClick.Subscribe([this] { OnHandleClick(); });
}

void MessageCell::ShowDisplayOptions(DisplayOptions option) {
    if (Engine::Node* n = qzLogo.Get()) n->SetActive(option == DisplayOptions::QzLogo);
    if (Engine::Node* n = loadingSpinner.Get()) n->SetActive(option == DisplayOptions::Loading);
    // The avatar is switched through the node above it, unlike the logo and the spinner. That node
    // must exist and must hold the avatar alone; if it were the picture node shared by all three,
    // hiding the avatar would hide the others too.
    if (avatar) avatar->node().parent()->SetActive(option == DisplayOptions::Avatar);
}

void MessageCell::UpdateStatusIndicatorColor(bool isRead) {
    if (statusIndicator) statusIndicator->color = isRead ? readStatusColor : unreadStatusColor;
}

// Only the dot changes here, and it does so without waiting for the handler's popup. The entry's
// isRead is not written, so the next filling of the row takes its colour from the entry again.
void MessageCell::OnHandleClick() {
    if (onHandleButtonClick) onHandleButtonClick();
    UpdateStatusIndicatorColor(true);
}

void MessageCell::InitializeAnnouncements(const API::Contracts::UserAnnouncement& entry, AnnouncementHandler onClicked) {
    ++generation_;
    // The handler keeps its own copy, because entry refers to an element of the cached list, which
    // may have been replaced by the time the row is tapped.
    const API::Contracts::UserAnnouncement copy = entry;
    onHandleButtonClick = [copy, onClicked] {
        if (onClicked) onClicked(copy);
    };
    ShowDisplayOptions(DisplayOptions::QzLogo);
    UpdateStatusIndicatorColor(entry.isRead);
    if (dateAndTime) dateAndTime->SetText(ShortDate(entry.announcement.availableFrom));
    if (titleLabel) LanguageExtensions::SetTranslation(*titleLabel, entry.announcement.title);
    // Rows are reused, so a price left by an earlier gift has to be hidden.
    if (priceLabel) priceLabel->node().SetActive(false);
}

void MessageCell::InitializeMessage(const API::Contracts::MessagePtr& message, MessageHandler onClicked) {
    // Counted up before the null check, so a profile still loading for the row's former gift is
    // dropped even when there is no new message.
    ++generation_;
    if (!message) return;
    UpdateStatusIndicatorColor(message->isRead);
    if (priceLabel) priceLabel->node().SetActive(false);
    if (dateAndTime) dateAndTime->SetText(ShortDate(message->createdAt));
    if (auto gift = std::dynamic_pointer_cast<API::Contracts::GiftMessage>(message)) {
        // First stage of a gift row: spinner, general title and amount. LoadUserProfile later puts
        // in the sender's name and avatar, and the row can already be tapped in the meantime.
        ShowDisplayOptions(DisplayOptions::Loading);
        // Without this, a tap before the profile arrives would pass on the name of the row's
        // previous sender.
        friendUserName.clear();
        if (titleLabel) LanguageExtensions::SetTranslationTerm(*titleLabel, L::Inbox::GiftTitle());
        if (priceLabel) {
            priceLabel->SetText(TextUtility::MakeCurrencyText(gift->giftAmount));
            priceLabel->node().SetActive(true);
        }
        Engine::Ref<MessageCell> self(this);
        // The avatar and name are read at the tap and not when the handler is made, so a profile
        // that has arrived since then is passed on. Holding the message itself keeps the gift
        // alive for as long as the handler exists.
        onHandleButtonClick = [self, message, onClicked] {
            if (self && onClicked) onClicked(message, self->avatar ? self->avatar->CurrentAvatar : nullptr, self->friendUserName);
        };
        Core::FireAndForget(LoadUserProfile(gift, generation_), "gift sender profile");
        return;
    }
    // Set before the kind is checked, so a message that is not a gift replaces the old handler
    // even if it is not a direct message either.
    onHandleButtonClick = [message, onClicked] {
        if (onClicked) onClicked(message, nullptr, std::string());
    };
    if (auto direct = std::dynamic_pointer_cast<API::Contracts::DirectMessage>(message)) {
        ShowDisplayOptions(DisplayOptions::QzLogo);
        if (titleLabel) LanguageExtensions::SetTranslation(*titleLabel, direct->title);
    }
}

// Second stage of a gift row. The coroutine may resume after the row has been destroyed or given
// another entry, so everything after the await goes through self. With no API nothing is awaited
// and the row goes straight to the general sender.
Core::Task<void> MessageCell::LoadUserProfile(std::shared_ptr<API::Contracts::GiftMessage> gift, std::uint64_t generation) {
    auto* api = GameServices::API();
    Engine::Ref<MessageCell> self(this);
    std::optional<API::Contracts::PublicUserProfile> profile;
    if (api) {
        auto result = co_await api->Profile().GetUserProfile(gift->senderUserId, CancellationToken());
        if (result.IsSuccess()) profile = result.Value();
        else Core::Log::Warning("The profile of gift sender " + std::to_string(gift->senderUserId) + " could not be loaded");
    }
    // Example: a load started at generation 5 finds the row at 6 after another entry was put in
    // it, and ends without touching the new entry's title or avatar.
    if (!self || self->generation_ != generation) co_return;
    // A sender whose profile cannot be loaded is shown as a friend in general: the gift stays
    // reachable, so it can be read and the unread count can go down.
    self->friendUserName = profile ? FrontendExtensions::GetFriendlyUsername(*profile) : L::MainMenu::GenericSender().Translate();
    if (self->avatar) self->avatar->SetAvatar(MenuStyle::AvatarOf(profile ? profile->avatarId : 0));
    // The name was chosen by another player, so it is escaped before it goes into the label;
    // otherwise markup in it could change how the title is drawn.
    if (self->titleLabel)
        LanguageExtensions::SetTranslationTermFormat(*self->titleLabel, L::Inbox::XFriendSentGiftMessage(),
                                                     TextUtility::EscapeRichText(self->friendUserName));
    self->ShowDisplayOptions(DisplayOptions::Avatar);
}

// ---- InboxPopup

const std::vector<API::Contracts::MessagePtr>* InboxPopup::messages() const {
    auto* api = GameServices::API();
    if (!api) return nullptr;
    // The result points into the cache itself, so use it at once and do not keep it across an
    // await or a fetch.
    const auto& v = api->Messages().Messages().value();
    return v ? &*v : nullptr;
}

std::vector<API::Contracts::UserAnnouncement>* InboxPopup::announcements() const {
    auto* api = GameServices::API();
    if (!api) return nullptr;
    // The editable value is taken because merged entries hold non-const pointers to the
    // announcements.
    auto& v = api->Announcements().UserAnnouncements().EditValue();
    return v ? &*v : nullptr;
}

void InboxPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
}

void InboxPopup::OnStart() {
    Popup::OnStart();
    Core::FireAndForget(OnMessagesLoaded(), "inbox load");
}

// Both fetches are requested before the first await, and the rows are built once, after both have
// ended. The results of the awaits are not looked at: the list shows whatever the caches hold by
// then. Without an API the rows are still built, which brings up the empty note.
Core::Task<void> InboxPopup::OnMessagesLoaded() {
    Engine::Ref<InboxPopup> self(this);
    if (auto* api = GameServices::API()) {
        auto messagesTask = api->Messages().Messages().Fetch(false);
        auto announcementsTask = api->Announcements().UserAnnouncements().Fetch(false);
        co_await messagesTask;
        co_await announcementsTask;
    }
    if (self) self->CreateGenericClassToSort();
}

// Merging and filling happen in one go with no await between them, which keeps the pointers into
// the announcement list valid until each row has taken its copy.
void InboxPopup::CreateGenericClassToSort() { CreateMessageCells(InboxOrder::Merge(announcements(), messages())); }

void InboxPopup::CreateMessageCells(const std::vector<InboxOrder::Entry>& entries) {
    if (!messageItemCells) return;
    // All rows go back to the pool first, so building the list again replaces the old rows and
    // does not add to them.
    messageItemCells->ReleaseAll();
    Engine::Ref<InboxPopup> self(this);
    for (const auto& entry : entries) {
        MessageCell& cell = messageItemCells->Get();
        // get_if returns a pointer to the stored pointer, hence the double dereference below. The
        // other alternative is a shared message pointer, which may be kept.
        if (auto* const* a = std::get_if<API::Contracts::UserAnnouncement*>(&entry)) {
            cell.InitializeAnnouncements(**a, [self](const API::Contracts::UserAnnouncement& e) {
                if (self) self->OnShowAnnouncementPopup(e);
            });
        } else {
            cell.InitializeMessage(std::get<API::Contracts::MessagePtr>(entry),
                                   [self](const API::Contracts::MessagePtr& m, AvatarRefPtr avatar, const std::string& name) {
                                       if (self) self->OnShowMessagePopup(m, std::move(avatar), name);
                                   });
        }
    }
    // Decided after the rows are filled, so it also covers two missing lists. An empty inbox still
    // counts as loaded; only a missing pool, which returns early, leaves loaded_ as it was.
    if (Engine::Node* empty = noMessagesContent.Get()) empty->SetActive(messageItemCells->Active().empty());
    loaded_ = true;
}

// Returns null before anything is animated or disabled when there is no scene or template, so the
// inbox stays usable and callers just skip the initialisation. Otherwise the popup comes back
// without content, and the caller has to initialise it.
InboxMessagePopup* InboxPopup::ShowInboxMessagePopup() {
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    if (!scene || !inboxMessagePopupTemplate) return nullptr;
    // The inbox steps back (it stays open) and returns when the message popup starts to hide.
    Engine::Sequence out = world().tweens().NewSequence();
    // Both tweens are inserted at time 0, so shrinking to 0.9 and fading out run together over 0.2
    // seconds.
    out.Insert(0, Engine::Tweens::Scale(node().rect(), Engine::Vec3{0.9f, 0.9f, 1}, 0.2));
    out.Insert(0, Engine::Tweens::Fade(Canvas(), 0.0f, 0.2));
    // The inbox stays open while faded out, so it must not take input until the handler below
    // turns it back on.
    SetInteractable(false);
    auto& popup = scene->ShowPopup(Template<InboxMessagePopup>(inboxMessagePopupTemplate));
    Engine::Ref<InboxPopup> self(this);
    // The subscription is released and not stored in a field, so the handler itself has to check
    // that the inbox still exists.
    popup.OnWillHide.Subscribe([self](BaseView&) {
        if (!self) return;
        Engine::Sequence in = self->world().tweens().NewSequence();
        in.Insert(0, Engine::Tweens::Scale(self->node().rect(), Engine::Vec3{1, 1, 1}, 0.3).SetEase(Engine::Ease::OutBack));
        in.Insert(0, Engine::Tweens::Fade(self->Canvas(), 1.0f, 0.3));
        self->SetInteractable(true);
    }).Release();
    return &popup;
}

void InboxPopup::OnShowAnnouncementPopup(const API::Contracts::UserAnnouncement& entry) {
    if (auto* popup = ShowInboxMessagePopup()) popup->InitializeAnnouncement(entry);
}

// The kind is settled before the popup is opened. A message that is neither direct nor a gift
// therefore opens nothing and leaves the inbox in place.
void InboxPopup::OnShowMessagePopup(const API::Contracts::MessagePtr& message, AvatarRefPtr friendAvatar,
                                    const std::string& friendUserName) {
    if (!message) return;
    if (auto direct = std::dynamic_pointer_cast<API::Contracts::DirectMessage>(message)) {
        if (auto* popup = ShowInboxMessagePopup()) popup->InitializeDirectMessage(direct);
    } else if (auto gift = std::dynamic_pointer_cast<API::Contracts::GiftMessage>(message)) {
        if (auto* popup = ShowInboxMessagePopup()) popup->InitializeGiftMessage(gift, std::move(friendAvatar), friendUserName);
    }
}

namespace {

// Builds one row for the pool. The plate comes first because the button takes the Image found on
// the root as its target graphic. The dot, logo and spinner images do not catch raycasts, so taps
// on them reach the button behind.
Engine::Node& BuildCell(Engine::World& world, Engine::Node* parent) {
    using namespace MenuStyle;
    Engine::Node& root = world.CreateNode("MessageCell", parent);
    root.rect().SetSizeDelta({1240, 128});
    Kit::Prefer(root, {1240, 128});
    Plate(root, kCell, 16);
    auto& cell = root.AddComponent<MessageCell>();
    auto& button = root.AddComponent<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(root.GetComponent<Engine::Image>());
    cell.openMessageButton = Engine::Ref<Engine::Button>(&button);
    Engine::Node& mark = Place(root, "ReadMark", {0, 0.5f}, {24, 0}, {24, 24});
    Mirrored(mark);
    auto& dot = mark.AddComponent<Engine::Image>();
    dot.SetSprite(Media::MakeSprite(Media::Shapes::Circle(24, Engine::Color::White()), "ReadMark"));
    dot.raycastTarget = false;
    cell.statusIndicator = Engine::Ref<Engine::Image>(&dot);
    Engine::Node& picture = Place(root, "Picture", {0, 0.5f}, {72, 0}, {100, 100});
    Mirrored(picture);
    Engine::Node& logo = Place(picture, "Logo", {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto& logoImage = logo.AddComponent<Engine::Image>();
    logoImage.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(100, 100, 22, kGold), "InboxLogo"));
    logoImage.raycastTarget = false;
    Engine::Node& letter = world.CreateNode("Letter", &logo);
    letter.rect().StretchToParent();
    Label(letter, 60, ShellStyle::kDarkText, true).SetText("Z");
    cell.qzLogo = logo.Handle();
    cell.avatar = Engine::Ref<StaticAvatar>(&Avatar(picture, "Avatar", {0.5f, 0.5f}, {0, 0}, 100));
    Engine::Node& spin = Place(picture, "Spinner", {0.5f, 0.5f}, {0, 0}, {64, 64});
    auto& spinner = spin.AddComponent<LoadingSpinner>();
    auto& ring = spin.AddComponent<Engine::Image>();
    ring.SetSprite(Media::MakeSprite(Media::Shapes::Ring(64, 7, kGold), "Spinner"));
    ring.raycastTarget = false;
    spinner.spinnerImage = Engine::Ref<Engine::Image>(&ring);
    cell.loadingSpinner = spin.Handle();
    Engine::Node& title = Place(root, "Title", {0, 0.5f}, {200, 18}, {720, 56});
    Mirrored(title);
    cell.titleLabel = Engine::Ref<Engine::TextLabel>(&Label(title, 34, kText, true, Engine::HorizontalAlignment::Left));
    Engine::Node& date = Place(root, "Date", {0, 0.5f}, {200, -30}, {400, 40});
    Mirrored(date);
    cell.dateAndTime = Engine::Ref<Engine::TextLabel>(&Label(date, 26, kMuted, false, Engine::HorizontalAlignment::Left));
    Engine::Node& price = Place(root, "Price", {1, 0.5f}, {-32, 0}, {280, 60});
    Mirrored(price);
    cell.priceLabel = Engine::Ref<Engine::TextLabel>(&Label(price, 34, kGold, true, Engine::HorizontalAlignment::Right));
    // Hidden from the start; only a gift row turns the price on.
    price.SetActive(false);
    return root;
}

Engine::Node& BuildInboxPopup(Engine::World& world, Engine::Node* parent) {
    using namespace MenuStyle;
    Engine::Node& root = FullScreen(world, parent, InboxPopup::kTemplate);
    auto& popup = root.AddComponent<InboxPopup>();
    popup.fadeStyle = PopupFadeStyle::FadeBackgroundAndHideOnInteract;
    Engine::Node& panel = Place(root, "Panel", {0.5f, 0.5f}, {0, 0}, {1340, 900});
    Plate(panel, kPanel);
    Engine::Node& title = Place(panel, "Title", {0.5f, 1}, {0, -30}, {900, 80});
    KeyText(title, L::Inbox::InboxLabel(), 52, kText, true);
    TextButton& close = Pill(panel, "Close", {1, 1}, {-24, -24}, {96, 96}, L::MainMenu::CloseSymbol(), false, 44);
    Mirrored(close.node());
    Engine::Ref<InboxPopup> self(&popup);
    close.listeners.push_back([self] {
        if (self) self->HideIfVisible();
    });
    Engine::Node& list = Place(panel, "List", {0.5f, 0}, {0, 40}, {1260, 720});
    // The side padding fits the rows: 1260 wide minus 10 on each side leaves 1240, the preferred
    // width set in BuildCell.
    Kit::ScrollParts scroll = Kit::ScrollView(list, Kit::ScrollSpec{.layout = {.spacing = 12, .padding = {10, 10, 10, 10}}});
    // The pool calls BuildCell for its rows and places them under the scroll content.
    popup.messageItemCells = std::make_unique<Kit::CellPool<MessageCell>>(scroll.content, BuildCell);
    Engine::Node& empty = Place(panel, "NoMessages", {0.5f, 0.5f}, {0, -20}, {1000, 120});
    KeyText(empty, L::Inbox::NoMessagesLabel(), 36, kMuted);
    empty.SetActive(false);
    popup.noMessagesContent = empty.Handle();
    popup.inboxMessagePopupTemplate = TemplateRef(InboxMessagePopup::kTemplate);
    return root;
}

}  // namespace

void InboxPopup::RegisterTemplate(Engine::World& world) {
    world.RegisterTemplate(kTemplate, BuildInboxPopup);
    // The inbox refers to the message popup by template name, so both are registered together;
    // whoever registers the inbox need not know about the second one.
    InboxMessagePopup::RegisterTemplate(world);
}

}  // namespace Velmo::Frontend
