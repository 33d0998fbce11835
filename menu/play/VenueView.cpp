/*
 * Fills the venue screen and builds its node tree. ScoreGroupedVenueView starts the
 * ScoreLimitSelector, which groups the venues by winning score, makes one button per group and
 * raises OnSelectedVenues; the view passes the raised group to its VenueList, which sorts it into
 * pooled cells and expands one. A click on a ranked cell stays inside the list and expands it,
 * while a click on a friendly cell goes back to the view and opens the friendly lobby. The view
 * has to subscribe before the selector's routine starts, because the routine raises its first
 * selection before its first wait. The builders at the end wire up the references that these
 * classes read.
 */
#include "menu/play/VenueView.h"

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "ui/views/SceneState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "engine/World.h"
#include "kit/Builder.h"
#include "media/Sprites.h"
#include "menu/main/MenuPages.h"
#include "menu/main/MenuStyle.h"
#include "menu/profile/PlayerPanel.h"
#include "menu/season/CompetitionStyle.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/text/LocalizedLayout.h"

namespace Velmo::Frontend {

using L = Localizations;


// ---- VenueList

void VenueList::OnCreate() {
    Element::OnCreate();
    // Snapping drives expansion too: when the layout group announces the cell it is about to snap
    // to, that cell opens and the others close, as after a click.
    if (snappingLayoutGroup)
        willSnap_ = snappingLayoutGroup->OnWillSnapToTransform.Subscribe([this](Engine::Node& rt) { WillSnap(rt); });
}

void VenueList::OnTeardown() {
    // The callback holds a raw this, so it has to be gone before the list is torn down.
    willSnap_.Unsubscribe();
    Element::OnTeardown();
}

void VenueList::PoolAll() {
    // Collapsing has to come before ReleaseAll, since the loop walks the pool's active cells. It
    // is done without animation because the cells are about to be reused for other venues.
    if (!venueCellPool) return;
    // A pooled cell that was expanded goes back collapsed.
    for (VenueCell* cell : venueCellPool->Active()) cell->SetExpanded(false, false);
    venueCellPool->ReleaseAll();
}

void VenueList::SetRankedVenues(const std::vector<API::Contracts::Venue>& venues) {
    // Filters by kind and active flag itself, so a caller may pass an unfiltered list; entries of
    // the other kind are dropped.
    std::vector<API::Contracts::Venue> kept;
    for (const auto& v : venues)
        if (v.active && v.rankStyle == API::Contracts::VenueRankStyle::Ranked) kept.push_back(v);
    // The cells store this handler, so it captures a Ref and tests it on each click instead of
    // relying on a raw pointer to the list.
    Engine::Ref<VenueList> self(this);
    SetVenues(kept, [self](VenueCell& cell) {
        if (self) self->ExpandAndSnapToCell(cell);
    });
}

void VenueList::SetFriendlyVenues(const std::vector<API::Contracts::Venue>& venues, VenueCell::ClickHandler onShowFriendlyVenuePanel) {
    std::vector<API::Contracts::Venue> kept;
    for (const auto& v : venues)
        if (v.active && v.rankStyle == API::Contracts::VenueRankStyle::Friendly) kept.push_back(v);
    // Unlike the ranked list, the click does not expand the cell here; the caller's handler
    // decides what happens.
    SetVenues(kept, std::move(onShowFriendlyVenuePanel));
}

void VenueList::SetVenues(const std::vector<API::Contracts::Venue>& venues, VenueCell::ClickHandler onClick) {
    // Cells of the previous fill return to the pool first, so a refill starts with none in use. An
    // empty venue list therefore just clears the strip.
    PoolAll();
    if (!venueCellPool) return;
    const int level = VenueCell::PlayerLevel();
    const auto sorted = VenueRules::SortForList(venues);
    // Filled in the same order as sorted, one cell per venue, so the index returned by
    // CellToExpand is valid for both vectors.
    std::vector<VenueCell*> cells;
    for (const auto& v : sorted) {
        VenueCell& cell = venueCellPool->Get();
        cell.SetVenue(v, onClick);
        cells.push_back(&cell);
    }
    // With the profile not loaded the level is 0, so unless a venue has minimum level 0 the first
    // cell is expanded. No venues means no target and no snap.
    if (auto target = VenueRules::CellToExpand(sorted, level)) ExpandAndSnapToCell(*cells[*target]);
}

void VenueList::ExpandCell(VenueCell* target) {
    // Visits every cell, so at most one stays expanded. A null target matches none and collapses
    // them all.
    for (VenueCell* cell : Cells()) cell->SetExpanded(cell == target, true);
}

void VenueList::ExpandAndSnapToCell(VenueCell& cell) {
    // The cell is expanded before the snap is requested; without a snapping group the expansion
    // still happens.
    ExpandCell(&cell);
    if (snappingLayoutGroup) snappingLayoutGroup->SnapToTransform(cell.node(), false);
}

void VenueList::WillSnap(Engine::Node& rt) {
    VenueCell* match = nullptr;
    // The event delivers a node, not a cell, so the cell is found by comparing node addresses. A
    // node that belongs to no current cell leaves match null, and ExpandCell then collapses
    // everything.
    for (VenueCell* cell : Cells())
        if (&cell->node() == &rt) {
            match = cell;
            break;
        }
    ExpandCell(match);
}

// ---- ScoreLimitSelector

std::vector<Engine::Button*> ScoreLimitSelector::ScoreButtons() const {
    std::vector<Engine::Button*> out;
    // Refs that no longer point to a button are skipped, so callers get no null entries; without a
    // toggle switch the result is empty.
    if (toggleSwitch)
        for (const auto& b : toggleSwitch->Buttons())
            if (b) out.push_back(b.Get());
    return out;
}

Engine::Routine ScoreLimitSelector::InitializeVenueScores(bool ranked, ScoreOf getVenueMaxScore) {
    // Taken before the routine first suspends; after the wait it is the only way to tell whether
    // the selector still exists.
    Engine::Ref<ScoreLimitSelector> self(this);
    auto* api = GameServices::API();
    std::vector<API::Contracts::Venue> venues;
    if (api)
        if (const auto& held = api->Venues().Venues().value()) venues = *held;
    venueGroupings = VenueRules::GroupByScore(venues, ranked, getVenueMaxScore);
    const std::size_t preselected = VenueRules::PreselectedGroup(venueGroupings, VenueCell::PlayerLevel());
    Engine::Node* templ = scoreLabelTemplate.Get();
    ToggleSwitch* toggle = toggleSwitch.Get();
    if (!templ || !toggle) co_return;
    const float width = templ->rect().sizeDelta().x, spacing = 16;
    const float total = static_cast<float>(venueGroupings.size()) * width + static_cast<float>(venueGroupings.size() - 1) * spacing;
    std::vector<Engine::Button*> made;
    for (std::size_t i = 0; i < venueGroupings.size(); ++i) {
        Engine::Node& clone = world().Instantiate(*templ, templ->parent());
        // Centres the row of buttons on the template's anchor. With three groups and the
        // template's width of 180, total is 3 * 180 + 2 * 16 = 572, and the positions are -286 +
        // 90 = -196, then 0, then 196. The height stays that of the template.
        clone.rect().SetAnchoredPosition({-total / 2 + width / 2 + static_cast<float>(i) * (width + spacing), templ->rect().anchoredPosition().y});
        if (auto* label = clone.GetComponentInChildren<Engine::TextLabel>(true)) label->SetText(std::to_string(venueGroupings[i].score));
        auto* button = clone.GetComponent<Engine::Button>();
        if (!button) continue;
        // Maps the button back to its score, because the toggle's event reports only which button
        // was chosen.
        buttonScores[button] = venueGroupings[i].score;
        toggle->AddToggleButton(button);
        // The template is kept inactive, so each clone is switched on here, once its label,
        // position and toggle entry are set.
        clone.SetActive(true);
        made.push_back(button);
    }
    // Subscribed after the buttons are added and before one is selected, so later choices of the
    // player reach OnScoreButtonSelected.
    selected_ = toggle->OnButtonSelected.Subscribe([this](Engine::Button* b) { OnScoreButtonSelected(b); });
    if (made.empty() || preselected >= made.size()) co_return;
    Engine::Ref<Engine::Button> chosen(made[preselected]);
    // Called directly so that the venues appear at once, without waiting for the toggle switch to
    // catch up.
    OnScoreButtonSelected(chosen.Get());
    co_await Engine::WaitSeconds{0.2};
    // The screen can be closed during the wait, so the selector and the button are both tested
    // again before either is touched.
    if (!self || !chosen) co_return;
    // Brings the toggle switch in line with the group already shown. Should this raise
    // OnButtonSelected, the lastSelectedScore test drops the repeat and the list is not filled
    // twice.
    if (ToggleSwitch* t = self->toggleSwitch.Get()) t->SetButtonSelected(chosen.Get(), false);
}

void ScoreLimitSelector::OnScoreButtonSelected(Engine::Button* button) {
    // A null or unregistered button is not in the map and is ignored.
    auto it = buttonScores.find(button);
    if (it == buttonScores.end()) return;
    const int score = it->second;
    if (lastSelectedScore == score) return;
    // Stored before the event is raised, so a handler that causes the same score to be reported
    // again ends at the test above instead of recursing.
    lastSelectedScore = score;
    for (const auto& group : venueGroupings)
        if (group.score == score) {
            // Handlers receive a copy, which stays valid even if venueGroupings is replaced while
            // they run.
            const std::vector<API::Contracts::Venue> copy = group.venues;
            OnSelectedVenues.Raise(copy);
            return;
        }
}

void ScoreLimitSelector::OnTeardown() {
    // The toggle's callback captures a raw this, so it is removed before the base class tears the
    // element down.
    selected_.Unsubscribe();
    Element::OnTeardown();
}

// ---- views

void VenueView::Initialize(bool isRanked) {
    if (auto* analytics = GameServices::Analytics()) analytics->SendScreenView("VenueView");
    // A missing header label or analytics service is tolerated; each is skipped on its own.
    if (headerLabel) LanguageExtensions::SetTranslationTerm(*headerLabel, isRanked ? L::Venue::RankedVenues() : L::Venue::FriendlyVenues());
}

void VenueView::OnShowFriendlyVenuePanel(VenueCell& cell) { ShowFriendlyVenuePanel(cell.venue); }

void VenueView::ShowFriendlyVenuePanel(const API::Contracts::Venue& venue) {
    auto* client = GameServices::GameClient();
    // The lobby opens only with an active matchmaker. In any other case the player sees the
    // not-connected message and a connection is started, but the venue is not remembered, so the
    // cell has to be clicked again once connected.
    if (client && client->Matchmaker && client->Matchmaker->IsActive()) {
        const TemplateRef& lobby = GameAssets::Templates.Shared.FriendVenueView;
        // Checked before navigating, so a build without this template logs a warning and stays on
        // the venue screen.
        if (!lobby || !world().HasTemplate(lobby.name())) {
            Core::Log::Warning("The friendly-match lobby is not part of this build");
            return;
        }
        NavigationView& page = ShowNavigationView(Template<NavigationView>(lobby));
        // The page receives the venue only if it implements IFriendlyVenuePage; another page type
        // still opens, without it.
        if (auto* p = dynamic_cast<IFriendlyVenuePage*>(&page)) p->Initialize(venue);
        return;
    }
    if (SceneState* host = AppState::scene())
        SceneStateExtensions::ShowMessage(*host, L::Matchmaking::Errors::NotConnectedErrorTitle(),
                                          L::Matchmaking::Errors::NotConnectedErrorMessage());
    // Runs even when there is no scene to show the message in. Without a client there is nothing
    // to connect.
    if (client) client->Connect();
}

void ScoreGroupedVenueView::Initialize(bool isRanked) {
    VenueView::Initialize(isRanked);
    // Set before the routine starts, because OnScoreLimitSelected reads it on the very first
    // selection.
    isRankedVenues = isRanked;
    ScoreLimitSelector* selector = scoreLimitSelector.Get();
    if (!selector) return;
    if (selector->toggleSwitch) selector->toggleSwitch->SetSelectionImageSprite(isRanked ? rankedScoreToggleSprite : friendlyScoreToggleSprite);
    selected_ = selector->OnSelectedVenues.Subscribe([this](const std::vector<API::Contracts::Venue>& v) { OnScoreLimitSelected(v); });
    // The selector does not know how a score is obtained; it gets GetVenueScore as a function, so
    // the view supplies the rule and the selector only groups by the result.
    Engine::StartRoutine(*this, selector->InitializeVenueScores(isRanked, [this](const API::Contracts::Venue& v) { return GetVenueScore(v); }));
}

void ScoreGroupedVenueView::OnScoreLimitSelected(const std::vector<API::Contracts::Venue>& venues) {
    VenueList* list = venueList.Get();
    if (!list) return;
    // The two kinds differ in what a click does: the ranked list installs its own expand handler,
    // the friendly one gets a handler that leads back to this view.
    if (isRankedVenues) {
        list->SetRankedVenues(venues);
    } else {
        Engine::Ref<ScoreGroupedVenueView> self(this);
        list->SetFriendlyVenues(venues, [self](VenueCell& cell) {
            if (self) self->OnShowFriendlyVenuePanel(cell);
        });
    }
}

void ScoreGroupedVenueView::OnTeardown() {
    selected_.Unsubscribe();
    VenueView::OnTeardown();
}

int VenueScoreView::GetVenueScore(const API::Contracts::Venue& venue) {
    // GetVenueMaxScore is a replaceable hook. While it is unset every venue scores 0, so all of
    // them fall into a single group labelled 0.
    return GameAssets::GetVenueMaxScore ? GameAssets::GetVenueMaxScore(venue) : 0;
}

// ---- templates

namespace {

using namespace MenuStyle;

Engine::Node& Panel(Engine::Node& cell, const std::string& name) {
    Engine::Node& n = cell.world().CreateNode(name, &cell);
    // The panels of a cell all fill it and lie on top of each other, so showing one means hiding
    // the rest. Each has its own CanvasGroup, which the caller stores in the panel's canvasGroup
    // field.
    n.rect().StretchToParent();
    n.AddComponent<Engine::CanvasGroup>();
    return n;
}

// Builds one cell for the list's pool, with all three panels present from the start. Nothing here
// depends on a venue: texts and the choice of panel follow when the cell is filled, which lets one
// cell serve many venues.
Engine::Node& BuildCell(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode("VenueCell", parent);
    root.rect().SetSizeDelta({VenueCell::CollapsedWidth, 540});
    auto& cell = root.AddComponent<VenueCell>();
    auto& layout = root.AddComponent<Engine::LayoutElement>();
    // The preferred width is what the strip's layout group reads, as it controls child widths, so
    // a cell is widened through its LayoutElement. The height is not controlled there and comes
    // from the size delta.
    layout.SetPreferredWidth(VenueCell::CollapsedWidth);
    layout.SetPreferredHeight(540);
    cell.layoutElement = Engine::Ref<Engine::LayoutElement>(&layout);
    cell.rankedPanelSprite = Media::MakeSprite(Media::Shapes::RoundedRect(160, 160, 24, kCell, 3, kGold), "VenueRanked", 40);
    cell.friendlyPanelSprite = Media::MakeSprite(Media::Shapes::RoundedRect(160, 160, 24, kCell, 3, Engine::Color{0.30f, 0.55f, 0.96f, 1}),
                                                 "VenueFriendly", 40);
    auto& plate = root.AddComponent<Engine::Image>();
    // Slicing keeps the rounded corners and the border undistorted while the cell changes between
    // 412 and 734 wide.
    plate.type = Engine::ImageType::Sliced;
    plate.SetSprite(cell.rankedPanelSprite);
    cell.panelImage = Engine::Ref<Engine::Image>(&plate);
    auto& button = root.AddComponent<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
    cell.button = Engine::Ref<Engine::Button>(&button);
    Engine::Node& name = Place(root, "Name", {0.5f, 1}, {0, -20}, {380, 64});
    cell.venueNameLabel = Engine::Ref<Engine::TextLabel>(&Label(name, 40, kText, true));

    // Overview: reward and cost, one above the other.
    Engine::Node& overview = Panel(root, "Overview");
    auto& ov = overview.AddComponent<VenueCellOverviewPanel>();
    ov.canvasGroup = Engine::Ref<Engine::CanvasGroup>(overview.GetComponent<Engine::CanvasGroup>());
    KeyText(Place(overview, "RewardCaption", {0.5f, 0.5f}, {0, 100}, {360, 40}), L::General::Win(), 28, kMuted);
    ov.rewardLabel = Engine::Ref<Engine::TextLabel>(&Label(Place(overview, "Reward", {0.5f, 0.5f}, {0, 55}, {360, 60}), 44, kGold, true));
    KeyText(Place(overview, "CostCaption", {0.5f, 0.5f}, {0, -30}, {360, 40}), L::Venue::Cost(), 28, kMuted);
    ov.costLabel = Engine::Ref<Engine::TextLabel>(&Label(Place(overview, "Cost", {0.5f, 0.5f}, {0, -75}, {360, 60}), 40, kText, true));
    cell.overviewPanel = Engine::Ref<VenueCellOverviewPanel>(&ov);

    // Active: reward and cost side by side, the day's leaders, play.
    Engine::Node& active = Panel(root, "Active");
    auto& ap = active.AddComponent<VenueCellActivePanel>();
    ap.canvasGroup = Engine::Ref<Engine::CanvasGroup>(active.GetComponent<Engine::CanvasGroup>());
    Engine::Node& rewardBox = Place(active, "RewardBox", {0.5f, 1}, {-170, -92}, {320, 110});
    Mirrored(rewardBox);
    KeyText(Place(rewardBox, "Caption", {0.5f, 1}, {0, 0}, {320, 40}), L::General::Win(), 28, kMuted);
    ap.rewardLabel = Engine::Ref<Engine::TextLabel>(&Label(Place(rewardBox, "Value", {0.5f, 0}, {0, 0}, {320, 70}), 42, kGold, true));
    Engine::Node& costBox = Place(active, "CostBox", {0.5f, 1}, {170, -92}, {320, 110});
    Mirrored(costBox);
    KeyText(Place(costBox, "Caption", {0.5f, 1}, {0, 0}, {320, 40}), L::Venue::Cost(), 28, kMuted);
    ap.costLabel = Engine::Ref<Engine::TextLabel>(&Label(Place(costBox, "Value", {0.5f, 0}, {0, 0}, {320, 70}), 40, kText, true));
    Engine::Node& leadersBox = Place(active, "Leaders", {0.5f, 0.5f}, {0, -40}, {660, 184});
    Plate(leadersBox, kPanel, 16, false);
    Engine::Node& leadersCaption = Place(leadersBox, "Caption", {0, 1}, {20, -8}, {400, 40});
    Mirrored(leadersCaption);
    KeyText(leadersCaption, L::Venue::LeadersColon(), 26, kMuted, false, Engine::HorizontalAlignment::Left);
    Engine::Node& list = Place(leadersBox, "List", {0.5f, 0}, {0, 4}, {640, 138});
    const auto& medals = CompetitionStyle::Pictures().medals;
    for (int i = 0; i < 3; ++i) {
        // Rows are 44 high at a pitch of 46, so their tops lie at 0, -46 and -92 and the last one
        // ends at -136, inside the list's height of 138. A fourth row would need a taller list.
        Engine::Node& row = Place(list, "Row" + std::to_string(i), {0.5f, 1}, {0, -static_cast<float>(i) * 46}, {620, 44});
        auto& leader = row.AddComponent<LeaderboardCell>();
        // The place: a medal for the first three, else the number.
        Engine::Node& place = Place(row, "Place", {0, 0.5f}, {0, 0}, {56, 44});
        Mirrored(place);
        // Medal and number fill the same place node, so they overlap and are meant to be shown one
        // at a time.
        Engine::Node& medal = world.CreateNode("Medal", &place);
        medal.rect().StretchToParent();
        auto& medalImage = medal.AddComponent<Engine::Image>();
        medalImage.preserveAspect = true;
        medalImage.raycastTarget = false;
        leader.rankingImage = Engine::Ref<Engine::Image>(&medalImage);
        leader.rankingSprites = medals;
        Engine::Node& number = world.CreateNode("Number", &place);
        number.rect().StretchToParent();
        leader.rankingLabel = Engine::Ref<Engine::TextLabel>(&Label(number, 28, kGold, true));
        // The player: avatar and name through the shared player panel.
        auto& player = row.AddComponent<PlayerPanel>();
        auto& avatar = Avatar(row, "Avatar", {0, 0.5f}, {68, 0}, 40);
        // The avatar sits inside a wrapper node that carries its position in the row, hence the
        // parent is passed and not the avatar's own node.
        Mirrored(*avatar.node().parent());
        player.avatar = Engine::Ref<StaticAvatar>(&avatar);
        Engine::Node& name = Place(row, "Name", {0, 0.5f}, {120, 0}, {340, 44});
        Mirrored(name);
        player.playerNameText = Engine::Ref<Engine::TextLabel>(&Label(name, 28, kText, false, Engine::HorizontalAlignment::Left));
        leader.playerPanel = Engine::Ref<PlayerPanel>(&player);
        Engine::Node& score = Place(row, "Score", {1, 0.5f}, {0, 0}, {150, 44});
        Mirrored(score);
        leader.scoreLabel = Engine::Ref<Engine::TextLabel>(&Label(score, 28, kText, true, Engine::HorizontalAlignment::Right));
        ap.leaderboardCells.push_back(Engine::Ref<LeaderboardCell>(&leader));
    }
    // List, note and loading text share the area below the caption, and the panel holds a handle
    // to each so it can switch between them. The caption is a sibling of all three and stays
    // visible.
    ap.leadersObject = list.Handle();
    Engine::Node& none = Place(leadersBox, "NoLeaders", {0.5f, 0.5f}, {0, -16}, {620, 120});
    KeyText(none, L::Season::NoLeadersInThisVenue(), 28, kMuted);
    ap.noContentObject = none.Handle();
    Engine::Node& loading = Place(leadersBox, "Loading", {0.5f, 0.5f}, {0, -16}, {620, 80});
    KeyText(loading, L::Misc::LoadingLabel(), 28, kMuted);
    ap.loadingObject = loading.Handle();
    // Play spans -290 to 70 and the leaderboard button 90 to 330, so they are 20 apart. Widening
    // one means moving the other.
    ap.playButton = Engine::Ref<TextButton>(&Pill(active, "Play", {0.5f, 0}, {-110, 24}, {360, 92}, L::Venue::JoinVenue(), true, 40));
    ap.leaderboardButton = Engine::Ref<TextButton>(&Pill(active, "Leaderboard", {0.5f, 0}, {210, 24}, {240, 92},
                                                         L::Season::Leaderboard(), false, 28));
    Mirrored(ap.playButton->node());
    Mirrored(ap.leaderboardButton->node());
    cell.activePanel = Engine::Ref<VenueCellActivePanel>(&ap);

    // Locked: the level that opens it.
    Engine::Node& locked = Panel(root, "Locked");
    auto& lp = locked.AddComponent<VenueCellLockedPanel>();
    lp.canvasGroup = Engine::Ref<Engine::CanvasGroup>(locked.GetComponent<Engine::CanvasGroup>());
    auto& shade = Place(locked, "Shade", {0.5f, 0.5f}, {0, 0}, {380, 510}).AddComponent<Engine::Image>();
    shade.color = {0, 0, 0, 0.35f};
    // The shade is decoration only and must not become the target of pointer events meant for the
    // cell.
    shade.raycastTarget = false;
    lp.venueNameLabel = Engine::Ref<Engine::TextLabel>(&Label(Place(locked, "Name", {0.5f, 1}, {0, -20}, {380, 64}), 40, kMuted, true));
    KeyText(Place(locked, "LockedCaption", {0.5f, 0.5f}, {0, 105}, {360, 50}), L::Venue::Locked(), 32, kMuted, true);
    Engine::Node& disc = Place(locked, "LevelDisc", {0.5f, 0.5f}, {0, 0}, {130, 130});
    disc.AddComponent<Engine::Image>().SetSprite(Media::MakeSprite(Media::Shapes::Circle(130, kBorder), "LevelDisc"));
    lp.unlockLevelLabel = Engine::Ref<Engine::TextLabel>(&Label(disc, 60, kText, true));
    lp.unlockLevelDescLabel = Engine::Ref<Engine::TextLabel>(&Label(Place(locked, "Unlock", {0.5f, 0.5f}, {0, -115}, {360, 80}), 30, kText));
    cell.lockedPanel = Engine::Ref<VenueCellLockedPanel>(&lp);
    return root;
}

// Builds the whole page once per instantiation of the template. Both venue kinds use the same
// tree; Initialize later picks the header text and the highlight sprite.
Engine::Node& BuildVenueView(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = FullScreen(world, parent, VenueScoreView::kTemplate);
    auto& view = root.AddComponent<VenueScoreView>();
    view.backButton = Engine::Ref<Engine::Button>(&Pill(root, "Back", {0, 1}, {56, -40}, {200, 88}, L::General::Back(), false));
    Mirrored(view.backButton->node());
    Engine::Node& header = Place(root, "Header", {0.5f, 1}, {0, -40}, {900, 88});
    view.headerLabel = Engine::Ref<Engine::TextLabel>(&Label(header, 56, kText, true));

    // The score switch: one button per winning score, a gold highlight under the selected one.
    Engine::Node& scores = Place(root, "Scores", {0.5f, 1}, {0, -150}, {1200, 84});
    Engine::Node& scoreCaption = Place(scores, "Caption", {0, 0.5f}, {0, 0}, {240, 84});
    Mirrored(scoreCaption);
    KeyText(scoreCaption, L::Venue::ScoreLimit(), 28, kMuted, false, Engine::HorizontalAlignment::Left);
    Engine::Node& strip = Place(scores, "Strip", {0.5f, 0.5f}, {0, 0}, {700, 84});
    auto& selector = strip.AddComponent<ScoreLimitSelector>();
    auto& toggle = strip.AddComponent<ToggleSwitch>();
    selector.toggleSwitch = Engine::Ref<ToggleSwitch>(&toggle);
    // Created before the score button template. The clones become later siblings in the same
    // strip, so they are drawn above the highlight and their numbers stay readable.
    Engine::Node& highlight = Place(strip, "Highlight", {0.5f, 0.5f}, {0, 0}, {180, 76});
    auto& hl = highlight.AddComponent<Engine::Image>();
    hl.raycastTarget = false;
    toggle.selectionImage = Engine::Ref<Engine::Image>(&hl);
    // Both highlights are prepared here because the builder does not know the kind yet;
    // ScoreGroupedVenueView::Initialize hands one of them to the toggle switch.
    view.rankedScoreToggleSprite = Media::MakeSprite(Media::Shapes::RoundedRect(180, 76, 30, kGold), "ScoreHighlightRanked");
    view.friendlyScoreToggleSprite =
        Media::MakeSprite(Media::Shapes::RoundedRect(180, 76, 30, Engine::Color{0.30f, 0.55f, 0.96f, 1}), "ScoreHighlightFriendly");
    Engine::Node& templ = Place(strip, "ScoreButton", {0.5f, 0.5f}, {0, 0}, {180, 76});
    auto& templPlate = templ.AddComponent<Engine::Image>();
    // Invisible but still needed: the button uses this image as its graphic, which gives it an
    // area to be pressed, while the highlight below shows through.
    templPlate.color = Engine::Color::Clear();
    auto& templButton = templ.AddComponent<Engine::Button>();
    templButton.targetGraphic = Engine::Ref<Engine::Graphic>(&templPlate);
    Engine::Node& templText = world.CreateNode("Label", &templ);
    templText.rect().StretchToParent();
    Label(templText, 36, kText, true);
    // The template itself is never shown; InitializeVenueScores clones it and activates the
    // clones.
    templ.SetActive(false);
    selector.scoreLabelTemplate = templ.Handle();
    view.scoreLimitSelector = Engine::Ref<ScoreLimitSelector>(&selector);

    // The venues: a snapping horizontal strip.
    Engine::Node& listNode = Place(root, "Venues", {0.5f, 0}, {0, 16}, {1920, 560});
    auto& scroll = listNode.AddComponent<Engine::ScrollRect>();
    scroll.horizontal = true;
    scroll.vertical = false;
    Engine::Node& viewport = world.CreateNode("Viewport", &listNode);
    viewport.rect().StretchToParent();
    viewport.AddComponent<Engine::RectMask>();
    // A transparent image over the whole viewport lets a drag that starts in the gap between two
    // cells move the strip as well.
    viewport.AddComponent<Engine::Image>().color = Engine::Color::Clear();
    Engine::Node& content = world.CreateNode("Content", &viewport);
    // Anchored to the left edge and stretched vertically, with the pivot on the left, so extra
    // width grows to the right and the first cell keeps its place.
    content.rect().SetAnchors({0, 0}, {0, 1});
    content.rect().SetPivot({0, 0.5f});
    content.rect().SetSizeDelta({1920, 0});
    scroll.viewport = viewport.Handle();
    scroll.content = content.Handle();
    auto& snap = content.AddComponent<SnappingHorizontalLayoutGroup>();
    snap.scrollRect = Engine::Ref<Engine::ScrollRect>(&scroll);
    snap.spacing = 32;
    snap.childAlignment = Engine::TextAnchor::MiddleCenter;
    // Width follows each cell's LayoutElement, so the neighbours move aside as a cell expands.
    // Height is left alone, which keeps the cells at 540 within the 560 high strip.
    snap.childControlWidth = true;
    snap.childControlHeight = false;
    auto& fitter = content.AddComponent<Engine::ContentSizeFitter>();
    // Makes the content as wide as its cells, which is what gives the ScrollRect something to
    // scroll. Five cells with one expanded need 4 * 412 + 734 + 4 * 32 = 2510, that is 590 more
    // than the 1920 wide strip.
    fitter.horizontalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    content.AddComponent<LocalizedGroupLayout>();
    auto& venueList = listNode.AddComponent<VenueList>();
    venueList.snappingLayoutGroup = Engine::Ref<SnappingHorizontalLayoutGroup>(&snap);
    // The pool creates its cells through BuildCell under content, so they are direct children of
    // the snapping layout group and are arranged by it.
    venueList.venueCellPool = std::make_unique<Kit::CellPool<VenueCell>>(content, BuildCell);
    view.venueList = Engine::Ref<VenueList>(&venueList);
    return root;
}

}  // namespace

// Has to run before the page is requested by name; BuildVenueView gives the root node this same
// name.
void VenueScoreView::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildVenueView); }

}  // namespace Velmo::Frontend
