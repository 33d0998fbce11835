/*
 * Runs the daily and video reward buttons from countdown to payout and coin burst. A new wallet
 * object reaches UpdateState, which sets the timer, whose onReady callback turns the button on or
 * off. A claim sends the request, puts the returned wallet into the shared UserState and plays the
 * coin effect, where the attractor pulls particles to the wallet's coin image. The daily button
 * claims on click, the video button once the ad it asked for has closed. Derived OnStart methods
 * run the base first, and handlers held in subscriptions_ end in OnTeardown.
 */
#include "menu/rewards/RewardButtons.h"

#include <algorithm>

#include "api/QzCoreAPI.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "menu/store/WalletPanel.h"
#include "ui/audio/Speakers.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using namespace API::Contracts;

// ---- particles

void ParticleAttractorLinear::OnUpdate() {
    Engine::ParticleSystem* system = particleSystem.Get();
    Engine::Node* goal = target.Get();
    if (!system || !goal) return;
    particles_.resize(static_cast<std::size_t>(std::max(0, system->maxParticles)));
    const std::size_t live = system->GetParticles(particles_);
    // With no live particle the attractor switches itself off; ShowRewardEffect switches it on for
    // the next burst.
    if (live == 0) {
        SetEnabled(false);
        return;
    }
    const Engine::Vec3 to = goal->rect().position();
    // A frame closes a share of the remaining distance, so a coin slows as it nears the goal: at
    // speed 5 and 0.02 s the step is 0.1, and a distance of 200 shrinks to 180, then 162.
    // Particles with minLifetime or more left are not pulled, which lets the burst spread first.
    const float step = speed * static_cast<float>(world().clock().DeltaTime());
    for (std::size_t i = 0; i < live; ++i) {
        Engine::Particle& p = particles_[i];
        if (p.remainingLifetime < minLifetime) p.position = p.position + (to - p.position) * step;
    }
    system->SetParticles(std::span<const Engine::Particle>(particles_.data(), live));
}

// One particle per two coins, kept within 40 to 100: an amount of 50 gives 40, 150 gives 75 and
// 500 gives 100.
int CoinRewardEffect::MaxParticlesFor(int amount) { return std::clamp(amount / 2, 40, 100); }

void CoinRewardEffect::ShowRewardEffect(Engine::Node& origin, int amount) {
    if (ParticleAttractorLinear* pull = attractor.Get()) {
        // The coin image is looked up anew for each effect; without one the pull is off and the
        // burst plays unattracted.
        WalletPanel* wallet = world().FindFirst<WalletPanel>();
        Engine::Image* coin = wallet ? wallet->CoinImage() : nullptr;
        if (coin) {
            pull->target = coin->node().Handle();
            pull->SetEnabled(true);
        } else {
            pull->SetEnabled(false);
        }
    }
    PlayEffect(origin, amount);
}

void CoinRewardEffect::PlayEffect(Engine::Node& origin, int amount) {
    Engine::ParticleSystem* system = particleSystem.Get();
    if (!system) return;
    // The node is off while position, cap and burst are set, then on again for Play. The burst
    // count equals the cap, so the whole effect can be emitted at once.
    node().SetActive(false);
    system->node().rect().SetPosition(origin.rect().position());
    system->maxParticles = MaxParticlesFor(amount);
    system->bursts = {Engine::ParticleBurst{0, system->maxParticles}};
    node().SetActive(true);
    system->stopAction = Engine::ParticleStopAction::Disable;
    system->Play();
}

// ---- the shared countdown and claim

void RewardButtonBase::OnStart() {
    Element::OnStart();
    if (TimerIndicator* timer = timerIndicator.Get()) {
        // The callback captures a Ref and a handle instead of this and tests both before use. It
        // is set before the wallet is bound, so it is in place for the first UpdateState.
        Engine::Ref<ButtonEx> target = button;
        Engine::NodeHandle caption = readyCaption;
        timer->onReady = [target, caption](bool ready) {
            if (target) target->SetInteractable(ready);
            if (Engine::Node* c = caption.Get()) c->SetActive(ready);
        };
    }
    if (!GameServices::API()) return;
    Engine::Ref<RewardButtonBase> self(this);
    UserState::Wallet().Bind(*this, API::Client::CachedObject<Wallet>::MakeCallback([self](const Wallet& w) {
                                 if (self) self->UpdateState(w);
                             }),
                             API::Client::BindCallbackOptions::NewObjectOnly);
    // On resume the countdown is set again from the wallet already held.
    subscriptions_ += world().OnApplicationPause.Subscribe([this](bool paused) {
        if (paused || !GameServices::API()) return;
        if (const auto& held = UserState::Wallet().value()) UpdateState(*held);
    });
}

void RewardButtonBase::OnTeardown() {
    subscriptions_.Clear();
    Element::OnTeardown();
}

void RewardButtonBase::UpdateState(const Wallet& wallet) {
    TimerIndicator* timer = timerIndicator.Get();
    if (!timer) return;
    // A wallet without a last claim counts from a default DateTime. The wait is turned from
    // minutes into seconds, so 90 gives 5400.
    const Core::DateTime start = LastClaim(wallet).value_or(Core::DateTime{});
    const Core::TimeSpan wait = Core::TimeSpan::FromSeconds(static_cast<double>(Settings().rewardWaitingMinutes) * 60.0);
    timer->SetReadyAt(start, wait);
}

Core::Task<void> RewardButtonBase::Claim(bool daily) {
    auto* api = GameServices::API();
    if (!api) co_return;
    // Off before the request, so a second click can't start another claim. Here only a failure
    // turns it back on; after success that is left to the timer's onReady.
    if (ButtonEx* b = button.Get()) b->SetInteractable(false);
    if (auto* analytics = GameServices::Analytics()) {
        if (daily) analytics->SendClaimDailyReward();
        else analytics->SendClaimVideoReward();
    }
    // Read before the await, so the effect and the diagnostics use the amount in force when the
    // claim began.
    const int amount = Settings().rewardAmount;
    Engine::Ref<RewardButtonBase> self(this);
    auto claiming = daily ? api->Wallet().ClaimDailyReward() : api->Wallet().ClaimVideoReward();
    auto result = co_await claiming;
    if (!self) co_return;
    if (result.IsError()) {
        if (ButtonEx* b = self->button.Get()) b->SetInteractable(true);
        SceneState* host = AppState::scene();
        if (host && host->currentScene()) {
            if (daily) LocalizationExtensions::ShowDailyRewardError(*host, *result.Error());
            else LocalizationExtensions::ShowVideoRewardError(*host, *result.Error());
        }
        co_return;
    }
    // The API can go away during the await; the wallet state is then left alone.
    if (!GameServices::API()) co_return;
    UserState::Wallet().OverrideValue(result.Value());
    if (CoinRewardEffect* effect = self->coinRewardEffect.Get()) effect->ShowRewardEffect(self->node(), amount);
    if (GameAssets::SFX) Speakers::Play(GameAssets::SFX->coinReward, AudioKind::SFX);
    if (auto* d = GameServices::Diagnostics())
        d->AddEvent("Reward Claimed", std::to_string(amount), std::string(daily ? "Daily Reward Claimed" : "Video Reward Claimed"));
}

namespace {
RewardSettings ConstantsOf(bool daily) {
    auto* api = GameServices::API();
    if (!api) return {};
    const auto& constants = api->Constants().Constants().value();
    if (!constants) return {};
    return daily ? constants->dailyRewardSettings : constants->videoRewardSettings;
}
}  // namespace

// ---- daily

void DailyRewardButton::OnStart() {
    RewardButtonBase::OnStart();
    if (ButtonEx* b = button.Get())
        subscriptions_ += b->onClick.Subscribe([this] { Core::FireAndForget(OnClaimDailyReward(), "DailyRewardButton.Claim"); });
}

RewardSettings DailyRewardButton::Settings() const { return ConstantsOf(true); }

// ---- video

RewardSettings VideoRewardButton::Settings() const { return ConstantsOf(false); }

void VideoRewardButton::OnStart() {
    RewardButtonBase::OnStart();
    if (ButtonEx* b = button.Get()) subscriptions_ += b->onClick.Subscribe([this] { OnShowVideo(); });
    if (auto* ads = GameServices::AdsService()) {
        subscriptions_ += ads->OnAdLoaded.Subscribe([this] { ShowVideoAdSign(); });
        // An ad that is already available is asked for directly instead of waiting for OnAdLoaded;
        // false places the sign without a slide.
        if (ads->IsVideoAdAvailable()) ShowVideoAdSign(false);
    }
}

void VideoRewardButton::SlideTo(float y, Engine::Ease ease) {
    // Slides carry this as their id, so a running one is stopped before a new one moves y
    // elsewhere; x is kept.
    world().tweens().Kill(this);
    Engine::RectTransform& rt = node().rect();
    Engine::Tweens::LocalMove(rt, {rt.localPosition().x, y, 0}, 0.35).SetEase(ease).SetId(this).SetTarget(node(), this);
}

void VideoRewardButton::ShowVideoAdSign(bool animated) {
    if (animated) {
        SlideTo(signPosY_Shown, Engine::Ease::OutBack);
        return;
    }
    world().tweens().Kill(this);
    Engine::RectTransform& rt = node().rect();
    rt.SetLocalPosition({rt.localPosition().x, signPosY_Shown, 0});
}

void VideoRewardButton::HideVideoAdSign() { SlideTo(signPosY_Hidden, Engine::Ease::InBack); }

void VideoRewardButton::OnShowVideo() {
    auto* ads = GameServices::AdsService();
    if (!ads) return;
    // Subscribes on the first press only; a further subscription would run OnVideoAdSeen twice for
    // one closed ad.
    if (!watching_) {
        subscriptions_ += ads->OnAdWasClosed.Subscribe([this] { OnVideoAdSeen(); });
        watching_ = true;
    }
    if (auto* analytics = GameServices::Analytics()) analytics->SendWatchVideoAd();
    awaitingVideo_ = ads->ShowVideoAd();
}

void VideoRewardButton::OnVideoAdSeen() {
    // Only the video this button asked for pays its reward; a video watched elsewhere (the
    // single-player set-up shows one) is not a claim.
    if (!awaitingVideo_) return;
    // Cleared before the claim, so a later close of another ad doesn't pay again for the same
    // press.
    awaitingVideo_ = false;
    auto* ads = GameServices::AdsService();
    if (!ads || !ads->IsVideoAdAvailable()) HideVideoAdSign();
    Core::FireAndForget(ClaimVideoReward(), "VideoRewardButton.ClaimVideoReward");
}

}  // namespace Velmo::Frontend

