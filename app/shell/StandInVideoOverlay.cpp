/*
 * Builds the layer shown for a rewarded video and keeps it in step with the ads SDK by polling.
 * Install creates the node tree once, hidden, and stores references to the parts that change; the
 * SDK must outlive the overlay, because the component and the close button's listener keep plain
 * pointers to it. OnUpdate then asks for the current playback: none hides the layer, one shows it
 * if needed and refreshes countdown, bar and close button. The playback times come from the SDK
 * alone, so nothing here ends a video by itself.
 */
#include "app/shell/StandInVideoOverlay.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/shell/ShellStyle.h"
#include "engine/Canvas.h"
#include "kit/Builder.h"
#include "media/Sprites.h"
#include "ui/text/LocalizedLayout.h"

namespace Velmo::Frontend {

namespace {

using namespace ShellStyle;
using Engine::Color;
using Engine::Vec2;

// The maker's other games a video advertises, each with its colour.
struct Advert {
    const char* name;
    Color color;
};
constexpr Advert kAdverts[] = {{"Wemba", {0.30f, 0.55f, 0.96f, 1}},
                               {"Dova", {0.94f, 0.44f, 0.31f, 1}},
                               {"Yorlum", {0.20f, 0.71f, 0.48f, 1}},
                               {"Plessa", {0.30f, 0.79f, 0.94f, 1}}};

constexpr Color kNightTop{0x12 / 255.0f, 0x1A / 255.0f, 0x2B / 255.0f, 1};
constexpr Color kNightBottom{0x1E / 255.0f, 0x2A / 255.0f, 0x44 / 255.0f, 1};
constexpr Color kCardFace{0xFB / 255.0f, 0xFA / 255.0f, 0xF7 / 255.0f, 1};
constexpr Color kCardEdge{0xC9 / 255.0f, 0xC4 / 255.0f, 0xB8 / 255.0f, 1};
constexpr Color kRed{0xC6 / 255.0f, 0x28 / 255.0f, 0x28 / 255.0f, 1};
constexpr Color kBlack{0x1D / 255.0f, 0x1D / 255.0f, 0x1F / 255.0f, 1};
constexpr float kBarWidth = 1200;

std::shared_ptr<Engine::Sprite> Rounded(Vec2 size, float radius, Color fill, float border = 0, Color edge = Color::Clear()) {
    return Media::MakeSprite(Media::Shapes::RoundedRect(static_cast<int>(size.x), static_cast<int>(size.y), radius, fill, border, edge));
}

// A fan of three cards, the emblem every advertised game shares.
void CardFan(Kit::B on) {
    const struct {
        float angle, x;
        const char* suit;
        Color color;
    } cards[] = {{14, -110, "\xE2\x99\xA0", kBlack}, {0, 0, "\xE2\x99\xA5", kRed}, {-14, 110, "\xE2\x99\xA6", kRed}};
    int i = 0;
    for (const auto& c : cards) {
        // The upright middle card sits 12 units higher than its tilted neighbours, which gives the
        // fan its arch.
        Kit::B card = Kit::At(on, "Card" + std::to_string(i++)).Anchor({0.5f, 0.5f}).Pos({c.x, c.angle == 0 ? 12.0f : 0.0f})
                          .Size({170, 238}).Euler({0, 0, c.angle});
        Kit::Image(card, {.sprite = Rounded({170, 238}, 14, kCardFace, 2, kCardEdge), .raycastTarget = false});
        Kit::Label(card.Child("Suit").Stretch(), c.suit, {.size = 110, .color = c.color});
    }
}

}  // namespace

StandInVideoOverlay& StandInVideoOverlay::Install(Engine::Node& rootCanvas, Services::SimulatedAdsSdk& sdk) {
    Engine::World& world = rootCanvas.world();
    // The component sits on the holder and not on the layer it toggles, so hiding the video leaves
    // active the node whose OnUpdate has to show it again.
    Kit::B holder = Kit::At(world, "StandInVideo", &rootCanvas).Stretch();
    auto& overlay = holder.Add<StandInVideoOverlay>();
    overlay.sdk = &sdk;

    Kit::B layer = Kit::At(holder, "Layer").Stretch().Active(false);
    auto& canvas = layer.Add<Engine::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = kSortingOrder;
    // The backdrop takes every press: nothing under the video reacts while it plays.
    Kit::Image(layer, {.sprite = Media::MakeSprite(Media::Shapes::Gradient(64, 256, kNightTop, kNightBottom)), .raycastTarget = true});
    overlay.layer = layer->Handle();

    Kit::B emblem = Kit::At(layer, "Emblem").Anchor({0.5f, 0.5f}).Pos({0, 120}).Size({560, 300});
    CardFan(emblem);
    Kit::B title = Kit::At(layer, "Title").Anchor({0.5f, 0.5f}).Pos({0, -110}).Size({1200, 110});
    overlay.titleLabel = Engine::Ref<Engine::TextLabel>(&Kit::Label(title, "", {.size = 96, .color = kGold, .bold = true, .wrap = false}));

    // The countdown: a ring with the seconds left, in the top corner at the end of the reading line.
    Kit::B ring = Kit::At(layer, "Countdown").Anchor({1, 1}).Pivot({1, 1}).Pos({-48, -48}).Size({112, 112});
    Kit::Image(ring, {.sprite = Media::MakeSprite(Media::Shapes::Circle(112, {0, 0, 0, 0.35f})), .raycastTarget = false});
    Kit::Image(ring.Child("Ring").Stretch(), {.sprite = Media::MakeSprite(Media::Shapes::Ring(112, 6, kGold)), .raycastTarget = false});
    overlay.countdownLabel =
        Engine::Ref<Engine::TextLabel>(&Kit::Label(ring.Child("Seconds").Stretch(), "", {.size = 48, .color = kText, .bold = true}));
    ring.Add<LocalizedLayout>();

    // The close button, in the other top corner, once the video may be closed.
    Kit::B close = Kit::At(layer, "Close").Anchor({0, 1}).Pivot({0, 1}).Pos({48, -48}).Size({96, 96}).Active(false);
    auto& plate = Kit::Image(close, {.sprite = Media::MakeSprite(Media::Shapes::Circle(96, kSecondary))});
    Kit::Label(close.Child("Mark").Stretch(), "\xC3\x97", {.size = 60, .color = kText, .bold = true});  // ×
    auto& button = close.Add<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
    Services::SimulatedAdsSdk* sdkPtr = &sdk;
    // Only the SDK is told: the layer goes away once CurrentVideo returns nothing, the same path
    // as for a video that ends by itself.
    button.AddListener([sdkPtr] { sdkPtr->CloseVideoEarly(); });
    overlay.closeButton = Engine::Ref<Engine::Button>(&button);
    close.Add<LocalizedLayout>();

    // How far the video has played.
    Kit::B bar = Kit::At(layer, "Progress").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 96}).Size({kBarWidth, 16});
    Kit::Image(bar, {.sprite = Rounded({kBarWidth, 16}, 8, kSecondary), .raycastTarget = false});
    // Anchored to the track's left edge over its full height, so a size delta of (w, 0) means w
    // wide and as high as the track, growing from the left.
    Kit::B fill = Kit::At(bar, "Fill").Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Size({0, 0});
    overlay.progressFill = Engine::Ref<Engine::Image>(&Kit::Image(fill, {.sprite = Rounded({kBarWidth, 16}, 8, kGold), .raycastTarget = false}));
    fill.Add<LocalizedLayout>();
    holder->SetAsLastSibling();
    return overlay;
}

bool StandInVideoOverlay::IsShown() const {
    Engine::Node* n = layer.Get();
    return n && n->activeSelf();
}

void StandInVideoOverlay::OnUpdate() {
    if (!sdk) return;
    const auto playback = sdk->CurrentVideo();
    if (!playback) {
        if (IsShown()) layer.Get()->SetActive(false);
        return;
    }
    // Show comes before Refresh because it resets shownSeconds_; Refresh then fills in the numbers
    // in the same update, so the last video's countdown and bar are not left standing.
    if (!IsShown()) Show();
    Refresh(*playback);
}

void StandInVideoOverlay::Show() {
    Engine::Node* n = layer.Get();
    if (!n) return;
    // The counter rises once per showing: the first video takes entry 0, the fourth entry 3 and
    // the fifth entry 0 again.
    advertised_ = kAdverts[static_cast<std::size_t>(videos_++) % std::size(kAdverts)].name;
    if (titleLabel) titleLabel->SetText(advertised_);
    // A running countdown does not reach -1, so the next Refresh writes its text even when the new
    // video starts at the second the last one stopped at.
    shownSeconds_ = -1;
    node().SetAsLastSibling();
    n->SetActive(true);
}

void StandInVideoOverlay::Refresh(const Services::SimulatedAdsSdk::Playback& playback) {
    // Rounded up, so 4.2 seconds left reads 5, and 0 appears only when no time is left.
    const int seconds = static_cast<int>(std::ceil(playback.secondsLeft));
    if (countdownLabel && seconds != shownSeconds_) {
        countdownLabel->SetText(playback.lengthSeconds > 0 ? std::to_string(seconds) : std::string());
        shownSeconds_ = seconds;
    }
    if (Engine::Image* fill = progressFill.Get()) {
        // With 7.5 of 30 seconds left, done is 0.75 and the fill 900 wide. A length of zero counts
        // as nothing played, which avoids the division; the clamp keeps the bar inside its track.
        const double done = playback.lengthSeconds > 0 ? 1.0 - playback.secondsLeft / playback.lengthSeconds : 0.0;
        fill->node().rect().SetSizeDelta({static_cast<float>(kBarWidth * std::clamp(done, 0.0, 1.0)), 0});
    }
    if (Engine::Button* close = closeButton.Get()) {
        // Decided anew from the SDK's played time, so a button left over from the last video hides
        // again when the next one starts.
        const bool closable = playback.secondsPlayed >= kClosableAfterSeconds;
        if (close->node().activeSelf() != closable) close->node().SetActive(closable);
    }
}

}  // namespace Velmo::Frontend
