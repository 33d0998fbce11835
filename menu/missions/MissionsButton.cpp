/*
 * Keeps the missions button in step with the missions client and moves the player between offered
 * sets and an active set. The button stays disabled until the first load ends; after that a click
 * closes the open popup or opens the one for the current stage. The popups report back through
 * callbacks that close the popup and ask the client for the next stage. activePopup tells whether
 * a click opens or closes, so it has to be cleared whenever the popup goes away. Coroutines that
 * use the button after a wait hold a Ref to it and check it first, as it may be gone by then.
 */
#include "menu/missions/MissionsButton.h"

#include "api/QzCoreAPI.h"
#include "api/client/NetworkTime.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "menu/main/MenuHooks.h"
#include "ui/text/Language.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using API::Client::NetworkTime;

namespace {
// Null when there is no API. Callers ask again after a wait instead of keeping the old pointer.
API::Client::UserMissionsAPI* Missions() {
    auto* api = GameServices::API();
    return api ? &api->UserMissions() : nullptr;
}
// A configured template wins; the fallback name is used when none is set.
template <class T>
Template<T> MainMenuTemplate(const TemplateRef& configured, const char* fallback) {
    return Template<T>(configured.IsSet() ? configured : TemplateRef(fallback));
}
}  // namespace

void MissionsButton::OnCreate() {
    Element::OnCreate();
    if (Engine::Button* b = button.Get()) {
        subscriptions_ += b->onClick.Subscribe([this] { OnToggleMissionsOrSets(); });
        b->SetInteractable(false);
    }
    if (MenuHooks::IsOfflineMode() || !GameServices::API()) {
        if (TimeLabelIndicator* t = timerLabel.Get()) t->node().SetActive(false);
    } else {
        Core::FireAndForget(LoadActiveSetOrGeneratedSets(), "MissionsButton.Load");
    }
    // The expired text has to be set again when the language changes. A running countdown is left
    // alone, because the call returns early unless _isExpired is set.
    subscriptions_ += Language::OnLanguageChanged().Subscribe([this] { UpdateTimeLabelIfExpired(); });
}

void MissionsButton::OnTeardown() {
    subscriptions_.Clear();
    popupHiding_ = {};
    Element::OnTeardown();
}

void MissionsButton::UpdateTimeLabelIfExpired() {
    if (!_isExpired) return;
    if (TimeLabelIndicator* t = timerLabel.Get())
        if (Engine::TextLabel* l = t->timeLabel.Get()) LanguageExtensions::SetTranslationTerm(*l, Localizations::TimeFormat::Expired());
}

Core::Task<void> MissionsButton::LoadActiveSetOrGeneratedSets() {
    auto* missions = Missions();
    if (!missions) co_return;
    Engine::Ref<MissionsButton> self(this);
    auto loading = missions->LoadActiveMissionsOrGeneratedSets();
    co_await loading;
    if (!self || !(missions = Missions())) co_return;
    self->SetActiveMissionsImage(missions->HasGeneratedMissionSets());
    self->SetActiveTimerLabel(missions->HasActiveMissions());
    if (Engine::Button* b = self->button.Get()) b->SetInteractable(true);
}

// The target graphic moves with the visible plate; otherwise the button would go on reacting
// through a hidden image.
void MissionsButton::SetActiveMissionsImage(bool active) {
    if (Engine::Image* a = activeImage.Get()) a->node().SetActive(active);
    if (Engine::Image* i = inactiveImage.Get()) i->node().SetActive(!active);
    if (Engine::Button* b = button.Get()) {
        Engine::Image* shown = active ? activeImage.Get() : inactiveImage.Get();
        if (shown) b->targetGraphic = Engine::Ref<Engine::Graphic>(shown);
    }
}

// `active` is just a request: without an active set in the client the timer is hidden anyway.
// Expiry is judged by NetworkTime, not by the device's clock.
void MissionsButton::SetActiveTimerLabel(bool active) {
    TimeLabelIndicator* timer = timerLabel.Get();
    auto* missions = Missions();
    if (active && missions && missions->HasActiveMissions()) {
        const auto& expiresAt = missions->ActiveMissions()->expiresAt;
        _isExpired = NetworkTime::IsPastDate(expiresAt);
        if (timer) {
            if (_isExpired) {
                // The countdown is stopped first so that it can't write over the expired text.
                timer->StopCountdown();
                UpdateTimeLabelIfExpired();
            } else {
                timer->SetCountdown(expiresAt);
            }
        }
    } else {
        active = false;
    }
    if (timer) timer->node().SetActive(active);
}

void MissionsButton::HideOpenPopup() {
    // Drops the subscription before hiding, so the handler that clears activePopup does not run in
    // the middle of this call.
    popupHiding_ = {};
    if (Popup* p = activePopup.Get()) p->Hide(true);
    activePopup = {};
}

void MissionsButton::OnToggleMissionsOrSets() {
    if (Popup* open = activePopup.Get()) {
        if (open->isTransitioning()) return;
        HideOpenPopup();
        return;
    }
    auto* missions = Missions();
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    if (!missions || !scene) return;
    Popup* shown = nullptr;
    // Offered sets come first: if the client holds both offers and an active set, the offers are
    // shown.
    if (missions->HasGeneratedMissionSets()) {
        auto& popup = scene->ShowPopup(
            MainMenuTemplate<MissionSetsPopup>(GameAssets::Templates.MainMenu.MissionSetsPopup, MissionSetsPopup::kTemplate));
        Engine::Ref<MissionsButton> self(this);
        popup.Initialize(*missions->GeneratedMissionSets(), [self] {
            if (self) Core::FireAndForget(self->OnSelectGeneratedSet(), "MissionsButton.OnSelectGeneratedSet");
        });
        shown = &popup;
        SetActiveMissionsImage(true);
        SetActiveTimerLabel(false);
    } else if (missions->HasActiveMissions()) {
        auto& popup = scene->ShowPopup(
            MainMenuTemplate<ActiveMissionSetPopup>(GameAssets::Templates.MainMenu.MissionsPopup, ActiveMissionSetPopup::kTemplate));
        Engine::Ref<MissionsButton> self(this);
        popup.Initialize(
            *missions->EditActiveMissions(),
            [self] {
                if (self) Core::FireAndForget(self->OnClaimedSetRewards(), "MissionsButton.OnClaimedSetRewards");
            },
            [self] {
                if (self) Core::FireAndForget(self->OnExpireAndChooseNewMissions(), "MissionsButton.OnExpire");
            });
        shown = &popup;
        SetActiveMissionsImage(false);
        SetActiveTimerLabel(true);
    }
    if (!shown) return;
    activePopup = Engine::Ref<Popup>(shown);
    // Catches a popup that closes by other means, such as its own close button. Without this the
    // next click would try to hide a popup that is already gone.
    popupHiding_ = shown->OnWillHide.Subscribe([this](BaseView&) {
        activePopup = {};
        popupHiding_ = {};
    });
}

Core::Task<void> MissionsButton::OnSelectGeneratedSet() {
    // Has to come before the toggle at the end, which would otherwise close the open popup instead
    // of showing the newly picked set.
    HideOpenPopup();
    if (auto* analytics = GameServices::Analytics()) analytics->SendMissionSetPicked();
    auto* missions = Missions();
    if (!missions) co_return;
    Engine::Ref<MissionsButton> self(this);
    auto loading = missions->GetActiveMissionSet();
    co_await loading;
    if (self) self->OnToggleMissionsOrSets();
}

// Fetches new offers but, unlike the other two callbacks, opens nothing; the player sees them on
// the next click.
Core::Task<void> MissionsButton::OnClaimedSetRewards() {
    HideOpenPopup();
    SetActiveTimerLabel(false);
    auto* missions = Missions();
    if (!missions) co_return;
    auto loading = missions->GetGeneratedMissionSets();
    co_await loading;
}

// The order matters: the set is expired on the client, the held data is reset, the stage is loaded
// again, and then the toggle opens the popup that fits it.
Core::Task<void> MissionsButton::OnExpireAndChooseNewMissions() {
    HideOpenPopup();
    auto* missions = Missions();
    if (!missions) co_return;
    Engine::Ref<MissionsButton> self(this);
    auto expiring = missions->ExpireActiveMissionSet();
    co_await expiring;
    if (!self || !(missions = Missions())) co_return;
    missions->ResetUserData();
    auto loading = self->LoadActiveSetOrGeneratedSets();
    co_await loading;
    if (self) self->OnToggleMissionsOrSets();
}

}  // namespace Velmo::Frontend
