/*
 * Builds the main menu scene and drives it while it is open. The builder at the end creates the
 * nodes and gives the scene its references; the first start then hands the bar its view templates,
 * enables tabs, connects to the match server and binds the cached announcements and friends. A tab
 * switch runs from the bar through BeforeTabChange to InstantiateViewFrom, which share
 * keptPlayTab_ so that a lobby survives a trip to Friends. Matchmaker events are subscribed
 * between enable and disable and lead to popups, messages or a reload of the friends.
 */
#include "menu/main/MainMenuScene.h"

#include <algorithm>

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "ui/views/SceneState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "media/Sprites.h"
#include "menu/friends/FriendsUtilities.h"
#include "menu/inbox/InboxMessagePopup.h"
#include "menu/lobby/FriendlyVenueView.h"
#include "menu/main/MenuHooks.h"
#include "menu/main/MenuStyle.h"
#include "menu/main/MenuGlyphs.h"
#include "menu/play/MatchmakingPopup.h"
#include "menu/play/PlayView.h"
#include "menu/season/SeasonButton.h"
#include "menu/season/SeasonPopups.h"
#include "services/rating/VelmoAppRatingService.h"
#include "ui/audio/Speakers.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

using L = Localizations;
using NavTab = IMainMenuScene::NavigationTab;

namespace {
// The enum value doubles as the position in tabButtons, so the builder has to create the buttons
// in enum order.
constexpr int Index(NavTab tab) { return static_cast<int>(tab); }
}  // namespace

// ---- tab bar

bool MainMenuTabBar::IsTabAvailable(int tabIndex) const {
    // Has to come before the lookup: cast to std::size_t, an index of -1 would turn into a huge
    // one.
    if (!IsValidTab(tabIndex)) return false;
    const auto& address = tabButtons[static_cast<std::size_t>(tabIndex)].viewAddress;
    // The builder adds the buttons with empty addresses, so a tab counts as unavailable until
    // StartSequence has set its address and while that template is not registered.
    return address && world().HasTemplate(address.name());
}

BaseView* MainMenuTabBar::SelectTab(int tabIndex) {
    // A restricted tab passes even when its screen is missing, because it answers with its own
    // action (the guest's upgrade popup) and does not need the view.
    if (!IsRestricted(tabIndex) && !IsTabAvailable(tabIndex)) {
        Core::Log::Info("The screen of tab " + std::to_string(tabIndex) + " is not part of this build");
        // The caller gets the view that is already open, so a non-null result does not prove that
        // the requested tab was selected.
        return currentView.Get();
    }
    // Selecting the current tab again, a restricted tab or a tab during a running selection leaves
    // the current view in place, so the scene is not told to prepare for leaving it.
    const bool changes = !IsRestricted(tabIndex) && tabIndex != selectedTabIndex && !isSelectingTab;
    // Runs before the base class switches, while currentView is still the view being left;
    // BeforeTabChange reads it from there.
    if (auto* menu = dynamic_cast<MainMenuScene*>(targetView.Get()); menu && changes) menu->BeforeTabChange(selectedTabIndex, tabIndex);
    return AnimatedTabControl::SelectTab(tabIndex);
}

// ---- scene

TemplateRef MainMenuScene::TabTemplate(NavigationTab tab) {
    const MainMenuAssets& t = GameAssets::Templates.MainMenu;
    switch (tab) {
        case NavTab::Support: return t.MoreGamesView;  // the tab's root; it leads to the ticket list
        case NavTab::Store: return t.StoreView;
        case NavTab::Play: return t.PlayView;
        case NavTab::Season: return t.SeasonView;
        case NavTab::Friends: return t.FriendsView;
    }
    return {};
}

void MainMenuScene::OnCreate() {
    Scene::OnCreate();
    overrideViewParent = viewContent;
}

void MainMenuScene::OnStart() {
    Scene::OnStart();
    // The sequence binds callbacks and opens popups, so a second start must not repeat it.
    if (started_) return;
    started_ = true;
    StartSequence();
}

// The order matters: the addresses are set first because the enabling step asks IsTabAvailable,
// which reads them. Offline, the bar gets two tabs and neither the connection nor the bindings are
// made.
void MainMenuScene::StartSequence() {
    MainMenuTabBar* bar = navigationBar.Get();
    if (bar) {
        for (NavTab tab : {NavTab::Support, NavTab::Store, NavTab::Play, NavTab::Season, NavTab::Friends})
            bar->SetTabViewAddress(Index(tab), Template<BaseView>(TabTemplate(tab)));
    }
    // Drops the wanted tabs whose template is not registered. Offline, for example, {Play,
    // Support} without a support screen leaves Play alone enabled.
    auto enable = [bar](std::vector<int> wanted) {
        if (!bar) return;
        std::vector<int> enabled;
        for (int i : wanted)
            if (bar->IsTabAvailable(i)) enabled.push_back(i);
        bar->SetEnabledTabs(enabled);
    };
    auto* api = GameServices::API();
    // A missing API is treated like offline mode, so the other branch can use `api` without
    // further checks.
    if (MenuHooks::IsOfflineMode() || !api) {
        enable({Index(NavTab::Play), Index(NavTab::Support)});
    } else {
        // The connection may already stand when the player comes back to this menu, so it is
        // opened only if it is down.
        if (auto* client = GameServices::GameClient(); client && !client->IsConnected()) client->Connect();
        // The callbacks capture this reference and test it before use, because data can arrive
        // after the scene is gone.
        Engine::Ref<MainMenuScene> self(this);
        api->Announcements().UserAnnouncements().Bind(
            *this,
            API::Client::CachedObject<std::vector<API::Contracts::UserAnnouncement>>::MakeCallback(
                [self](const std::vector<API::Contracts::UserAnnouncement>& a) {
                    if (self) self->OnAnnouncementsDelivered(a);
                }),
            API::Client::BindCallbackOptions::NewObjectOnly);
        api->UserFriends().UserFriends().Bind(
            *this,
            API::Client::CachedObject<std::vector<API::Contracts::UserFriend>>::MakeCallback(
                [self](const std::vector<API::Contracts::UserFriend>& f) {
                    // The badge is recounted from the whole list on delivery, not adjusted by one.
                    // OnVelmioEventReceived marks the same cached list dirty, so a friend's change
                    // ends up here.
                    if (self && self->pendingFriendRequestBadge) MenuStyle::SetBadge(*self->pendingFriendRequestBadge, PendingFriendRequests(f));
                }),
            API::Client::BindCallbackOptions::NewObjectOnly);
        if (auto* analytics = GameServices::Analytics()) analytics->SendScreenView("MainMenuScene");
        SeasonPopups::ShowOnMainMenu(*this);
        // Read once from the cache, not bound. With no value yet or an empty list, the season tab
        // stays out of the enabled set.
        const auto& seasons = api->Seasons().Seasons().value();
        std::vector<int> tabs{Index(NavTab::Support), Index(NavTab::Store), Index(NavTab::Play), Index(NavTab::Friends)};
        if (seasons && !seasons->empty()) tabs.push_back(Index(NavTab::Season));
        enable(tabs);
        // For a guest the friends tab stays on the bar, but selecting it runs this action instead
        // of opening the view.
        if (bar && UserState::IsGuestAccount())
            bar->SetGuestRestrictedTab(Index(NavTab::Friends), [] {
                const TemplateRef& upgrade = GameAssets::Templates.Authentication.UpgradeGuestAccountPopup;
                SceneState* host = AppState::scene();
                // Host, scene and template are looked up when the tab is tapped, not when the
                // action is set. If one of them is missing, the tap opens nothing.
                if (host && host->currentScene() && upgrade && host->currentScene()->world().HasTemplate(upgrade.name()))
                    ExplainGuestUpgrade(host->currentScene()->ShowPopup(Template<BaseView>(upgrade)));
            });
        // A guest who upgrades on this menu gets the tab at once: the upgrade fetches the profile again.
        if (bar && UserState::IsGuestAccount())
            UserState::Profile().Bind(
                *this,
                API::Client::CachedObject<API::Contracts::UserProfile>::MakeCallback([self](const API::Contracts::UserProfile& profile) {
                    // The profile can also be delivered while the user is still a guest; the
                    // restriction is lifted by the first profile of another type.
                    if (self && self->navigationBar && profile.userType != API::Contracts::UserType::Guest)
                        self->navigationBar->ClearGuestRestrictedTab(Index(NavTab::Friends));
                }),
                API::Client::BindCallbackOptions::NewObjectOnly);
    }
    // Comes after both branches, so it is tried offline too, and online only after the season
    // popups have had their turn.
    Services::VelmoAppRatingService::TryShowPopup();
}

void MainMenuScene::OnEnable() {
    Scene::OnEnable();
    // The scope the social screens use too (the game client's, unless another client is set).
    auto* scope = FriendsUtilities::Matchmaker();
    // Without a matchmaker nothing is subscribed, and the next attempt is made when the scene is
    // enabled again.
    if (!scope) return;
    auto& mm = *scope;
    // The handlers capture a bare `this`, so their subscriptions go into the bag, which has to be
    // emptied before the scene goes away.
    matchmaker_ += mm.OnMatchRejoinAvailable.Subscribe([this](const API::Contracts::Venue& v) { OnMatchRejoinAvailable(v); });
    matchmaker_ += mm.OnVelmioEventReceived.Subscribe([this](Multiplayer::Client::RemotePlayerEvent e) { OnVelmioEventReceived(e); });
    matchmaker_ += mm.OnMatchmakingResultReceived.Subscribe(
        [this](Multiplayer::Client::MatchmakingResult r) { OnMatchmakingResultReceived(r); });
    matchmaker_ += mm.OnMatchInviteReceived.Subscribe(
        [this](const std::string& name, std::int32_t id, std::int32_t avatar, std::int32_t exp, std::int32_t venue,
               Multiplayer::Shared::TeamPreference team) { OnMatchInviteReceived(name, id, avatar, exp, venue, team); });
}

void MainMenuScene::OnDisable() {
    // Balances OnEnable. Without it, enabling the scene again would subscribe the handlers a
    // second time and each invite would open two popups.
    matchmaker_.Clear();
    Scene::OnDisable();
}

void MainMenuScene::OnTeardown() {
    // Repeated for teardown, so that no handler with a bare `this` stays subscribed whichever way
    // the scene ends.
    matchmaker_.Clear();
    Scene::OnTeardown();
}

// Goes through the bar's SelectTab, so availability, guest restriction and the kept lobby work as
// they do for a tap. Returns null when there is no bar.
BaseView* MainMenuScene::NavigateToTab(NavigationTab tab) {
    return navigationBar ? navigationBar->SelectTab(Index(tab)) : nullptr;
}

void MainMenuScene::BeforeTabChange(int from, int to) {
    // A player who goes from the friendly lobby to Friends (to find someone to invite) comes back to
    // it: the play tab, its pages and the lobby's group are kept until then.
    if (from != Index(NavTab::Play) || to != Index(NavTab::Friends) || !navigationBar) return;
    auto* play = dynamic_cast<PlayView*>(navigationBar->currentView.Get());
    // A play tab without a lobby has nothing to preserve and is left to the usual tab change.
    if (!play || !play->HoldsLobby()) return;
    // The pages must know that they are being kept before the tab change hides them, since
    // otherwise the hide would count as leaving the lobby.
    play->KeepPagesWhileAway();
    keptPlayTab_ = Engine::Ref<PlayView>(play);
}

BaseView& MainMenuScene::InstantiateViewFrom(const TemplateRef& tmpl, Engine::Node& parent) {
    // Compared by template name, so opening Friends or another view in between does not use up the
    // kept tab.
    if (PlayView* kept = keptPlayTab_.Get(); kept && tmpl.name() == TabTemplate(NavTab::Play).name()) {
        // The reference serves one return. It is dropped before the check below, so a tab that is
        // no longer kept is not tried again and a new one is created.
        keptPlayTab_ = {};
        if (kept->IsKeptAway()) {
            kept->node().SetActive(true);
            return *kept;
        }
    }
    return Scene::InstantiateViewFrom(tmpl, parent);
}

BaseView* MainMenuScene::CurrentNavigationView() const { return navigationBar ? navigationBar->currentView.Get() : nullptr; }

// The bar is 150 high and rests at 0, so -200 moves it completely below the screen's lower edge.
void MainMenuScene::HideNavigation() {
    if (Engine::Node* bar = navigationBarRoot.Get()) Engine::Tweens::AnchorPosY(bar->rect(), -200, 0.4).SetEase(Engine::Ease::InExpo);
}

// The delay equals the duration of HideNavigation, so a bar that is shown right after being hidden
// starts to rise when it has finished sinking.
void MainMenuScene::ShowNavigation() {
    if (Engine::Node* bar = navigationBarRoot.Get())
        Engine::Tweens::AnchorPosY(bar->rect(), 0, 0.4).SetDelay(0.4).SetEase(Engine::Ease::OutExpo);
}

void MainMenuScene::ExplainGuestUpgrade(BaseView& upgradePopup) {
    // The form alone does not say why it opened instead of the friends: the reason stands above it.
    Engine::Node& why = MenuStyle::Place(upgradePopup.node(), kGuestUpgradeReason, {0.5f, 0.5f}, {0, 424}, {1400, 88});
    MenuStyle::KeyText(why, L::Authentication::SignupPanelButtonTooltip(), 36, MenuStyle::kText, true);
}

// Both conditions are needed: a request this user sent is pending too, but waits for the other
// side. One sent, one received and one accepted entry give 1.
int MainMenuScene::PendingFriendRequests(const std::vector<API::Contracts::UserFriend>& friends) {
    return static_cast<int>(std::count_if(friends.begin(), friends.end(), [](const API::Contracts::UserFriend& f) {
        return f.status == API::Contracts::FriendStatus::Pending && f.isPendingMyAcceptance;
    }));
}

void MainMenuScene::OnAnnouncementsDelivered(const std::vector<API::Contracts::UserAnnouncement>& delivered) {
    announcements_.Offer(delivered, &AnnouncementQueue::InWindowByServerClock);
    // While a popup is open the new entries just wait in the queue; hiding that popup shows the
    // next one. Otherwise the chain is started here.
    if (!shownAnnouncement_) ShowNextAnnouncement();
}

void MainMenuScene::ShowNextAnnouncement() {
    // Cleared before the early returns, so that after any of them the next delivery finds nothing
    // shown and can start the chain again.
    shownAnnouncement_ = {};
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    if (!scene || !inboxMessagePopupTemplate || !world().HasTemplate(inboxMessagePopupTemplate.name())) return;
    // Taken from the queue only after the checks above, so an announcement that cannot be shown
    // now is not lost.
    auto next = announcements_.TakeNext();
    if (!next) return;
    auto& popup = scene->ShowPopup(Template<InboxMessagePopup>(inboxMessagePopupTemplate));
    popup.InitializeAnnouncement(*next);
    shownAnnouncement_ = Engine::Ref<BaseView>(&popup);
    Engine::Ref<MainMenuScene> self(this);
    // Closing one popup opens the next, which continues until TakeNext has nothing left.
    popup.OnDidHide.Subscribe([self](BaseView&) {
        if (self) self->ShowNextAnnouncement();
    }).Release();
}

void MainMenuScene::OnMatchmakingResultReceived(Multiplayer::Client::MatchmakingResult result) {
    using Multiplayer::Client::MatchmakingResult;
    // The text serves twice: as the value in the diagnostics and, for failures, as the end of the
    // message key "MatchmakingResult." + name. Changing an enumerator's text therefore changes the
    // key that is looked up.
    const std::string name = Multiplayer::Client::ToString(result);
    if (auto* diagnostics = GameServices::Diagnostics()) diagnostics->AddEvent("Matchmaking", name, std::string("Matchmaking result"));
    // A cancelled search is recorded above but needs no message.
    if (result == MatchmakingResult::Canceled) return;
    if (result == MatchmakingResult::Success) {
        const TemplateRef& popup = GameAssets::Templates.Shared.MatchmakingPopup;
        // The popup may already be open from the search itself, and a second one must not be
        // stacked on it.
        if (!IsPopupActive<MatchmakingPopup>() && popup && world().HasTemplate(popup.name()))
            ShowPopup(Template<MatchmakingPopup>(popup));
        return;
    }
    // The remaining results are failures: the search popup is closed first, so the message does
    // not appear on top of it.
    HidePopup<MatchmakingPopup>();
    if (SceneState* host = AppState::scene())
        SceneStateExtensions::ShowMessage(*host, L::Matchmaking::Errors::MatchmakingErrorTitle(),
                                          Term("Matchmaking/Errors", "MatchmakingResult." + name));
}

void MainMenuScene::OnMatchRejoinAvailable(const API::Contracts::Venue& venue) {
    SceneState* host = AppState::scene();
    if (!host) return;
    // The answers come after this call has returned, when `venue` may no longer exist, so the
    // callbacks capture a copy of its id.
    const std::string id = std::to_string(venue.id);
    LocalizationExtensions::ShowRejoinMatchConfirmation(
        *host, venue,
        [id] {
            // The client is fetched when the player answers, since it may have changed or gone
            // while the dialog was open.
            if (auto* c = GameServices::GameClient(); c && c->Matchmaker) c->Matchmaker->SendToServer().RejoinMatch();
            if (auto* d = GameServices::Diagnostics()) d->AddEvent("Matchmaking", id, std::string("Match rejoined"));
        },
        [id] {
            if (auto* c = GameServices::GameClient(); c && c->Matchmaker) c->Matchmaker->SendToServer().AbandonMatch();
            if (auto* d = GameServices::Diagnostics()) d->AddEvent("Matchmaking", id, std::string("Match abandoned"));
        });
}

void MainMenuScene::OnVelmioEventReceived(Multiplayer::Client::RemotePlayerEvent ev) {
    if (ev != Multiplayer::Client::RemotePlayerEvent::FriendStatusChanged) return;
    Core::Log::Info("Received friend status changed event. Reloading friends.");
    // Marking the list dirty is enough here: the binding made in StartSequence receives the new
    // list and updates the badge.
    if (auto* api = GameServices::API()) api->UserFriends().UserFriends().SetDirty(true);
}

void MainMenuScene::OnMatchInviteReceived(const std::string& userName, std::int32_t userId, std::int32_t avatarId, std::int32_t exp,
                                          std::int32_t venueId, Multiplayer::Shared::TeamPreference teamPreference) {
    auto* scope = FriendsUtilities::Matchmaker();
    const auto venue = scope ? scope->TryGetCachedVenue(venueId) : std::nullopt;
    // An invite for a venue that is not in the matchmaker's cache is logged and dropped before the
    // sound, so the player notices nothing.
    if (!venue) {
        Core::Log::Info("Could not find venue with id " + std::to_string(venueId) + " when receiving matchmaking invite.");
        return;
    }
    if (GameAssets::SFX) Speakers::Play(GameAssets::SFX->matchInviteReceived, AudioKind::SFX);
    // The sender's level arrives in the experience slot of the signal.
    if (SceneState* host = AppState::scene())
        InvitationDialog::ShowInviteReceivedPopup(*host, userName, userId, avatarId, exp, venueId, teamPreference);
}

// ---- template

namespace {

using namespace MenuStyle;

// Positions are laid out for a width of 1920. The references set on `scene` and `bar` are what the
// methods above work with, so a node that is renamed or moved here must still be assigned.
Engine::Node& BuildMainMenuScene(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = FullScreen(world, parent, MainMenuScene::kTemplate);
    auto& background = root.AddComponent<Engine::Image>();
    background.SetSprite(GameAssets::GameSpecificAssets.gameBackground
                             ? GameAssets::GameSpecificAssets.gameBackground
                             : Media::MakeSprite(Media::Shapes::Gradient(480, 270, Engine::Color{0x1E / 255.0f, 0x2A / 255.0f, 0x44 / 255.0f, 1},
                                                                         Engine::Color{0x12 / 255.0f, 0x1A / 255.0f, 0x2B / 255.0f, 1}),
                                                 "MenuBackground"));
    auto& scene = root.AddComponent<MainMenuScene>();

    // The views of the tabs fill the space above the bar.
    Engine::Node& content = world.CreateNode("ViewContent", &root);
    content.rect().StretchToParent();
    // The 150 below and 110 above are the heights of the navigation bar and the top bar; they have
    // to change together.
    content.rect().SetOffsetMin({0, 150});
    content.rect().SetOffsetMax({0, -110});
    scene.viewContent = content.Handle();

    // The top bar: the game's name and, when it is built, the wallet.
    Engine::Node& top = Place(root, "TopBar", {0.5f, 1}, {0, 0}, {1920, 110});
    auto& topPlate = top.AddComponent<Engine::Image>();
    topPlate.color = Engine::Color{0, 0, 0, 0.25f};
    // A plain backdrop must not take the taps meant for what lies under it.
    topPlate.raycastTarget = false;
    Engine::Node& title = Place(top, "Title", {0, 0.5f}, {48, 0}, {240, 90});
    Mirrored(title);
    KeyText(title, L::MainMenu::GameTitle(), 56, kGold, true, Engine::HorizontalAlignment::Left);
    if (world.HasTemplate(SeasonButton::kTemplate)) {
        Engine::Node& season = Place(top, "Season", {0, 0.5f}, {320, 0}, {560, 100});
        Mirrored(season);
        world.Instantiate(SeasonButton::kTemplate, &season).rect().StretchToParent();
    }
    Engine::Node& wallet = Place(top, "Wallet", {1, 0.5f}, {-48, 0}, {700, 90});
    Mirrored(wallet);
    if (world.HasTemplate(MainMenuScene::kWalletPanelTemplate)) world.Instantiate(MainMenuScene::kWalletPanelTemplate, &wallet);

    // The navigation bar along the bottom.
    Engine::Node& barNode = Place(root, "NavigationBar", {0.5f, 0}, {0, 0}, {1920, 150});
    scene.navigationBarRoot = barNode.Handle();
    auto& barPlate = barNode.AddComponent<Engine::Image>();
    barPlate.color = kPanel;
    auto& bar = barNode.AddComponent<MainMenuTabBar>();
    // SelectTab reaches the scene through this reference; without it, BeforeTabChange would never
    // be called.
    bar.targetView = Engine::Ref<View>(&scene);
    bar.defaultTabIndex = Index(NavTab::Play);
    // Starts on the middle slot, 192 + 2 * 384 = 960, which is where the default tab Play is
    // placed.
    Engine::Node& highlight = Place(barNode, "Selected", {0, 0.5f}, {192 + 2 * 384, 0}, {384, 150});
    auto& hl = highlight.AddComponent<Engine::Image>();
    hl.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(192, 75, 20, Engine::Color{kGold.r, kGold.g, kGold.b, 0.22f}), "TabHighlight", 24));
    hl.type = Engine::ImageType::Sliced;
    hl.raycastTarget = false;
    highlight.rect().SetPivot({0.5f, 0.5f});
    bar.selectedTabImage = Engine::Ref<Engine::Image>(&hl);
    Mirrored(highlight);
    // Captions and colours are matched to the tabs by position, so both lists follow the enum and
    // have one entry per pass of the loop below.
    const Term captions[] = {L::MainMenu::SupportTab(), L::MainMenu::StoreTab(), L::MainMenu::PlayTab(), L::MainMenu::SeasonTab(),
                             L::MainMenu::FriendsTab()};
    const Engine::Color iconColors[] = {Engine::Color{0.30f, 0.79f, 0.94f, 1}, kGold, Engine::Color{0.20f, 0.71f, 0.48f, 1},
                                        Engine::Color{0.75f, 0.55f, 0.95f, 1}, Engine::Color{0.94f, 0.44f, 0.31f, 1}};
    // Five slots of 384 fill the 1920 of the bar. With the pivot in the middle, their centres lie
    // at 192, 576, 960, 1344 and 1728.
    for (int i = 0; i < 5; ++i) {
        Engine::Node& tab = Place(barNode, "Tab" + std::to_string(i), {0, 0.5f}, {192 + static_cast<float>(i) * 384, 0}, {384, 150});
        tab.rect().SetPivot({0.5f, 0.5f});
        Mirrored(tab);
        auto& hit = tab.AddComponent<Engine::Image>();
        // Invisible, but it still receives taps, so the whole slot reacts and not just the icon,
        // whose own raycasts are switched off.
        hit.color = Engine::Color::Clear();
        Engine::Node& iconNode = Place(tab, "Icon", {0.5f, 0.5f}, {0, 20}, {72, 72});
        auto& icon = iconNode.AddComponent<Engine::Image>();
        icon.SetSprite(Media::MakeSprite(MenuGlyphs::Draw(static_cast<NavTab>(i)), "TabIcon" + std::to_string(i)));
        icon.raycastTarget = false;
        auto& button = tab.AddComponent<Engine::Button>();
        button.targetGraphic = Engine::Ref<Engine::Graphic>(&icon);
        // The glyphs are white, so these colours give them their tint. The four active states look
        // alike; a disabled tab fades to an opacity of 0.3.
        button.colors.normalColor = iconColors[i];
        button.colors.highlightedColor = iconColors[i];
        button.colors.pressedColor = iconColors[i];
        button.colors.selectedColor = iconColors[i];
        button.colors.disabledColor = Engine::Color{iconColors[i].r, iconColors[i].g, iconColors[i].b, 0.3f};
        button.colors.colorMultiplier = 1;
        KeyText(Place(tab, "Label", {0.5f, 0}, {0, 14}, {360, 44}), captions[i], 28, kText, true);
        // The position in this list is the tab's index. The address stays empty until
        // StartSequence fills it in.
        bar.tabButtons.push_back({Engine::Ref<Engine::Button>(&button), {}});
        if (i == Index(NavTab::Friends)) scene.pendingFriendRequestBadge = Engine::Ref<LabelImageContainer>(&Badge(iconNode));
    }
    scene.navigationBar = Engine::Ref<MainMenuTabBar>(&bar);
    scene.inboxMessagePopupTemplate = TemplateRef(InboxMessagePopup::kTemplate);
    return root;
}

}  // namespace

// Registers the scene alone. The season button and wallet templates have to be registered before
// the scene is built, the tab views before it starts.
void MainMenuScene::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildMainMenuScene); }

}  // namespace Velmo::Frontend
