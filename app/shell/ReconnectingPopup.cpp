/*
 * Builds the popup in code and runs two coroutines for it: one awaits the client's reconnect
 * attempts in a loop, the other waits out a countdown and then reveals the offline button. Both
 * are static and hold a node handle and a shared flag instead of the popup, so they look it up
 * again after a wait and stop once it is gone. A connection event or a click on the button leads
 * to Hide. Teardown drops the subscriptions, clears the flags and cancels whatever is still
 * waiting.
 */
#include "app/shell/ReconnectingPopup.h"

#include "app/shell/ShellStyle.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "media/Sprites.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

namespace {

using namespace ShellStyle;
using L = Localizations;

// The flag is tested before the handle because teardown clears it: a popup already torn down is
// refused even if its node can still be found.
ReconnectingPopup* Resolve(const Engine::NodeHandle& self, const std::shared_ptr<bool>& alive) {
    if (!*alive) return nullptr;
    Engine::Node* n = self.Get();
    return n ? n->GetComponent<ReconnectingPopup>() : nullptr;
}

Engine::Node& BuildReconnectingPopup(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode(ReconnectingPopup::kTemplate, parent);
    root.rect().StretchToParent();
    auto& popup = root.AddComponent<ReconnectingPopup>();

    Engine::Node& panel = world.CreateNode("Panel", &root);
    panel.rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panel.rect().SetSizeDelta({900, 520});
    panel.AddComponent<Engine::Image>().SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(900, 520, 36, kPanel)));

    Engine::Node& title = world.CreateNode("Title", &panel);
    title.rect().SetAnchors({0, 1}, {1, 1});
    title.rect().SetPivot({0.5f, 1});
    title.rect().SetAnchoredPosition({0, -40});
    // The anchors span the panel's width, so the x size is relative to it: 900 - 80 gives a title
    // 820 wide.
    title.rect().SetSizeDelta({-80, 80});
    auto& titleLabel = AddLabel(title, 48, kGold, true);
    LanguageExtensions::SetTranslationTerm(titleLabel, L::Misc::ConnectingToGameServerHeaderLabel());
    popup.titleLabel = Engine::Ref<Engine::TextLabel>(&titleLabel);

    Engine::Node& spin = world.CreateNode("Spinner", &panel);
    spin.rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    spin.rect().SetAnchoredPosition({0, 20});
    spin.rect().SetSizeDelta({110, 110});
    auto& track = spin.AddComponent<Engine::Image>();
    track.SetSprite(Media::MakeSprite(Media::Shapes::Ring(110, 10, {kText.r, kText.g, kText.b, 0.15f})));
    track.raycastTarget = false;
    Engine::Node& arc = world.CreateNode("Arc", &spin);
    arc.rect().StretchToParent();
    auto& arcImage = arc.AddComponent<Engine::Image>();
    arcImage.SetSprite(Media::MakeSprite(Media::Shapes::Ring(110, 10, kGold)));
    arcImage.type = Engine::ImageType::Filled;
    arcImage.fillMethod = Engine::FillMethod::Radial360;
    arcImage.fillOrigin = 2;
    // A quarter of the ring, 90 degrees, is drawn in gold over the faint full track. The arc is a
    // child of the spinner node, so turning that node turns both.
    arcImage.SetFillAmount(0.25f);
    arcImage.raycastTarget = false;
    popup.loadingAnimationTransform = spin.Handle();

    TextButton& offline = BuildTextButton(world, &panel, "PlayOffline", {420, 96}, true, 36);
    offline.node().rect().SetAnchors({0.5f, 0}, {0.5f, 0});
    offline.node().rect().SetPivot({0.5f, 0});
    offline.node().rect().SetAnchoredPosition({0, 44});
    LanguageExtensions::SetTranslationTerm(*offline.TextComponent(), L::Authentication::Labels::PlayOffline());
    offline.node().SetActive(false);
    popup.playOfflineButton = Engine::Ref<TextButton>(&offline);
    return root;
}

}  // namespace

void ReconnectingPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildReconnectingPopup); }

void ReconnectingPopup::OnCreate() {
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    const Engine::NodeHandle self = node().Handle();
    const std::shared_ptr<bool> alive = alive_;
    // Without a client nothing is subscribed and ReconnectLoop ends at its first check; the
    // countdown still runs and offers the offline button.
    if (auto* client = GameServices::GameClient())
        connected_ = client->OnConnected.Subscribe([self, alive] {
            if (auto* popup = Resolve(self, alive)) popup->OnConnected();
        });
    if (playOfflineButton)
        playOffline_ = playOfflineButton->onClick.Subscribe([self, alive] {
            if (auto* popup = Resolve(self, alive)) popup->PlayOffline();
        });
    // Must exist before the countdown starts, which takes its token from here.
    offlineTimerCts_ = std::make_unique<Core::CancellationSource>();
    Core::FireAndForget(ReconnectLoop(self, alive), "ReconnectingPopup.Reconnect");
    Core::FireAndForget(StartPlayOfflineButtonCountdown(self, alive, countdownDuration, offlineTimerCts_->Token()),
                        "StartPlayOfflineButtonCountdown");
    Popup::OnCreate();
}

void ReconnectingPopup::OnStart() {
    if (Engine::Node* spin = loadingAnimationTransform.Get()) {
        spin->rect().SetLocalScale({0, 0, 1});
        Engine::Tweens::Scale(spin->rect(), 1.0f, 0.3).SetId(TweenId());
    }
}

void ReconnectingPopup::OnUpdate() {
    if (Engine::Node* spin = loadingAnimationTransform.Get()) {
        auto angles = spin->rect().localEulerAngles();
        // One full turn per second whatever the frame rate: a frame of 0.02 s turns it by 7.2
        // degrees. Unscaled time keeps it turning while game time is slowed or paused.
        angles.z -= 360.0f * static_cast<float>(world().clock().UnscaledDeltaTime());
        spin->rect().SetLocalEulerAngles(angles);
    }
}

Core::Task<void> ReconnectingPopup::ReconnectLoop(Engine::NodeHandle self, std::shared_ptr<bool> alive) {
    // The popup is looked up anew before each attempt, since it can be torn down while Reconnect
    // is awaited. The client is fetched again per pass for the same reason.
    for (ReconnectingPopup* popup = Resolve(self, alive); popup && popup->tryReconnect_; popup = Resolve(self, alive)) {
        auto* client = GameServices::GameClient();
        if (!client || client->IsDisposed()) co_return;
        try {
            co_await client->Reconnect(kReconnectDelay);
        } catch (const std::exception& e) {
            Core::Log::Error(std::string("Reconnect failed: ") + e.what());
            // An exception ends the loop for good; the popup stays up and the countdown is not
            // affected.
            co_return;
        }
    }
}

Core::Task<void> ReconnectingPopup::StartPlayOfflineButtonCountdown(Engine::NodeHandle self, std::shared_ptr<bool> alive,
                                                                     double seconds, Core::CancellationToken token) {
    // Cancelling the token, on a connection or at teardown, ends the wait with an exception, so
    // the button is never revealed afterwards.
    try {
        co_await Core::Delay(seconds, token, Core::TimeKind::Unscaled);
    } catch (const Core::OperationCanceledException& e) {
        Core::Log::Info(std::string("StartPlayOfflineButtonCountdown task ") + e.what());
        co_return;
    }
    if (auto* popup = Resolve(self, alive)) popup->ShowOfflineButton();
}

void ReconnectingPopup::ShowOfflineButton() {
    if (playOfflineButton) playOfflineButton->node().SetActive(true);
}

void ReconnectingPopup::OnConnected() {
    // Cancelled before hiding, so the offline button cannot appear while the popup goes away.
    if (offlineTimerCts_) offlineTimerCts_->Cancel();
    Hide(true);
}

void ReconnectingPopup::PlayOffline() {
    // Set before Hide, so code that runs on hiding already sees offline mode. The pending
    // reconnect attempt is cancelled in OnTeardown, not here.
    GameServices::SetOfflineMode(true);
    Hide(true);
}

void ReconnectingPopup::OnTeardown() {
    connected_.Unsubscribe();
    playOffline_.Unsubscribe();
    // Both flags are cleared before the cancels below: a coroutine resumed by one of them then
    // finds no popup through Resolve and stops without touching it.
    tryReconnect_ = false;
    *alive_ = false;
    if (offlineTimerCts_) {
        offlineTimerCts_->Cancel();
        offlineTimerCts_.reset();
    }
    // The attempt the loop is waiting for would still start after the popup is gone.
    if (auto* client = GameServices::GameClient()) client->CancelReconnect();
    Popup::OnTeardown();
}

}  // namespace Velmo::Frontend
