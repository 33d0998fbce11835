// Layout fitters, the aspect scaler, the spotlight layer and the UI kit utilities.
#include "TextTestSupport.h"
#include "UiTestSupport.h"
#include "app/state/AppState.h"
#include "ui/views/SceneState.h"
#include "ui/widgets/LayoutFitters.h"
#include "app/state/GameAssets.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/UIKit.h"

namespace {

using namespace Velmo::Frontend;
using API::Contracts::CurrencyAmount;
using Engine::Vec2;

struct KitFixture : UiTest::UiFixture {
    // The size is written as a size delta. An inactive child still exists under its parent, which
    // lets a test check whether measuring counts it.
    Engine::Node& Child(Engine::Node& parent, Vec2 size, bool active = true) {
        Engine::Node& n = world.CreateNode("Child", &parent);
        n.rect().SetSizeDelta(size);
        n.SetActive(active);
        return n;
    }
};

TEST_F(KitFixture, ChildContentFitterLimits) {
    struct Case {
        float minWidth, maxWidth, expected;
    };
    // The children and the margin add up to 100 + 50 + 20 = 170. A maximum of 150 cuts that to
    // 150, and a minimum of 200 lifts it to 200. With a minimum of 300 and a maximum of 250 the
    // maximum wins. Zero means no limit, so the third case keeps 170.
    for (const Case& c : {Case{0, 150, 150}, Case{300, 250, 250}, Case{0, 0, 170}, Case{200, 0, 200}}) {
        Engine::Node& n = world.CreateNode("Fitter", &Root());
        auto& fitter = n.AddComponent<ChildContentFitter>();
        fitter.targetChildren = {Child(n, {100, 30}).Handle(), Child(n, {50, 60}).Handle()};
        // Only the widths are summed. The height takes the taller child, the larger of 30 and 60,
        // which is why 60 is expected in each case.
        fitter.additiveHorizontalSize = true;
        fitter.margin = {20, 0};
        fitter.transformMinSize = {c.minWidth, 0};
        fitter.transformMaxSize = {c.maxWidth, 0};
        Frames(1);  // fitted before the canvases render
        EXPECT_EQ(n.rect().sizeDelta(), Vec2(c.expected, 60)) << c.minWidth << " " << c.maxWidth;
    }
}

TEST_F(KitFixture, InactiveChildrenAndUndrivenAxes) {
    Engine::Node& n = world.CreateNode("Fitter", &Root());
    std::vector<Engine::NodeHandle> kids{Child(n, {100, 10}).Handle(), Child(n, {300, 10}, false).Handle()};
    // The first call leaves the inactive child out and gives 100 by 10. The second counts both
    // children and stacks them: the width is the larger of 100 and 300, and the heights add up to
    // 10 + 10 = 20.
    EXPECT_EQ(MeasureChildren(kids, true, false, false), Vec2(100, 10));
    EXPECT_EQ(MeasureChildren(kids, false, false, true), Vec2(300, 20));

    auto& element = n.AddComponent<Engine::LayoutElement>();
    // A marker value: it must survive, because the fitter below is given no horizontal style.
    element.preferredWidthValue = 77;
    auto& fitter = n.AddComponent<ChildElementFitter>();
    fitter.targetChildren = kids;
    fitter.verticalSizeStyle = SizeStyle::Additive;
    // The measured height is below 50, so it is first raised to 50 and then gets the margin: 50 +
    // 4 = 54. Adding the margin before the minimum would give 50.
    fitter.minimumHeight = 50;
    fitter.margin = {0, 4};
    Frames(1);
    EXPECT_EQ(element.preferredWidthValue, 77);  // horizontal style None
    EXPECT_EQ(element.preferredHeightValue, 54);
}

TEST_F(KitFixture, ContentSizeFitterExNeverExceedsTheScreenWidth) {
    Engine::Node& panel = world.CreateNode("Panel", &Root());
    Engine::Node& bubble = world.CreateNode("Bubble", &panel);
    auto& label = bubble.AddComponent<Engine::TextLabel>();
    // Four hundred wide letters want far more room than the screen has, so the limit has to take
    // effect.
    label.SetText(std::string(400, 'w'));
    auto& fitter = bubble.AddComponent<ContentSizeFitterEx>();
    fitter.horizontalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    fitter.paddingXFromTargetEdge = 120;
    Frames(2);
    EXPECT_FLOAT_EQ(bubble.rect().size().x, 1920 - 120);
    // The test never sets this target. The fitter finds the root by itself, past the panel that is
    // the direct parent.
    EXPECT_EQ(fitter.targetSizeTransform.Get(), &Root());
    // The limit must not stick: a short text has to shrink the bubble again.
    label.SetText("ok");
    Frames(2);
    EXPECT_LT(bubble.rect().size().x, 300);
}

TEST_F(KitFixture, PriceButtonShowsGemsFirst) {
    // Empty sprites are enough, because the test compares which object is shown and not its
    // picture.
    GameAssets::StaticAssets.coinSprite = std::make_shared<Engine::Sprite>();
    GameAssets::StaticAssets.gemSprite = std::make_shared<Engine::Sprite>();
    Engine::Node& n = world.CreateNode("Buy", &Root());
    auto& button = n.AddComponent<TextButton>();
    button.textComponent = &world.CreateNode("Text", &n).AddComponent<Engine::TextLabel>();
    button.imageComponent = &world.CreateNode("Icon", &n).AddComponent<Engine::Image>();
    // The first number is coins and the second is gems. With 300 and 4 the button shows the 4
    // gems; with no gems it falls back to the 300 coins.
    FrontendExtensions::SetCurrencyValue(button, CurrencyAmount(300, 4));
    EXPECT_EQ(button.Text(), "4");
    EXPECT_EQ(button.Sprite(), GameAssets::StaticAssets.gemSprite);
    FrontendExtensions::SetCurrencyValue(button, CurrencyAmount(300, 0));
    EXPECT_EQ(button.Text(), "300");
    EXPECT_EQ(button.Sprite(), GameAssets::StaticAssets.coinSprite);
    // The sprites were put into static state, so they are dropped here for the tests that follow.
    GameAssets::Reset();
}

TEST_F(KitFixture, AspectScalerBetweenPhoneAndTablet) {
    struct Case {
        float aspect, match, scale;
    };
    // A match of 1 stands for the phone end and 0 for the tablet end. The ratio is the complement,
    // and the scale grows with it up to 1.15: an aspect of 1.6 has match 0.6, so ratio 0.4 and
    // scale 1 + 0.15 * 0.4 = 1.06.
    for (const Case& c : {Case{19.5f / 9, 1, 1}, Case{4.0f / 3, 0, 1.15f}, Case{1.6f, 0.6f, 1.06f}}) {
        const float match = AspectCanvasScaler::MatchFor(c.aspect);
        EXPECT_NEAR(match, c.match, 0.01) << c.aspect;
        AspectCanvasScaler::SetPhoneToTabletRatio(1 - match);
        EXPECT_NEAR(AspectCanvasScaler::DeviceSpecificScale(), c.scale, 0.005) << c.aspect;
    }
    // Without an initialised scene host the scaler does nothing.
    AppState::Reset();
    // A marker between the two ends. If the scaler wrote anything on the next frame, the value
    // would move away from 0.25.
    AspectCanvasScaler::SetPhoneToTabletRatio(0.25f);
    // 1024 by 768 is 4:3, the tablet end, so the ratio should become 1 once the scaler is allowed
    // to work.
    world.screen().SetSize(1024, 768);
    Root().AddComponent<AspectCanvasScaler>();
    Frames(1);
    EXPECT_FLOAT_EQ(AspectCanvasScaler::PhoneToTabletRatio(), 0.25f);
    // The component added earlier picks up the new state on the next frame; it does not have to be
    // added again.
    AppState::Initialize(*canvas);
    Frames(1);
    EXPECT_NEAR(AspectCanvasScaler::PhoneToTabletRatio(), 1.0f, 0.01);
    AppState::Reset();
    // The ratio is static, so it is put back to the phone end for later tests.
    AspectCanvasScaler::SetPhoneToTabletRatio(0);
}

TEST_F(KitFixture, SpotlightBordersAroundTheWindow) {
    Engine::Node& layer = world.CreateNode("Spotlight", &Root());
    layer.rect().SetSizeDelta({1000, 600});
    auto& spot = layer.AddComponent<SpotlightFadeLayer>();
    spot.spotlightImage = &world.CreateNode("Window", &layer).AddComponent<Engine::Image>();
    // The array is indexed by the values of BorderPosition, as the lambda below does when it looks
    // a border up.
    for (int i = 0; i < 4; ++i) spot.spotlightBorders[static_cast<std::size_t>(i)] = &world.CreateNode("Border", &layer).AddComponent<Engine::Image>();
    Engine::RectTransform& window = spot.spotlightImage->rectTransform();
    window.SetSizeDelta({200, 100});
    window.SetAnchoredPosition({50, 20});
    // The window spans x from -50 to 150 and y from -30 to 70 inside a layer that spans -500 to
    // 500 and -300 to 300. That leaves 300 - 70 = 230 above, 300 - 30 = 270 below, 500 - 50 = 450
    // on the left and 500 - 150 = 350 on the right.
    spot.LayoutBorders();
    auto border = [&](SpotlightFadeLayer::BorderPosition p) -> Engine::RectTransform& {
        return spot.spotlightBorders[static_cast<std::size_t>(p)]->rectTransform();
    };
    EXPECT_EQ(border(SpotlightFadeLayer::BorderPosition::Top).sizeDelta(), Vec2(1000, 230));
    EXPECT_EQ(border(SpotlightFadeLayer::BorderPosition::Bottom).sizeDelta(), Vec2(1000, 270));
    EXPECT_EQ(border(SpotlightFadeLayer::BorderPosition::Left).sizeDelta(), Vec2(450, 100));
    EXPECT_EQ(border(SpotlightFadeLayer::BorderPosition::Right).sizeDelta(), Vec2(350, 100));
    // The side borders are only as tall as the window, so they have to follow its vertical offset
    // of 20. The top and bottom borders cover the full width.
    EXPECT_EQ(border(SpotlightFadeLayer::BorderPosition::Left).anchoredPosition(), Vec2(0, 20));

    // The window is now taller than the 600 high layer, so nothing is left above or below it.
    // Those borders are switched off rather than given a negative size, while 400 units remain on
    // each side.
    window.SetSizeDelta({200, 700});
    window.SetAnchoredPosition({0, 0});
    spot.LayoutBorders();
    EXPECT_FALSE(border(SpotlightFadeLayer::BorderPosition::Top).node().activeSelf());
    EXPECT_FALSE(border(SpotlightFadeLayer::BorderPosition::Bottom).node().activeSelf());
    EXPECT_TRUE(border(SpotlightFadeLayer::BorderPosition::Left).node().activeSelf());

    // Showing over a target places the window on it and fades the layer in; hiding destroys it.
    Engine::Node& target = world.CreateNode("Target", &Root());
    target.rect().SetSizeDelta({80, 40});
    target.rect().SetAnchoredPosition({-300, 100});
    // The layer starts invisible, so the full alpha checked later must come from the fade in Show.
    spot.SetAlpha(0);
    Frames(1);
    spot.Show(target.rect(), 10, 10);
    EXPECT_NEAR(window.position().x, target.rect().position().x, 0.01);
    // The padding is added once to the whole size and not once per side: 80 + 10 = 90 and 40 + 10
    // = 50.
    EXPECT_EQ(window.sizeDelta(), Vec2(90, 50));
    Seconds(0.4);
    EXPECT_FLOAT_EQ(spot.alpha(), 1);
    EXPECT_FLOAT_EQ(spot.spotlightBorders[0]->color.a, 1);
    // Take the handle before hiding. Afterwards the node is gone, and the references to it and to
    // its component may no longer be used; the handle then tests as false.
    const Engine::NodeHandle layerHandle = layer.Handle();
    spot.Hide();
    Seconds(0.4);
    EXPECT_FALSE(layerHandle);
}

TEST(TextUtilityTest, CurrencyAndRewardTexts) {
    EXPECT_EQ(TextUtility::MakeCoinText(250), "<sprite name=Coin>250");
    // When the amount comes first, a space separates it from the icon, but only if the icon has no
    // size of its own. The size tag wraps the icon alone, not the number.
    EXPECT_EQ(TextUtility::MakeCoinText(250, true), "250 <sprite name=Coin>");
    EXPECT_EQ(TextUtility::MakeCoinText(250, false, true, 40.0f), "<size=40><sprite name=Coin></size>250");
    EXPECT_EQ(TextUtility::MakeCoinText(250, true, true, 40.0f), "250<size=40><sprite name=Coin></size>");
    // The last flag drops the amount and leaves the bare icon.
    EXPECT_EQ(TextUtility::MakeGemText(3, false, false), "<sprite name=Gem>");
    EXPECT_EQ(TextUtility::MakeCurrencyText(CurrencyAmount(100, 5)), "<sprite name=Gem>5");
    EXPECT_EQ(TextUtility::MakeCurrencyText(CurrencyAmount(100, 0)), "<sprite name=Coin>100");

    UiTest::LocalizationScope loc(std::nullopt);
    // The lookup is global and knows a single item, number 9. The assignment at the end of the
    // test removes it.
    TextUtility::GameItemLookup() = [](std::int32_t id) -> std::optional<API::Contracts::VirtualGameItem> {
        if (id != 9) return std::nullopt;
        API::Contracts::VirtualGameItem item;
        item.id = 9;
        item.type = API::Contracts::VirtualGameItemType::Avatar;
        // The English name carries a colour tag on purpose, for the escaping check further down.
        item.name = {"<color=red>Falcon</color>", "صقر"};
        return item;
    };
    API::Contracts::Reward reward;
    reward.currency = CurrencyAmount(50, 0);
    reward.gameItemId = 9;
    // With amounts and names switched off, each part shrinks to its icon, and the separator stands
    // between the parts.
    EXPECT_EQ(TextUtility::MakeRewardText(reward, false, false, " + "), "<sprite name=Coin> + <Sprite name=Item-Avatar>");
    // The item's name is escaped: it cannot open a colour tag.
    const std::string named = TextUtility::MakeRewardText(reward, false, true, ", ");
    EXPECT_EQ(named.find("<color"), std::string::npos);
    EXPECT_NE(named.find("Falcon"), std::string::npos);
    // An unknown item is left out together with its separator, so the 50 coins stand alone.
    reward.gameItemId = 10;
    EXPECT_EQ(TextUtility::MakeRewardText(reward, false, true), "<sprite name=Coin>50");
    EXPECT_EQ(TextUtility::MakeRewardText(API::Contracts::Reward{}), "");
    TextUtility::GameItemLookup() = nullptr;
}

TEST(FrontendExtensionsTest, NamesVectorsAndImageFit) {
    API::Contracts::PublicUserProfile guest;
    guest.userId = 42;
    guest.userType = API::Contracts::UserType::Guest;
    // A guest is named after the user id even when a username is stored; changing the type to User
    // brings the stored name back.
    guest.username = "ignored";
    EXPECT_EQ(FrontendExtensions::GetFriendlyUsername(guest), "Guest-42");
    guest.userType = API::Contracts::UserType::User;
    EXPECT_EQ(FrontendExtensions::GetFriendlyUsername(guest), "ignored");
    // Unrelated to the profile type: having a friendlyUserName method is enough to be accepted.
    struct Seated {
        std::string friendlyUserName() const { return "Sam"; }
    };
    EXPECT_EQ(FrontendExtensions::GetFriendlyUsername(Seated{}), "Sam");

    // A positive angle turns counterclockwise, from (1, 0) to (0, 1). The tolerance absorbs the
    // rounding of sine and cosine.
    const Vec2 r = VectorExtensions::RotateAroundPoint({1, 0}, {0, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-5);
    EXPECT_NEAR(r.y, 1, 1e-5);
    EXPECT_EQ(VectorExtensions::WithX({1, 2}, 5), Vec2(5, 2));
    EXPECT_EQ(ColorExtensions::WithAlpha(Engine::Color::White(), 0.5f).a, 0.5f);

    // The width ends 70 short of the 900 passed in, at 830, and the height follows the 2:1 shape
    // to 415, within the limit of 600. An image that already fits, such as 100 by 50, keeps its
    // size and is not enlarged.
    const Vec2 fit = RawImageExtensions::FitSize({2000, 1000}, 600, 900);
    EXPECT_NEAR(fit.x, 830, 0.01);
    EXPECT_NEAR(fit.y, 415, 0.01);
    EXPECT_EQ(RawImageExtensions::FitSize({100, 50}, 600, 900), Vec2(100, 50));
    // The scheme is compared without regard to case.
    EXPECT_TRUE(RawImageExtensions::IsAllowedImageUrl("HTTPS://cdn.example/a.png"));
    EXPECT_TRUE(RawImageExtensions::IsAllowedImageUrl("http://127.0.0.1:6541/files/a"));  // the loopback peers
    // Plain http is accepted for the loopback host alone, and the whole host has to match, not
    // just its beginning. Other schemes and an https address without a host are refused.
    for (const char* bad : {"http://cdn.example/a.png", "http://127.0.0.1.evil.example/a.png", "file:///etc/passwd", "https://", "ftp://x"})
        EXPECT_FALSE(RawImageExtensions::IsAllowedImageUrl(bad)) << bad;
}

TEST_F(KitFixture, AnImageFromAPlainHttpAddressIsRefused) {
    Engine::Node& parent = world.CreateNode("Chat", &Root());
    parent.rect().SetSizeDelta({900, 900});
    auto& image = world.CreateNode("Attachment", &parent).AddComponent<Engine::RawImage>();
    bool finished = false;
    // Starts as a real texture, so a null afterwards proves that the callback delivered it.
    std::shared_ptr<Engine::Texture> got = std::make_shared<Engine::Texture>();
    RawImageExtensions::DownloadAndSetImage(image, "http://example.invalid/a.png", 600, [&](std::shared_ptr<Engine::Texture> t) {
        finished = true;
        got = std::move(t);
    });
    Seconds(0.5);
    EXPECT_TRUE(finished);
    EXPECT_EQ(got, nullptr);
    EXPECT_FALSE(image.node().activeSelf());
    EXPECT_TRUE(log.Contains("Failed to download image at 'http://example.invalid/a.png'"));

    // A texture that arrives is fitted and faded in.
    auto tex = std::make_shared<Engine::Texture>();
    tex->width = 2000;
    tex->height = 1000;
    // The refusal switched the node off, so it has to be active again before the next picture is
    // shown.
    image.node().SetActive(true);
    RawImageExtensions::SetImage(image, tex, 600, world.clock().Time());
    // The parent is 900 wide and the height limit is 600, the same numbers as in the FitSize
    // check, hence 830.
    EXPECT_NEAR(image.rectTransform().sizeDelta().x, 830, 0.01);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(image.color.a, 1);
    EXPECT_EQ(image.texture, tex);
}

TEST_F(KitFixture, TweenShortcutsAndContainers) {
    auto& group = world.CreateNode("Toast", &Root()).AddComponent<Engine::CanvasGroup>();
    group.alpha = 0;
    group.rectTransform().SetAnchoredPosition({0, 100});
    TweenExtensions::DOFadeInAndMoveUp(group, 40, 0.3);
    // The group jumps 40 below its place at once, from 100 to 60, and then rises back to 100.
    EXPECT_EQ(group.rectTransform().anchoredPosition().y, 60);
    Seconds(0.4);
    EXPECT_EQ(group.rectTransform().anchoredPosition().y, 100);
    EXPECT_FLOAT_EQ(group.alpha, 1);
    TweenExtensions::DOFadeOutAndMoveUp(group, 40, 0.3);
    Seconds(0.4);
    // Fading out starts from the resting place and goes on upwards: 100 + 40 = 140.
    EXPECT_EQ(group.rectTransform().anchoredPosition().y, 140);
    EXPECT_FLOAT_EQ(group.alpha, 0);

    auto& img = world.CreateNode("Img", &Root()).AddComponent<Engine::Image>();
    TweenExtensions::TweenColor(img, Engine::Color{1, 0, 0, 1}, 0.2);
    Seconds(0.3);
    EXPECT_EQ(img.color, (Engine::Color{1, 0, 0, 1}));

    Engine::Node& n = world.CreateNode("Box", &Root());
    auto& box = n.AddComponent<LabelImageContainer>();
    box.label = &n.AddComponent<Engine::TextLabel>();
    box.image = &world.CreateNode("Icon", &n).AddComponent<Engine::Image>();
    auto sprite = std::make_shared<Engine::Sprite>();
    box.SetImageAndLabel(sprite, "Hi");
    EXPECT_EQ(box.label->text(), "Hi");
    EXPECT_EQ(box.image->sprite(), sprite);
    box.Hide();
    EXPECT_FALSE(n.activeSelf());
    box.Show();
    EXPECT_TRUE(n.activeSelf());
}

TEST_F(KitFixture, AtlasRequestsAreAnsweredByExactName) {
    Engine::Node& n = world.CreateNode("Atlases", &Root());
    auto& manager = n.AddComponent<AtlasManager>();
    auto cards = std::make_shared<SpriteAtlas>();
    cards->name = "Cards";
    manager.atlases = {cards};
    Frames(1);
    std::shared_ptr<SpriteAtlas> got;
    int answers = 0;
    AtlasManager::AtlasCallback cb = [&](std::shared_ptr<SpriteAtlas> a) {
        got = std::move(a);
        ++answers;
    };
    // The name differs only in case. The callback is not called at all, not even with null, so
    // answers stays at zero.
    AtlasManager::atlasRequested().Raise("cards", cb);
    EXPECT_EQ(answers, 0);
    AtlasManager::atlasRequested().Raise("Cards", cb);
    EXPECT_EQ(got, cards);
    // The request event is static and outlives the manager. A destroyed manager must no longer
    // answer, so the count stays at one.
    n.DestroyImmediate();
    AtlasManager::atlasRequested().Raise("Cards", cb);
    EXPECT_EQ(answers, 1);
}

}  // namespace
