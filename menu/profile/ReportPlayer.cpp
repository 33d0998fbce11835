/*
 * Carries a report from a table row to the back end and its outcome back to the row. Pressing the
 * row's button opens the popup, which takes the user id, the match id and a copy of the cached
 * reasons; a reason button then sends the request and the popup hides. Success raises
 * OnPlayerReported, through which the row marks itself. Row and popup both need Initialize before
 * a press can lead to a report.
 */
#include "menu/profile/ReportPlayer.h"

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "engine/World.h"
#include "menu/main/MenuStyle.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewTransition.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

// ---- reason popup

void ReportPlayerButtonsPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    const auto buttons = Buttons();
    // Button index 0 calls Report(1), which reads reasons[0]; k is captured by value because the
    // loop variable is gone when the click comes.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]) buttons[i]->AddListener([this, k = static_cast<int>(i) + 1] { Core::FireAndForget(Report(k), "player report"); });
}

void ReportPlayerButtonsPopup::Initialize(std::int32_t userId, std::int32_t matchId, Engine::Node* anchor) {
    // The position is copied in world space, as the anchor may have another parent; the drop is
    // then taken in local units, so a local y of 340 becomes 140.
    if (Engine::Node* group = root.Get(); group && anchor) {
        group->rect().SetPosition(anchor->rect().position());
        auto local = group->rect().localPosition();
        local.y -= kBelowAnchor;
        group->rect().SetLocalPosition(local);
    }
    request = {};
    request.targetUserId = userId;
    request.matchId = matchId;
    auto* api = GameServices::API();
    const auto& cached = api ? api->Reports().ReportReasons().value() : std::nullopt;
    // A copy, so a pressed button's index still matches its label if the cached list changes
    // meanwhile.
    reasons = cached ? *cached : std::vector<API::Contracts::ReportReason>{};
    // Only as many buttons as the back end lists reasons; none listed leaves nothing to send.
    const auto buttons = Buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool listed = i < reasons.size();
        if (buttons[i]) buttons[i]->node().SetActive(listed);
        if (i < reportButtonText.size() && reportButtonText[i]) {
            if (listed) LanguageExtensions::SetTranslation(*reportButtonText[i], reasons[i].reason);
            else reportButtonText[i]->SetText("");
        }
    }
}

Core::Task<void> ReportPlayerButtonsPopup::Report(int k) {
    // Refuses a press while a request is running and a k with no reason behind it: with two
    // reasons listed, k = 3 stops here.
    if (sending_ || k < 1 || static_cast<std::size_t>(k) > reasons.size()) co_return;
    auto* api = GameServices::API();
    if (!api) co_return;
    sending_ = true;
    for (Engine::Button* b : Buttons())
        if (b) b->SetInteractable(false);
    request.reportReasonId = reasons[static_cast<std::size_t>(k - 1)].id;
    // The popup can be destroyed during the await, so self is tested before members are touched
    // again.
    Engine::Ref<ReportPlayerButtonsPopup> self(this);
    auto result = co_await api->UserReports().ReportUser(request, CancellationToken());
    if (!self) co_return;
    sending_ = false;
    if (!result.IsSuccess()) {
        if (SceneState* host = AppState::scene()) LocalizationExtensions::ShowError(*host, *result.Error());
    } else {
        OnPlayerReported.Raise();
    }
    // Tested again, since a listener of OnPlayerReported may have destroyed the popup.
    if (self) self->Hide();
}

// ---- table player row

void ReportPlayerPanel::OnCreate() {
    Element::OnCreate();
    if (reportPlayerButton) reportPlayerButton->AddListener([this] { OnReportPressed(); });
}

void ReportPlayerPanel::OnTeardown() {
    if (reportPlayerButton) {
        reportPlayerButton->RemoveAllListeners();
        reportPlayerButton->listeners.clear();
    }
    Element::OnTeardown();
}

bool ReportPlayerPanel::IsReported() const {
    const Engine::Node* mark = reportedImage.Get();
    return mark && mark->activeSelf();
}

void ReportPlayerPanel::MarkReported() {
    if (Engine::Node* mark = reportedImage.Get()) mark->SetActive(true);
    if (reportPlayerButton) reportPlayerButton->SetInteractable(false);
}

void ReportPlayerPanel::Initialize(const Game::Common::Player& player, std::int32_t matchId, bool isReported) {
    // Only the address is kept: the player must outlive the row's use of it in OnReportPressed.
    player_ = &player;
    matchId_ = matchId;
    if (playerNameText) playerNameText->SetText(TextUtility::EscapeRichText(player.name));
    if (avatar) avatar->SetAvatar(MenuStyle::AvatarOf(player.avatarID));
    if (Engine::Node* mark = reportedImage.Get()) mark->SetActive(false);
    // An AI player can't be reported, and its mark stays off even when isReported is true.
    if (player.isAI()) {
        if (reportPlayerButton) reportPlayerButton->SetInteractable(false);
    } else if (isReported) {
        MarkReported();
    }
}

void ReportPlayerPanel::OnReportPressed() {
    if (!player_ || player_->isAI() || !player_->userProfile) return;
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    const TemplateRef& tmpl = GameAssets::Templates.Game.ReportPlayerButtonsPopup;
    if (!scene || !tmpl || !scene->world().HasTemplate(tmpl.name())) return;
    auto& popup = scene->ShowPopup(Template<ReportPlayerButtonsPopup>(tmpl));
    popup.Initialize(player_->userProfile->userId(), matchId_, playerNameText ? &playerNameText->node() : &node());
    Engine::Ref<ReportPlayerPanel> self(this);
    // The report may finish after the row is gone, so the listener holds a Ref and tests it.
    popup.OnPlayerReported.Subscribe([self] {
        if (self) self->MarkReported();
    }).Release();
}

}  // namespace Velmo::Frontend
