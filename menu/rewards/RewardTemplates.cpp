// The two reward buttons: a plate with a coin, the title, the countdown or the claim caption, and
// the coin burst.
#include "app/state/GameAssets.h"
#include "media/Sprites.h"
#include "menu/missions/MissionsButton.h"
#include "menu/rewards/RewardButtons.h"
#include "menu/store/EconomyStyle.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

namespace {

namespace S = EconomyStyle;

CoinRewardEffect& CoinBurst(Kit::B root) {
    Kit::B effectNode = root.Child("CoinBurst").Size({10, 10});
    auto& effect = effectNode.Add<CoinRewardEffect>();
    Kit::B particlesNode = effectNode.Child("Particles").Size({10, 10});
    auto& particles = particlesNode.Add<Engine::ParticleSystem>();
    particles.loop = false;
    particles.playOnAwake = false;
    particles.duration = 1.5f;
    particles.rateOverTime = 0;
    particles.startLifetime = {1.1f, 1.6f};
    particles.startSpeed = {260, 720};
    particles.startSize = {30, 46};
    particles.startRotation = {0, 360};
    particles.startColor = Engine::Color::White();
    particles.sprite = GameAssets::StaticAssets.coinSprite
                           ? GameAssets::StaticAssets.coinSprite
                           : Media::MakeSprite(Media::Shapes::Circle(48, S::kCoin), "CoinParticle");
    particles.gravity = 420;
    particles.simulationSpace = Engine::ParticleSimulationSpace::World;
    particles.shape.shapeType = Engine::ParticleShapeType::Circle;
    particles.shape.radius = 30;
    particles.fadeOverLifetime = false;
    particles.shrinkOverLifetime = true;
    effect.particleSystem = Engine::Ref<Engine::ParticleSystem>(&particles);
    auto& pull = effectNode.Add<ParticleAttractorLinear>();
    pull.particleSystem = Engine::Ref<Engine::ParticleSystem>(&particles);
    effect.attractor = Engine::Ref<ParticleAttractorLinear>(&pull);
    effectNode.Active(false);
    return effect;
}

template <class T>
Engine::Node& BuildRewardButton(Engine::World& w, Engine::Node* parent, const char* name, const Term& title, bool video) {
    Kit::B root = Kit::At(w, name, parent).Size({240, 150});
    auto& reward = root.Add<T>();
    auto& plate = Kit::Image(root.Child("Plate").Stretch(), {.color = video ? S::kSecondary : S::kCell});
    plate.cornerRadius = 24;
    plate.outlineWidth = 2;
    plate.outlineColor = S::kGold;
    S::CurrencyIcon(root.Child("Coin").Anchor({0.5f, 1}).Pos({video ? -34.f : 0.f, -44}).Size({56, 56}), false);
    if (video) {
        Kit::B play = root.Child("Play").Anchor({0.5f, 1}).Pos({36, -44}).Size({52, 52});
        Kit::Image(play, {.color = S::kGold, .raycastTarget = false}).cornerRadius = 26;
        Kit::Label(play.Child("Glyph").Stretch(), "▶", {.size = 28, .color = S::kOnGold, .wrap = false});
    }
    auto& label = S::Text(root.Child("Title").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 50}).Size({-16, 40}), 26, S::kText, true);
    auto& localize = label.node().AddComponent<LocalizeLabel>();
    localize.label = Engine::Ref<Engine::TextLabel>(&label);
    localize._group = title.group();
    localize._term = title.term();
    auto& button = root.Add<ButtonEx>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
    reward.button = Engine::Ref<ButtonEx>(&button);

    Kit::B ready = root.Child("Ready").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 8}).Size({-24, 40});
    auto& claim = S::Text(ready, 28, S::kGold, true);
    auto& claimLocalize = ready.Add<LocalizeLabel>();
    claimLocalize.label = Engine::Ref<Engine::TextLabel>(&claim);
    claimLocalize._group = Localizations::Rewards::Labels::_GroupName;
    claimLocalize._term = video ? "Watch" : "Claim";
    Kit::B timerNode = root.Child("Timer").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 8}).Size({-24, 40});
    Kit::Image(timerNode, {.color = Engine::Color{0, 0, 0, 0.45f}, .raycastTarget = false}).cornerRadius = 20;
    auto& timer = timerNode.Add<TimerIndicator>();
    timer.timerLabel = Engine::Ref<Engine::TextLabel>(&S::Text(timerNode.Child("Time").Stretch(4), 26, S::kText, true));
    reward.timerIndicator = Engine::Ref<TimerIndicator>(&timer);
    reward.coinRewardEffect = Engine::Ref<CoinRewardEffect>(&CoinBurst(root));
    return root;
}

// The play tab's row of the missions button and the two reward buttons.
Engine::Node& BuildPlayRewardButtons(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, "PlayRewardButtons", parent).Stretch();
    const char* buttons[] = {MissionsButton::kTemplate, DailyRewardButton::kTemplate, VideoRewardButton::kTemplate};
    for (int i = 0; i < 3; ++i) {
        Kit::B slot = S::Mirrored(root.Child(std::string("Slot") + std::to_string(i)).Anchor({0, 0.5f}).Pivot({0, 0.5f})
                                      .Pos({static_cast<float>(i) * 186, 0}).Size({168, 105}));
        Engine::Node& button = w.Instantiate(buttons[i], &slot.node());
        button.rect().SetLocalScale({0.7f, 0.7f, 1});
    }
    return root;
}

}  // namespace

namespace RewardTemplates {
void Register(Engine::World& world) {
    world.RegisterTemplate("PlayRewardButtons", BuildPlayRewardButtons);
    world.RegisterTemplate(DailyRewardButton::kTemplate, [](Engine::World& w, Engine::Node* p) -> Engine::Node& {
        return BuildRewardButton<DailyRewardButton>(w, p, DailyRewardButton::kTemplate, Localizations::Rewards::DailyReward(), false);
    });
    world.RegisterTemplate(VideoRewardButton::kTemplate, [](Engine::World& w, Engine::Node* p) -> Engine::Node& {
        return BuildRewardButton<VideoRewardButton>(w, p, VideoRewardButton::kTemplate, Localizations::Rewards::VideoReward(), true);
    });
}
}  // namespace RewardTemplates

}  // namespace Velmo::Frontend
