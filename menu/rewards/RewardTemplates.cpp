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

// Size of one button in the row; the row's slots take their width, spacing and height from it, so
// a change here moves the neighbouring buttons too.
constexpr Engine::Vec2 kRewardButtonSize{272, 100};

// Puts the emitter on a child node and the effect and the attractor together on its parent. The
// returned effect is what the caller hands to the button, so the button never deals with the
// emitter directly.
CoinRewardEffect& CoinBurst(Kit::B root) {
    Kit::B effectNode = root.Child("CoinBurst").Size({10, 10});
    auto& effect = effectNode.Add<CoinRewardEffect>();
    Kit::B particlesNode = effectNode.Child("Particles").Size({10, 10});
    auto& particles = particlesNode.Add<Engine::ParticleSystem>();
    // With no loop, no play on awake and a rate of zero, no coins come out by themselves; a burst
    // needs an explicit request with its own particle count.
    particles.loop = false;
    particles.playOnAwake = false;
    particles.duration = 1.5f;
    particles.rateOverTime = 0;
    particles.startLifetime = {1.1f, 1.6f};
    particles.startSpeed = {260, 720};
    particles.startSize = {30, 46};
    particles.startRotation = {0, 360};
    particles.startColor = Engine::Color::White();
    // The picture is chosen once, while the button is being built. If the coin art is not there at
    // that moment, this button keeps the drawn circle for its coins.
    particles.sprite = GameAssets::StaticAssets.coinSprite
                           ? GameAssets::StaticAssets.coinSprite
                           : Media::MakeSprite(Media::Shapes::Circle(48, S::kCoin), "CoinParticle");
    particles.gravity = 420;
    // In world space, coins already in flight keep their own course when the button moves, as the
    // video button does when it slides in its slot.
    particles.simulationSpace = Engine::ParticleSimulationSpace::World;
    particles.shape.shapeType = Engine::ParticleShapeType::Circle;
    particles.shape.radius = 30;
    particles.fadeOverLifetime = false;
    particles.shrinkOverLifetime = true;
    // The effect and the attractor must point at the same particle system, or the pull would act
    // on other particles than the ones the burst emits.
    effect.particleSystem = Engine::Ref<Engine::ParticleSystem>(&particles);
    auto& pull = effectNode.Add<ParticleAttractorLinear>();
    pull.particleSystem = Engine::Ref<Engine::ParticleSystem>(&particles);
    effect.attractor = Engine::Ref<ParticleAttractorLinear>(&pull);
    // Switched off only after everything is attached and linked; the node has to be activated
    // before a burst can be seen.
    effectNode.Active(false);
    return effect;
}

// Builds either button; T has to offer the public fields of RewardButtonBase, which are filled in
// along the way. The video flag changes the plate's colour, the play mark, the starting position
// and the claim caption, while the rest of the layout is common to both.
template <class T>
Engine::Node& BuildRewardButton(Engine::World& w, Engine::Node* parent, const char* name, const Term& title, bool video) {
    // A landscape plate: the coin (with a play mark for the video) at the reading side, the title
    // above the countdown or the claim caption beside it.
    Kit::B root = Kit::At(w, name, parent).Size({kRewardButtonSize.x, kRewardButtonSize.y});
    auto& reward = root.Add<T>();
    auto& plate = Kit::Image(root.Child("Plate").Stretch(), {.color = video ? S::kSecondary : S::kCell});
    plate.cornerRadius = 24;
    plate.outlineWidth = 2;
    plate.outlineColor = S::kGold;
    plate.shadow = Engine::ShadowStyle{Engine::Color{0, 0, 0, 0.35f}, {0, -6}, 16, 0};
    Kit::B coin = S::Mirrored(root.Child("Coin").Anchor({0, 0.5f}).Pos({50, 4}).Size({60, 60}));
    S::CurrencyIcon(coin, false);
    // The slot is 116 high and the plate 100, so a centred plate leaves the slot's mask after a
    // shift of 58 + 50 = 108. The hidden offset of -118 goes 10 further down. A taller button or
    // slot needs a larger offset, or an edge of the plate stays visible.
    if (video) {
        // Out of sight until a video is loaded; it slides in then.
        root->rect().SetLocalPosition({0, VideoRewardButton::signPosY_Hidden, 0});
        Kit::B play = coin.Child("Play").Anchor({1, 0}).Pos({2, 2}).Size({34, 34});
        // The mark is decoration and takes no raycasts, so it does not get between a tap and the
        // button.
        auto& disc = Kit::Image(play, {.color = S::kGold, .raycastTarget = false});
        disc.cornerRadius = 17;
        disc.outlineWidth = 2;
        disc.outlineColor = S::kOnGold;
        Kit::Label(play.Child("Glyph").Stretch().Pos({2, 0}), "\u25B6", {.size = 18, .color = S::kOnGold, .wrap = false});
    }
    Kit::B text = S::Mirrored(root.Child("Text").Stretch(92, 8, 12, 8));
    // The title has the upper half of the text area, anchors 0.5 to 1. The caption and the timer
    // below share the lower half.
    auto& label = S::Text(text.Child("Title").Anchors({0, 0.5f}, {1, 1}).Pivot({0.5f, 1}).Size({0, 0}), 24, S::kText, true);
    // The label is given a group and a term instead of finished text, so its wording comes from
    // the localization tables.
    auto& localize = label.node().AddComponent<LocalizeLabel>();
    localize.label = Engine::Ref<Engine::TextLabel>(&label);
    localize._group = title.group();
    localize._term = title.term();
    auto& button = root.Add<ButtonEx>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
    // The button sets the plate's colour itself: its states carry the plate's own.
    const Engine::Color fill = plate.color;
    button.colors.normalColor = button.colors.highlightedColor = button.colors.selectedColor = fill;
    // Pressing darkens the fill to 80 percent, so a channel of 0.5 becomes 0.4, and the alpha is
    // set to 1.
    button.colors.pressedColor = Engine::Color{fill.r * 0.8f, fill.g * 0.8f, fill.b * 0.8f, 1};
    // The disabled state keeps the full colour, so a button that cannot be pressed does not turn
    // grey.
    button.colors.disabledColor = fill;
    button.colors.colorMultiplier = 1;
    reward.button = Engine::Ref<ButtonEx>(&button);

    Kit::B ready = text.Child("Ready").Anchors({0, 0}, {1, 0.5f}).Size({0, 0});
    auto& claim = S::Text(ready, 26, S::kGold, true);
    auto& claimLocalize = ready.Add<LocalizeLabel>();
    claimLocalize.label = Engine::Ref<Engine::TextLabel>(&claim);
    claimLocalize._group = Localizations::Rewards::Labels::_GroupName;
    // Both words are terms inside the Rewards labels group; they are keys to look up, so renaming
    // one here needs the same change in the localization data.
    claimLocalize._term = video ? "Watch" : "Claim";
    // The handle is to the whole node and not to its label, so the caption can be switched on and
    // off as one piece.
    reward.readyCaption = ready->Handle();
    // Lies over the same lower half as the claim caption, so the two must not be visible together.
    Kit::B timerNode = text.Child("Timer").Anchors({0.08f, 0}, {0.92f, 0.5f}).Size({0, -4});
    Kit::Image(timerNode, {.color = Engine::Color{0, 0, 0, 0.4f}, .raycastTarget = false}).cornerRadius = 18;
    auto& timer = timerNode.Add<TimerIndicator>();
    timer.timerLabel = Engine::Ref<Engine::TextLabel>(&S::Text(timerNode.Child("Time").Stretch(4), 24, S::kText, true));
    reward.timerIndicator = Engine::Ref<TimerIndicator>(&timer);
    reward.coinRewardEffect = Engine::Ref<CoinRewardEffect>(&CoinBurst(root));
    return root;
}

// The play tab's row of the missions button and the two reward buttons, from the reading side. The
// video button hangs in a clipped slot it slides into when a video is loaded and out of after one.
Engine::Node& BuildPlayRewardButtons(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, "PlayRewardButtons", parent).Stretch();
    const char* buttons[] = {MissionsButton::kTemplate, DailyRewardButton::kTemplate, VideoRewardButton::kTemplate};
    for (int i = 0; i < 3; ++i) {
        // Slot centres are 292 apart: 0 + 136 = 136, then 428, then 720, measured from the reading
        // side. The extra 16 in height leaves 8 above and below a centred plate.
        Kit::B slot = S::Mirrored(root.Child(std::string("Slot") + std::to_string(i)).Anchor({0, 0.5f}).Pivot({0.5f, 0.5f})
                                      .Pos({static_cast<float>(i) * (kRewardButtonSize.x + 20) + kRewardButtonSize.x / 2, 0})
                                      .Size({kRewardButtonSize.x, kRewardButtonSize.y + 16}));
        // Only the video button slides, so only its slot clips; the index must follow that button
        // if the order of the array changes.
        if (i == 2) slot.Add<Engine::RectMask>();
        // Templates are looked up by name when the row is built, so the three names must be
        // registered by then. Register below adds the two reward buttons but not the missions
        // button.
        w.Instantiate(buttons[i], &slot.node());
    }
    return root;
}

}  // namespace

namespace RewardTemplates {
// Only stores the builders under their names. No node is made until a template is instantiated, so
// the order of these calls does not matter, although the row uses the other two.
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
