/*
 * Wires the buttons of the Play tab's root page to the pages and popups they open, and builds the
 * page's node tree. The builder fills the button references, OnCreate subscribes to those it finds
 * and then splits on offline mode, where the message binding is skipped. A destination is opened
 * only if its template is registered. The page can also be parked: KeepPagesWhileAway remembers
 * the pushed pages before a hide, and the next ViewDidShow puts them back through RestorePages.
 */
#include "menu/play/PlayView.h"

#include "app/state/AppState.h"
#include "ui/views/SceneState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "engine/World.h"
#include "media/Sprites.h"
#include "menu/inbox/InboxOrder.h"
#include "menu/main/MenuPages.h"
#include "menu/main/MenuHooks.h"
#include "menu/main/MenuStyle.h"
#include "menu/play/SingleplayerView.h"
#include "menu/play/VenueView.h"
#include "ui/text/Localizations.h"
#include "ui/views/NavigationView.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

using L = Localizations;

namespace {
// Both halves matter: a reference may be empty, or may name a template that was not registered
// with this world.
bool Available(Engine::World& world, const TemplateRef& t) { return t && world.HasTemplate(t.name()); }
}  // namespace

void PlayView::OnCreate() {
    NavigationRootView::OnCreate();
    // Subscribes a member function without arguments, skipping a button that is null. The
    // subscriptions go into clicks_, which OnTeardown clears, so the captured this is not called
    // after teardown.
    auto wire = [this](const Engine::Ref<TextButton>& b, void (PlayView::*action)()) {
        if (b) clicks_ += b->onClick.Subscribe([this, action] { (this->*action)(); });
    };
    // The venue buttons cannot go through wire, because ShowVenuesView takes an argument and
    // returns a pointer.
    if (rankedVenuesButton) clicks_ += rankedVenuesButton->onClick.Subscribe([this] { ShowVenuesView(true); });
    if (friendlyVenuesButton) clicks_ += friendlyVenuesButton->onClick.Subscribe([this] { ShowVenuesView(false); });
    wire(singleplayerButton, &PlayView::ShowSingleplayerView);
    wire(settingsButton, &PlayView::OnShowSettings);
    wire(inboxButton, &PlayView::OnShowInbox);
    wire(goOnlineButton, &PlayView::OnGoOnline);
    // The settings popup belongs to the settings screens; its button shows once they are built.
    if (settingsButton) settingsButton->node().SetActive(Available(world(), GameAssets::Templates.MainMenu.SettingsPopup));
    // Filled only while the root has no children, so a root that already holds its buttons does
    // not get a second set.
    if (Engine::Node* rewards = rewardButtonsRoot.Get())
        if (world().HasTemplate(kRewardButtonsTemplate) && rewards->childCount() == 0) world().Instantiate(kRewardButtonsTemplate, rewards);
    // Offline, the venue buttons stay visible but cannot be pressed, while the inbox and rewards
    // disappear and the go-online button appears. The early return leaves online_ false, which
    // also keeps OnEnable from fetching.
    if (MenuHooks::IsOfflineMode()) {
        if (rankedVenuesButton) rankedVenuesButton->SetInteractable(false);
        if (friendlyVenuesButton) friendlyVenuesButton->SetInteractable(false);
        if (inboxButton) inboxButton->node().SetActive(false);
        if (Engine::Node* rewards = rewardButtonsRoot.Get()) rewards->SetActive(false);
        if (goOnlineButton) goOnlineButton->node().SetActive(true);
        return;
    }
    online_ = true;
    if (goOnlineButton) goOnlineButton->node().SetActive(false);
    if (auto* api = GameServices::API()) {
        // The callback may run after this view is gone, so it holds a checked reference and not a
        // bare this.
        Engine::Ref<PlayView> self(this);
        api->Messages().Messages().Bind(*this,
                                        API::Client::CachedObject<std::vector<API::Contracts::MessagePtr>>::MakeCallback(
                                            [self](const std::vector<API::Contracts::MessagePtr>& m) {
                                                if (self) self->OnUpdateNotificationBadge(m);
                                            }),
                                        API::Client::BindCallbackOptions::NewObjectOnly);
    }
}

// Each time the page is enabled online, messages and announcements are asked for again. Nothing
// waits for the fetches here; new messages reach the badge through the binding made in OnCreate.
void PlayView::OnEnable() {
    NavigationRootView::OnEnable();
    if (!online_) return;
    if (auto* api = GameServices::API()) {
        Core::FireAndForget(api->Messages().Messages().Fetch(true), "messages refetch");
        Core::FireAndForget(api->Announcements().UserAnnouncements().Fetch(true), "announcements refetch");
    }
}

void PlayView::OnTeardown() {
    clicks_.Clear();
    NavigationRootView::OnTeardown();
}

// Looks at the top page only: a lobby covered by another page does not count, nor does one whose
// HoldsGroup is false.
bool PlayView::HoldsLobby() const {
    if (navViews.empty() || !navViews.back()) return false;
    auto* lobby = dynamic_cast<IFriendlyVenuePage*>(navViews.back().Get());
    return lobby && lobby->HoldsGroup();
}

// Must run before the hide, while navViews still lists the pages. The list is copied bottom to
// top, skipping null entries, and a second call starts afresh. With no pages pushed it changes
// nothing more, so the view keeps its usual destroyAfterHiding setting.
void PlayView::KeepPagesWhileAway() {
    keptPages_.clear();
    for (const auto& page : navViews)
        if (page) keptPages_.push_back(page);
    if (keptPages_.empty()) return;
    // Both the root and its pages need this flag off; if either kept it on, hiding could destroy
    // what RestorePages is to bring back.
    destroyAfterHiding = false;
    for (const auto& page : keptPages_) {
        page->destroyAfterHiding = false;
        if (auto* lobby = dynamic_cast<IFriendlyVenuePage*>(page.Get())) lobby->KeepGroupWhileHidden();
    }
}

void PlayView::ViewDidShow() {
    NavigationRootView::ViewDidShow();
    // An ordinary show has nothing kept and skips this; only a show after KeepPagesWhileAway
    // restores pages.
    if (!keptPages_.empty()) RestorePages();
}

void PlayView::RestorePages() {
    std::vector<Engine::Ref<NavigationView>> pages;
    // Emptying the member first makes IsKeptAway false at once, and a further ViewDidShow raised
    // during the restore finds nothing to restore twice.
    pages.swap(keptPages_);
    // Reset before the empty check below, so the view returns to normal hiding even if none of its
    // pages survived.
    destroyAfterHiding = true;
    // A kept page may have been destroyed while the tab was away. The survivors keep their order,
    // and the last of them becomes the top page.
    std::erase_if(pages, [](const Engine::Ref<NavigationView>& p) { return !p; });
    if (pages.empty()) return;
    // As when they were pushed: each covered view faded and deaf to input, the top page shown.
    const auto cover = [](BaseView& view) {
        Engine::CanvasGroup& group = view.Canvas();
        group.alpha = 0;
        group.interactable = false;
        group.blocksRaycasts = false;
    };
    cover(*this);
    // Pages go back bottom first. With three of them, indices 0 and 1 are covered and index 2,
    // where i + 1 equals the size, is shown.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        NavigationView& page = *pages[i];
        page.destroyAfterHiding = true;
        page.node().SetActive(true);
        navViews.push_back(pages[i]);
        if (i + 1 < pages.size()) {
            cover(page);
            // A covered page does not go through Show here, so its state is set by hand to match a
            // page that was shown and then covered.
            page.state = ViewState::Visible;
        } else {
            // The top page gets a short fade for its return, replacing whatever transition it had.
            page.viewTransition = std::make_shared<FadeTransition>(0.2f, Engine::Ease::Linear);
            page.Show();
        }
    }
}

void PlayView::OnUpdateNotificationBadge(const std::vector<API::Contracts::MessagePtr>& messages) {
    // The count is worked out from the full list on each update, so no running total has to be
    // kept in step.
    if (auto* badge = unreadMessagesNotificationBadge.Get()) MenuStyle::SetBadge(*badge, InboxOrder::UnreadMessages(messages));
}

// Returns null when the venue screen is not registered, so callers that use the result must check
// it. The ranked or friendly choice is handed over through Initialize once the view exists.
VenueView* PlayView::ShowVenuesView(bool isRanked) {
    const TemplateRef& venues = GameAssets::Templates.MainMenu.VenueView;
    if (!Available(world(), venues)) {
        Core::Log::Warning("The venue screen is not part of this build");
        return nullptr;
    }
    VenueView& view = ShowNavigationView(Template<VenueView>(venues));
    view.Initialize(isRanked);
    return &view;
}

void PlayView::ShowSingleplayerView() {
    const TemplateRef& page = GameAssets::Templates.MainMenu.SingleplayerView;
    if (!Available(world(), page)) {
        Core::Log::Warning("The single-player set-up is not part of this build");
        return;
    }
    ShowNavigationView(Template<SingleplayerView>(page));
}

// Does nothing without a current scene or a registered popup. It repeats the availability test
// made for the button in OnCreate because the method is public and can be called without it.
void PlayView::OnShowSettings() {
    SceneState* host = AppState::scene();
    const TemplateRef& popup = GameAssets::Templates.MainMenu.SettingsPopup;
    if (host && host->currentScene() && Available(world(), popup)) host->currentScene()->ShowPopup(Template<BaseView>(popup));
}

// The inbox opens over the current scene as a popup, not as a page of this tab, so navViews is not
// touched.
void PlayView::OnShowInbox() {
    SceneState* host = AppState::scene();
    const TemplateRef& popup = GameAssets::Templates.MainMenu.InboxPopup;
    if (host && host->currentScene() && Available(world(), popup)) host->currentScene()->ShowPopup(Template<BaseView>(popup));
}

// The way back online is a hook supplied from elsewhere. When none is set, the press only leaves a
// warning in the log.
void PlayView::OnGoOnline() {
    if (const auto& goOnline = MenuHooks::Get().goOnline) goOnline();
    else Core::Log::Warning("Leaving offline mode is not part of this build");
}

namespace {

using namespace MenuStyle;

// A large card of the play page: a coloured plate with a title and a line under it.
TextButton& Card(Engine::Node& parent, const std::string& name, Engine::Vec2 pos, Engine::Color fill, const Term& title,
                 const Term& line, Engine::Color textColor, const char* symbol) {
    Engine::World& world = parent.world();
    Engine::Node& root = Place(parent, name, {0.5f, 0.5f}, pos, {520, 540});
    Mirrored(root);
    auto& plate = root.AddComponent<Engine::Image>();
    // The shape is made at the node's own 520 by 540, so the two sizes must be changed together.
    // The card's name goes into the sprite names to tell the plate and ring of each card apart.
    plate.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(520, 540, 32, fill, 2, kBorder), name + "Card"));
    auto& button = root.AddComponent<TextButton>();
    // The button works on the plate, so the plate is both its target graphic and its image.
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
    button.imageComponent = Engine::Ref<Engine::Image>(&plate);
    Engine::Node& emblem = Place(root, "Emblem", {0.5f, 1}, {0, -60}, {220, 220});
    auto& disc = emblem.AddComponent<Engine::Image>();
    // The ring takes the text colour with its alpha lowered to 0.55, so one colour argument styles
    // the whole card.
    disc.SetSprite(Media::MakeSprite(Media::Shapes::Ring(220, 14, Engine::Color{textColor.r, textColor.g, textColor.b, 0.55f}), name + "Ring"));
    // The ring lies over the plate and must not catch the pointer in its place.
    disc.raycastTarget = false;
    Engine::Node& glyph = world.CreateNode("Glyph", &emblem);
    glyph.rect().StretchToParent();
    Label(glyph, 120, textColor, true).SetText(symbol);
    Engine::Node& caption = Place(root, "Title", {0.5f, 0}, {0, 150}, {480, 80});
    button.textComponent = Engine::Ref<Engine::TextLabel>(&KeyText(caption, title, 48, textColor, true));
    KeyText(Place(root, "Line", {0.5f, 0}, {0, 60}, {460, 80}), line, 28, textColor);
    (void)world;
    return button;
}

// Each reference set here has to be in place before OnCreate runs, because OnCreate skips null
// buttons without a word.
Engine::Node& BuildPlayView(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = FullScreen(world, parent, PlayView::kTemplate);
    auto& view = root.AddComponent<PlayView>();
    // The three cards are 520 wide and centred 570 apart, which leaves gaps of 50. Together they
    // span 2 * 570 + 520 = 1660 of the 1700 given here.
    Engine::Node& cards = Place(root, "Cards", {0.5f, 0.5f}, {0, -50}, {1700, 540});
    view.rankedVenuesButton = Engine::Ref<TextButton>(&Card(cards, "Ranked", {-570, 0}, Engine::Color{0.36f, 0.27f, 0.10f, 1},
                                                             L::MainMenu::RankedButton(), L::MainMenu::RankedLine(), kGold, "\u2660"));
    view.friendlyVenuesButton = Engine::Ref<TextButton>(&Card(cards, "Friendly", {0, 0}, Engine::Color{0.14f, 0.24f, 0.42f, 1},
                                                               L::MainMenu::FriendlyButton(), L::MainMenu::FriendlyLine(), kText, "\u2665"));
    view.singleplayerButton = Engine::Ref<TextButton>(&Card(cards, "Singleplayer", {570, 0}, Engine::Color{0.09f, 0.33f, 0.22f, 1},
                                                             L::MainMenu::SingleplayerButton(), L::MainMenu::SingleplayerLine(), kText, "\u2666"));
    Engine::Node& corner = Place(root, "Corner", {1, 1}, {-48, -24}, {460, 110});
    Mirrored(corner);
    view.inboxButton = Engine::Ref<TextButton>(&Pill(corner, "Inbox", {1, 0.5f}, {0, 0}, {250, 90}, L::Inbox::InboxLabel(), false, 30));
    view.unreadMessagesNotificationBadge = Engine::Ref<LabelImageContainer>(&Badge(view.inboxButton->node()));
    view.settingsButton = Engine::Ref<TextButton>(&Pill(corner, "Settings", {0, 0.5f}, {0, 0}, {200, 90}, L::MainMenu::SettingsButton(), false, 30));
    Engine::Node& rewards = Place(root, "RewardButtons", {0, 1}, {48, -20}, {856, 116});
    Mirrored(rewards);
    // Left empty on purpose: OnCreate fills it when the reward template is registered.
    view.rewardButtonsRoot = rewards.Handle();
    view.goOnlineButton = Engine::Ref<TextButton>(&Pill(root, "GoOnline", {0.5f, 0}, {0, 12}, {420, 80}, L::MainMenu::GoOnline(), true, 36));
    // Starts hidden, and OnCreate turns it on in offline mode.
    view.goOnlineButton->node().SetActive(false);
    return root;
}

}  // namespace

// Has to run before the page is created by its template name.
void PlayView::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildPlayView); }

}  // namespace Velmo::Frontend
