#pragma once
// The free-coin buttons of the main menu: the daily reward and the rewarded-video reward, each
// counting down by the server clock from its last claim, claimed at the back end, with a coin sound
// and a burst of coins that fly to the wallet panel's coin icon.
#include <optional>
#include <vector>

#include "api/contracts/Currency.h"
#include "api/contracts/ProfileContracts.h"
#include "engine/Particles.h"
#include "engine/Selectable.h"
#include "ui/views/ButtonEx.h"
#include "ui/views/Element.h"
#include "ui/widgets/Timers.h"

namespace Velmo::Frontend {

class ParticleAttractorLinear : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> particleSystem;
    Engine::NodeHandle target;
    float speed = 8.0f;
    float minLifetime = 0.5f;

protected:
    void OnUpdate() override;

private:
    std::vector<Engine::Particle> particles_;
};

class CoinRewardEffect : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> particleSystem;
    Engine::Ref<ParticleAttractorLinear> attractor;

    void ShowRewardEffect(Engine::Node& origin, int amount);
    void PlayEffect(Engine::Node& origin, int amount);
    // The particle budget of a reward: amount / 2 within 40 to 100.
    static int MaxParticlesFor(int amount);
};

// What the two buttons share: the countdown from the wallet's last claim and the claim itself.
class RewardButtonBase : public Element {
public:
    Engine::Ref<ButtonEx> button;
    Engine::Ref<TimerIndicator> timerIndicator;
    Engine::Ref<CoinRewardEffect> coinRewardEffect;
    // The claim caption, shown only while the reward is ready (the countdown takes its place).
    Engine::NodeHandle readyCaption;

    void UpdateState(const API::Contracts::Wallet& wallet);

protected:
    void OnStart() override;
    void OnTeardown() override;
    virtual std::optional<Core::DateTime> LastClaim(const API::Contracts::Wallet& wallet) const = 0;
    virtual API::Contracts::RewardSettings Settings() const = 0;
    // The claim request, its events and its dialog.
    Core::Task<void> Claim(bool daily);
    Core::SubscriptionBag subscriptions_;
};

class DailyRewardButton final : public RewardButtonBase {
public:
    static constexpr const char* kTemplate = "DailyRewardButton";
    Core::Task<void> OnClaimDailyReward() { return Claim(true); }

protected:
    void OnStart() override;
    std::optional<Core::DateTime> LastClaim(const API::Contracts::Wallet& wallet) const override {
        return wallet.lastClaimedDailyReward;
    }
    API::Contracts::RewardSettings Settings() const override;
};

class VideoRewardButton final : public RewardButtonBase {
public:
    static constexpr const char* kTemplate = "VideoRewardButton";
    static constexpr float signPosY_Hidden = -118;
    static constexpr float signPosY_Shown = 0;

    void OnShowVideo();
    void ShowVideoAdSign() { ShowVideoAdSign(true); }
    void ShowVideoAdSign(bool animated);
    void HideVideoAdSign();
    void OnVideoAdSeen();
    Core::Task<void> ClaimVideoReward() { return Claim(false); }
    // Whether a video this button asked for is being shown.
    bool IsAwaitingVideo() const { return awaitingVideo_; }

protected:
    void OnStart() override;
    std::optional<Core::DateTime> LastClaim(const API::Contracts::Wallet& wallet) const override {
        return wallet.lastClaimedVideoReward;
    }
    API::Contracts::RewardSettings Settings() const override;

private:
    void SlideTo(float y, Engine::Ease ease);
    bool watching_ = false;       // subscribed to the video-watched event
    bool awaitingVideo_ = false;  // the next watched video is the one this button showed
};

namespace RewardTemplates {
void Register(Engine::World& world);
}

}  // namespace Velmo::Frontend
