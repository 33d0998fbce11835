/*
 * Builds the overlays of an online match and runs them: the countdown before the start with its
 * vote, the count to a kick after a time-out, the form for reporting players and the mission
 * banner. The report form is built straight into a given parent, the others by functions
 * registered as world templates. The builders fill the label and button fields that the lifecycle
 * methods use later. Button callbacks hold a node handle and look the component up again, so a
 * click does nothing once the node is gone. Counts that are still running are killed when their
 * view hides or is torn down.
 */
#include "table/online/OnlineMatchPopups.h"

#include <cmath>

#include "app/state/GameServices.h"
#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "kit/Builder.h"
#include "online/client/GameClient.h"
#include "online/match/ClientMatchScope.h"
#include "table/popups/ZorvaResultStyle.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/text/Term.h"
#include "ui/views/ViewTransition.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

using namespace ZorvaResultStyle;

namespace {
const Core::Logger kOnlineMatchPopupsLog("[OnlineTable] ");

constexpr Engine::Color kInk{0.11f, 0.11f, 0.11f, 1};

// A rounded plate with a key caption, as a button; the caption is returned through `caption`.
Engine::Button& PillButton(Kit::B parent, const char* name, Engine::Vec2 size, const char* group, const char* term, bool primary,
                           Engine::TextLabel** caption = nullptr) {
    Kit::B at = parent.Child(name).Size(size);
    Engine::Image& plate = Kit::Image(at, {.color = primary ? kGold : kBorder});
    // Half the height as radius turns both ends of the plate into half circles.
    plate.cornerRadius = size.y / 2;
    auto& button = at.Add<Engine::Button>();
    Engine::TextLabel& text = KeyLabel(at.Child("Text").Stretch(18, 0, 18, 0), group, term,
                                       {.size = 36, .color = primary ? kInk : kText, .bold = true, .autoSize = true,
                                        .minSize = 22, .maxSize = 36});
    if (caption) *caption = &text;
    return button;
}

// The running client's match scope, as the pre-start view asks it whether the match still holds us.
bool ClientMatchScopeActive() {
    // A missing client or scope counts as inactive, which makes the pre-start view leave the
    // match.
    auto* client = GameServices::GameClient();
    if (!client) return false;
    auto scope = client->GetMatchScope();
    return scope && scope->IsActive();
}

// ---- pre-start view

Engine::Node& BuildPreStart(Engine::World& world, Engine::Node* parent) {
    Kit::B root = Kit::At(world, PreStartMatchView::kTemplate, parent).Stretch();
    auto& view = root.Add<PreStartMatchView>();
    // A plate in the centre of the table, above the pile: the wait, the countdown and the vote.
    Kit::B panel = root.Child("Panel").Size({860, 400}).Pos({0, 40});
    Panel(panel, {kPanel.r, kPanel.g, kPanel.b, 0.94f}, 32);
    panel->AddComponent<LocalizedLayout>();
    KeyLabel(panel.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -28}).Size({-60, 64}), "Games/Zorva/Online",
             "WaitingForPlayers", {.size = 46, .color = kText, .bold = true, .autoSize = true, .minSize = 28, .maxSize = 46});
    KeyLabel(panel.Child("Caption").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -98}).Size({-60, 44}), "Games/Zorva/Online",
             "MatchStartsIn", {.size = 30, .color = kMuted});
    // The count and its word side by side; the row mirrors in Arabic.
    Kit::B count = panel.Child("Count").Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -146}).Size({600, 84});
    // Kept by the view because OnStart reverses the row for right-to-left languages.
    view.countRow = Kit::Row(count, {.spacing = 16, .alignment = Engine::TextAnchor::MiddleCenter, .controlWidth = true, .controlHeight = true});
    Kit::B value = count.Child("Value");
    // The text is a placeholder; the first Step writes the real count.
    view.secondsValueLabel = Kit::Label(value, "30", {.size = 72, .color = kGold, .bold = true, .wrap = false});
    Kit::Prefer(value, {120, 84});
    Kit::B word = count.Child("Word");
    // Starts with the plural term. The view holds no form yet, so its first UpdateSecondsLabel
    // sets the right one.
    view.secondsLabel = KeyLabel(word, "TimeFormat", "Seconds_Lower", {.size = 40, .color = kText, .wrap = false});
    Kit::Prefer(word, {200, 84});
    // The bar of the time left.
    Kit::B bar = panel.Child("TimeSlider").Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -246}).Size({700, 18});
    Kit::Image(bar, {.color = {0, 0, 0, 0.35f}, .raycastTarget = false}).cornerRadius = 9;
    bar->AddComponent<LocalizedLayout>();
    Kit::B fill = bar.Child("Fill").Stretch();
    Engine::Image& fillImage = Kit::Image(fill, {.color = kGold, .raycastTarget = false});
    fillImage.cornerRadius = 9;
    // The fill is stretched over the bar, so Step can size it by moving its anchors alone,
    // whatever the bar's width.
    view.timeSliderFill = fillImage;
    Kit::B buttons = panel.Child("Buttons").Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 30}).Size({360, 88});
    view.startNowButton = PillButton(buttons, "StartNow", {360, 88}, "Games/Zorva/Online", "StartNow", true);
    return root;
}

// ---- time-out popup

Engine::Node& BuildTimeOut(Engine::World& world, Engine::Node* parent) {
    Kit::B root = Kit::At(world, TimeOutPopup::kTemplate, parent).Stretch();
    auto& popup = root.Add<TimeOutPopup>();
    Kit::B panel = root.Child("Panel").Size({900, 560});
    Panel(panel);
    panel->AddComponent<LocalizedLayout>();
    KeyLabel(panel.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -36}).Size({-80, 70}), "Games/Zorva/Online",
             "TimedOutTitle", {.size = 52, .color = kText, .bold = true, .autoSize = true, .minSize = 30, .maxSize = 52});
    KeyLabel(panel.Child("Message").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -118}).Size({-120, 100}), "Games/Zorva/Online",
             "TimedOutMessage", {.size = 32, .color = kMuted});
    // The count to the kick in a gold ring.
    Kit::B ring = panel.Child("Kick").Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Pos({0, -36}).Size({150, 150});
    Engine::Image& disc = Kit::Image(ring, {.color = {0, 0, 0, 0.3f}, .raycastTarget = false});
    // Half of 150, which makes the square plate a full circle.
    disc.cornerRadius = 75;
    disc.outlineWidth = 5;
    disc.outlineColor = kGold;
    Kit::B number = ring.Child("Number").Stretch();
    auto& label = Kit::Label(number, "30", {.size = 70, .color = kGold, .bold = true, .wrap = false});
    auto& animator = number.Add<TextNumberAnimator>();
    animator.textField = label;
    // The popup keeps only the animator, which writes into the label assigned above; Initialize
    // starts the count through it.
    popup.kickTimerLabel = animator;
    Kit::B buttons = panel.Child("Buttons").Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 36}).Size({380, 92});
    popup.returnButton = PillButton(buttons, "Return", {380, 92}, "Games/Zorva/Online", "Return", true);
    return root;
}

// ---- mission notice

Engine::Node& BuildMissionNotice(Engine::World& world, Engine::Node* parent) {
    Kit::B root = Kit::At(world, MissionCompletedNotificationPopup::kTemplate, parent).Stretch();
    auto& popup = root.Add<MissionCompletedNotificationPopup>();
    // The fade is switched off because OnCreate gives this popup a slide as its transition.
    popup.fadeStyle = PopupFadeStyle::None;
    // A banner along the top edge, under the score header's row.
    Kit::B panel = root.Child("Panel").Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -24}).Size({980, 150});
    Panel(panel, kPanel, 28);
    panel->AddComponent<LocalizedLayout>();
    Kit::B badge = panel.Child("Badge").Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Pos({24, 0}).Size({100, 100});
    Engine::Image& medal = Kit::Image(badge, {.color = kSuccess, .raycastTarget = false});
    medal.cornerRadius = 50;
    Kit::Label(badge.Child("Check").Stretch(), "\u2713", {.size = 64, .color = kText, .bold = true});
    // The width is relative to the panel: 980 - 420 = 560, so the text runs from 148 to 708 and
    // ends just before the reward plate, which begins at 980 - 28 - 240 = 712. Changing the panel
    // or the plate means changing these numbers too.
    KeyLabel(panel.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Pos({148, -18}).Size({-420, 48}), "Games/Zorva/Online",
             "MissionCompleted", {.size = 32, .color = kGold, .align = Engine::HorizontalAlignment::Left, .bold = true});
    popup.descriptionLabel = Kit::Label(panel.Child("Description").Anchors({0, 0}, {1, 0}).Pivot({0, 0}).Pos({148, 20}).Size({-420, 64}),
                                        "", {.size = 30, .color = kText, .align = Engine::HorizontalAlignment::Left, .autoSize = true,
                                             .minSize = 20, .maxSize = 30});
    Kit::B reward = panel.Child("Reward").Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Pos({-28, 0}).Size({240, 80});
    Kit::Image(reward, {.color = {0, 0, 0, 0.3f}, .raycastTarget = false}).cornerRadius = 40;
    popup.rewardLabel = Kit::Label(reward.Child("Text").Stretch(12, 0, 12, 0), "", {.size = 34, .color = kText, .bold = true,
                                                                                       .wrap = false});
    return root;
}

}  // namespace

// ---- PreStartMatchView

void PreStartMatchView::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildPreStart); }

bool PreStartMatchView::IsPlural(LanguageName language, int seconds) {
    // Arabic takes the plural noun only from 3 to 10, so 30 uses the singular term there.
    // Elsewhere 0 and 1 take the singular term and 2 or more the plural.
    return language == LanguageName::Arabic ? seconds >= 3 && seconds <= 10 : seconds > 1;
}

void PreStartMatchView::OnCreate() {
    View::OnCreate();
    Engine::NodeHandle self = node().Handle();
    if (startNowButton)
        click_ = startNowButton->onClick.Subscribe([self] {
            if (Engine::Node* n = self.Get())
                if (auto* v = n->GetComponent<PreStartMatchView>()) v->OnStartNow();
        });
}

void PreStartMatchView::OnStart() {
    View::OnStart();
    secondsLeft = kCountdownSeconds;
    if (countRow) {
        // The number and its word swap sides for right-to-left reading; the row is then marked
        // dirty so that it is laid out again.
        countRow->reverseArrangement = Language::IsRight2Left();
        countRow->SetDirty();
    }
    // Shows the full time at once instead of waiting for the first update of the tween below.
    Step(kCountdownSeconds);
    Engine::NodeHandle self = node().Handle();
    // Runs from the full time to 0 in as many seconds, so with linear easing the value is the time
    // left. Reaching 0 triggers nothing by itself: the view closes when the match starts or when
    // its scope is no longer active.
    countdown_ = world().tweens().VirtualFloat(kCountdownSeconds, 0, kCountdownSeconds, [self](float value) {
        if (Engine::Node* n = self.Get())
            if (auto* v = n->GetComponent<PreStartMatchView>()) v->Step(value);
    });
    countdown_.SetEase(Engine::Ease::Linear).SetTarget(node());
}

void PreStartMatchView::Step(float value) {
    secondsLeft = value;
    // Truncated, so 29.9 already shows 29 and the whole last second shows 0.
    const int whole = static_cast<int>(std::trunc(value));
    UpdateSecondsLabel(whole);
    // The scope the view was given, else the running client's.
    const auto* scope = dynamic_cast<const NetworkScopes::IBaseScope*>(match_);
    // A check installed in isMatchActive overrides both scopes, and it is asked at every step, so
    // a match that ends during the wait is noticed within a frame.
    const bool active = isMatchActive ? isMatchActive() : scope ? scope->IsActive() : ClientMatchScopeActive();
    if (!exited_ && !active) {
        OnExitMatch();
        // The exit callback may destroy this view together with the table, and then no label may
        // be touched any more.
        if (IsDestroyed()) return;
    }
    if (secondsValueLabel) secondsValueLabel->SetText(std::to_string(whole));
    sliderValue_ = value / kCountdownSeconds;
    // The bar empties toward the start of the reading direction.
    if (timeSliderFill) {
        // With 40% of the time left the fill covers 0 to 0.4 of the bar, or 0.6 to 1 when reading
        // from right to left.
        const bool rtl = Language::IsRight2Left();
        timeSliderFill->rectTransform().SetAnchorMin({rtl ? 1 - sliderValue_ : 0, 0});
        timeSliderFill->rectTransform().SetAnchorMax({rtl ? 1 : sliderValue_, 1});
    }
}

void PreStartMatchView::UpdateSecondsLabel(int seconds) {
    const bool plural = IsPlural(Language::Current(), seconds);
    // No form is stored before the first call, so that one always goes through. After it the label
    // is touched only when the form changes, not at every step of the countdown.
    if (currentSecondsPlural && *currentSecondsPlural == plural) return;
    currentSecondsPlural = plural;
    if (!secondsLabel) return;
    // A label that carries its own term is switched to the other term; a plain label gets the text
    // as translated at this moment.
    if (auto* localized = secondsLabel->node().GetComponent<LocalizeLabel>())
        localized->SetTranslationTerm("TimeFormat", plural ? "Seconds_Lower" : "Second_Lower");
    else secondsLabel->SetText(Term("TimeFormat", plural ? "Seconds_Lower" : "Second_Lower").Translate());
}

void PreStartMatchView::OnStartNow() {
    // Runs on every call, ahead of the guard below; only the vote to the server is limited to one.
    if (onLocalPlayerReady) onLocalPlayerReady();
    if (startNowButton) startNowButton->SetInteractable(false);
    // Once per view: the button is inert afterwards, a second call sends nothing more.
    if (voted_) return;
    voted_ = true;
    // The match given to HideOnMatchStart comes first. Without one, the running client's scope is
    // used, provided it is a client match.
    if (match_) match_->SendToServer().VoteStartMatch();
    else if (auto* client = GameServices::GameClient())
        if (auto scope = client->GetMatchScope())
            if (auto* m = dynamic_cast<Multiplayer::Client::IClientMatch*>(scope.get())) m->SendToServer().VoteStartMatch();
}

void PreStartMatchView::OnExitMatch() {
    // The countdown steps every frame while the scope is gone: the table is left exactly once.
    if (exited_) return;
    // Set before the callback runs, so a call that comes back here from inside it returns at once.
    exited_ = true;
    if (countdown_.IsActive()) countdown_.Kill();
    if (onMatchExited) onMatchExited();
    // The callback may already have destroyed or hidden the view, and a view on its way out must
    // not be hidden a second time.
    if (!IsDestroyed() && state != ViewState::Hidden && state != ViewState::TransitioningOut) Hide();
}

void PreStartMatchView::HideOnMatchStart(Multiplayer::Client::IClientMatch& matchScope) {
    // Kept as a plain pointer without ownership. Step and OnStartNow read it, so the match has to
    // outlive this view's use of it.
    match_ = &matchScope;
    Engine::NodeHandle self = node().Handle();
    // The start can arrive while the view is already leaving after an exit, so the state is
    // checked before hiding.
    matchStarted_ = matchScope.OnMatchDidStartEvent().Subscribe([self] {
        if (Engine::Node* n = self.Get())
            if (auto* v = n->GetComponent<PreStartMatchView>(); v && v->state != ViewState::Hidden && v->state != ViewState::TransitioningOut)
                v->Hide();
    });
}

void PreStartMatchView::OnDisable() {
    // A disabled view must not go on checking the match and possibly leave it. OnStart is the only
    // place that starts the countdown.
    if (countdown_.IsActive()) countdown_.Kill();
    View::OnDisable();
}

void PreStartMatchView::OnTeardown() {
    if (countdown_.IsActive()) countdown_.Kill();
    matchStarted_.Unsubscribe();
    click_.Unsubscribe();
    View::OnTeardown();
}

// ---- TimeOutPopup

void TimeOutPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildTimeOut); }

void TimeOutPopup::OnCreate() {
    Popup::OnCreate();
    Engine::NodeHandle self = node().Handle();
    if (returnButton)
        click_ = returnButton->onClick.Subscribe([self] {
            if (Engine::Node* n = self.Get())
                if (auto* p = n->GetComponent<TimeOutPopup>()) p->OnReturn();
        });
}

void TimeOutPopup::Initialize(float timeUntilKick, std::function<void()> returnFromTimeoutAction, std::function<void()> timeExpired) {
    returnFromTimeoutAction_ = std::move(returnFromTimeoutAction);
    // A repeated call replaces the running count, so the earlier expiry action cannot fire beside
    // the new one.
    if (count_.IsActive()) count_.Kill();
    // A kick time that has already passed becomes a count of zero length instead of a negative
    // one.
    const float seconds = std::max(0.f, timeUntilKick);
    if (!kickTimerLabel) {
        // Without a label the kick still comes on time.
        count_ = world().tweens().VirtualFloat(0, 1, seconds, [](float) {});
    } else {
        // The number starts at the whole seconds while the duration keeps the fraction: 12.7 is
        // shown from 12, but the count still lasts 12.7 s, so the expiry is not early.
        count_ = kickTimerLabel->Animate(static_cast<int>(std::trunc(seconds)), 0, false, seconds, true);
    }
    count_.SetTarget(node());
    // Attached after the branch, so the expiry action works the same with and without a label.
    count_.OnComplete([expired = std::move(timeExpired)] {
        if (expired) expired();
    });
}

void TimeOutPopup::OnReturn() {
    // The action may tear the popup down along with the table, hence the check before hiding.
    if (returnFromTimeoutAction_) returnFromTimeoutAction_();
    if (!IsDestroyed()) HideIfVisible();
}

void TimeOutPopup::ViewWillHide() {
    // Hiding ends the count: the kick can no longer fire.
    if (count_.IsActive()) count_.Kill();
    Popup::ViewWillHide();
}

void TimeOutPopup::OnTeardown() {
    // Teardown can come without a hide before it, and the expiry action must not run after the
    // popup is gone.
    if (count_.IsActive()) count_.Kill();
    click_.Unsubscribe();
    Popup::OnTeardown();
}

// ---- ReportPlayersPopup

ReportPlayersPopup& ReportPlayersPopup::Build(Kit::B parent) {
    Kit::B root = parent.Child("ReportPlayers").Stretch();
    auto& popup = root.Add<ReportPlayersPopup>();
    KeyLabel(root.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -10}).Size({-60, 56}), "Misc", "ReportPlayersTitle",
             {.size = 38, .color = kText, .bold = true});
    // The number of rows limits the form: Initialize gives one to each other seat and passes over
    // seats beyond the third.
    for (int i = 0; i < 3; ++i) {
        // Rows are 92 high and 104 apart, which leaves gaps of 12: their tops lie at -84, -188 and
        // -292.
        Kit::B row = root.Child("Row" + std::to_string(i)).Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1})
                         .Pos({0, -84 - 104.f * static_cast<float>(i)}).Size({1040, 92});
        Kit::Image(row, {.color = kCell, .raycastTarget = false}).cornerRadius = 20;
        row->AddComponent<LocalizedLayout>();
        ReportPlayerRow parts;
        parts.root = row->Handle();
        parts.nameLabel = Kit::Label(row.Child("Name").Anchors({0, 0}, {1, 1}).Pivot({0, 0.5f}).Stretch(30, 0, 330, 0), "",
                                     {.size = 34, .color = kText, .align = Engine::HorizontalAlignment::Left, .wrap = false,
                                      .autoSize = true, .minSize = 20, .maxSize = 34});
        Kit::B button = row.Child("Button").Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Pos({-16, 0}).Size({280, 68});
        Kit::Image(button, {.color = kDanger}).cornerRadius = 34;
        parts.reportButton = button.Add<Engine::Button>();
        parts.reportLabel = KeyLabel(button.Child("Text").Stretch(12, 0, 12, 0), "Games/Zorva/Online", "Report",
                                     {.size = 30, .color = kText, .bold = true, .autoSize = true, .minSize = 18, .maxSize = 30});
        popup.reportPlayers.push_back(parts);
    }
    return popup;
}

void ReportPlayersPopup::OnCreate() {
    Element::OnCreate();
    Engine::NodeHandle self = node().Handle();
    // A click carries only the row's index, and Report looks up who holds that row at that moment.
    // Initialize can therefore hand the rows out again without new subscriptions.
    for (std::size_t i = 0; i < reportPlayers.size(); ++i)
        if (Engine::Button* b = reportPlayers[i].reportButton.Get())
            clicks_ += b->onClick.Subscribe([self, i] {
                if (Engine::Node* n = self.Get())
                    if (auto* p = n->GetComponent<ReportPlayersPopup>()) p->Report(static_cast<int>(i));
            });
    // A sender installed beforehand is kept; this default reports through the web API.
    if (!sendReport)
        sendReport = [](const Game::Zorva::ZorvaPlayer& player, int matchId) {
            auto* api = GameServices::API();
            // A player without a profile has no user id to report, so nothing is sent.
            if (!api || !player.userProfile) return;
            API::Contracts::ReportUserRequest request;
            request.targetUserId = player.userProfile->userId();
            request.matchId = matchId;
            // The task is passed as a parameter, not captured: parameters are stored in the
            // coroutine's frame, while the captures of this temporary lambda would be gone by the
            // time it resumes.
            Core::FireAndForget([](API::Client::ApiTask<API::Contracts::Success> sent) -> Core::Task<void> {
                auto result = co_await sent;
                // A refused report is only logged; the row has been marked as reported by then and
                // stays so.
                if (result.IsError()) kOnlineMatchPopupsLog.Warning("A player report was not accepted: " + (result.Error() ? result.Error()->message() : std::string()));
            }(api->UserReports().ReportUser(request)), "player report");
        };
}

void ReportPlayersPopup::OnTeardown() {
    clicks_.Clear();
    Element::OnTeardown();
}

void ReportPlayersPopup::Initialize(const std::vector<Game::Zorva::ZorvaPlayer*>& players, int localSeat, int matchId,
                                    const std::set<int>& reportedPlayerIndexes) {
    // The list holds pointers, which Report follows on a later click, so the players must stay
    // alive for as long as the form can be used.
    players_ = players;
    matchId_ = matchId;
    const int n = static_cast<int>(players.size());
    // Every row is released and hidden first, so a shorter list leaves no player of an earlier one
    // on display. Report ignores a row whose seat is -1.
    for (auto& row : reportPlayers) {
        row.seatIndex = -1;
        if (Engine::Node* r = row.root.Get()) r->SetActive(false);
    }
    if (n == 0) return;
    for (int s = 0; s < n; ++s) {
        // Counts seats onward from the local one. With four players and local seat 2, seat 3 gets
        // r = 1 and the first row, seat 0 the second and seat 1 the third; seat 2 gets 0 and is
        // left out. The second modulo brings a negative remainder back into range.
        const int r = ((s + n - localSeat) % n + n) % n;
        if (r == 0 || r - 1 >= static_cast<int>(reportPlayers.size()) || !players[static_cast<std::size_t>(s)]) continue;
        ReportPlayerRow& row = reportPlayers[static_cast<std::size_t>(r - 1)];
        const Game::Zorva::ZorvaPlayer& player = *players[static_cast<std::size_t>(s)];
        row.seatIndex = s;
        // Comes from the caller's set, so a form that is filled again still shows earlier reports.
        row.reported = reportedPlayerIndexes.count(s) > 0;
        if (Engine::Node* root = row.root.Get()) root->SetActive(true);
        if (row.nameLabel) row.nameLabel->SetText(SeatName(player));
        // Computer seats and reported players cannot be reported (again).
        const bool reportable = !row.reported && player.isRemote() && player.userProfile;
        if (row.reportButton) row.reportButton->SetInteractable(reportable);
        if (row.reportLabel) row.reportLabel->SetText((row.reported ? Term("Misc", "Reported") : Term("Games/Zorva/Online", "Report")).Translate());
    }
}

void ReportPlayersPopup::Report(int rowIndex) {
    if (rowIndex < 0 || rowIndex >= static_cast<int>(reportPlayers.size())) return;
    ReportPlayerRow& row = reportPlayers[static_cast<std::size_t>(rowIndex)];
    // Repeats the conditions that set the button's state, so a call that does not come through an
    // enabled button is held to the same rules.
    if (row.reported || row.seatIndex < 0 || row.seatIndex >= static_cast<int>(players_.size())) return;
    const Game::Zorva::ZorvaPlayer* player = players_[static_cast<std::size_t>(row.seatIndex)];
    if (!player || !player->isRemote() || !player->userProfile) return;
    // Set before sending, so a further call for this row stops at the check above while the
    // request is still under way.
    row.reported = true;
    if (sendReport) sendReport(*player, matchId_);
    if (row.reportButton) row.reportButton->SetInteractable(false);
    if (row.reportLabel) row.reportLabel->SetText(Term("Misc", "Reported").Translate());
    // Passes the seat, not the row: the same numbering that Initialize expects in
    // reportedPlayerIndexes, so the listener can collect these values and hand them back.
    if (onPlayerReported) onPlayerReported(row.seatIndex);
}

// ---- MissionCompletedNotificationPopup

void MissionCompletedNotificationPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildMissionNotice); }

void MissionCompletedNotificationPopup::OnCreate() {
    Popup::OnCreate();
    // Enters from the edge where the panel is anchored.
    viewTransition = std::make_shared<SlideTransition>(SlideDirection::Top, 0.4f, Engine::Ease::InOutExpo);
}

void MissionCompletedNotificationPopup::Initialize(const API::Contracts::UserMission& userMission) {
    if (descriptionLabel)
        descriptionLabel->SetText(LanguageExtensions::GetTranslationText(userMission.missionSetItem.mission.description));
    if (rewardLabel) rewardLabel->SetText(TextUtility::MakeCurrencyText(userMission.missionSetItem.reward));
    Engine::NodeHandle self = node().Handle();
    // The banner has no button and closes itself. The delay runs from this call, so it includes
    // the time of the slide in. HideIfVisible covers the case that something else has hidden the
    // banner before.
    world().tweens().DelayedCall(disableTimerDelay, [self] {
        if (Engine::Node* n = self.Get())
            if (auto* p = n->GetComponent<MissionCompletedNotificationPopup>()) p->HideIfVisible();
    }).SetTarget(node());
}

}  // namespace Velmo::Frontend
