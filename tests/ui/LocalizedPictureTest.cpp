// One small screen rendered offscreen in English and in Arabic: the Arabic picture is mirrored
// (close button, row order, title alignment) and its text is shaped.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TextTestSupport.h"
#include "kit/ClientRoot.h"
#include "core/Loop.h"
#include "engine/Canvas.h"
#include "engine/Layout.h"
#include "engine/World.h"
#include "media/Renderers.h"
#include "media/TextLayout.h"
#include "media/TextShaper.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/widgets/GeneratedArt.h"
#include "ui/widgets/UIKit.h"

namespace {

using namespace Velmo::Frontend;
using Engine::Color;

// Builds the same screen for each test and reads it back from rendered pixels and node rectangles.
// Members are constructed in declaration order: the localization scope comes before the client,
// and the references below it reach into the client, so they must stay after it.
class LocalizedPicture : public ::testing::Test {
protected:
    UiTest::LocalizationScope loc{UiTest::ShippedLocalizationFile()};
    Kit::ClientRoot client{{.display = Kit::Display::Offscreen, .width = 1280, .height = 720}};
    Engine::World& world = client.world();
    Media::SpriteLibrary& sprites = client.sprites();
    // The result is dereferenced unconditionally, which relies on the client being created with
    // the offscreen display above.
    Media::OffscreenRenderer& renderer = *client.offscreen();

    // Filled in by BuildScreen. The world owns the nodes; these pointers merely remember where to
    // look.
    Engine::Node* closeButton = nullptr;
    Engine::Node* blueBox = nullptr;
    Engine::Node* greenBox = nullptr;
    Engine::TextLabel* title = nullptr;
    Engine::Node* titleNode = nullptr;

    void SetUp() override {
        // Registered before the screen is built, because the price text refers to sprites by name.
        GeneratedArt::RegisterRichTextSprites(sprites);
        Engine::Node& root = world.CreateNode("Canvas");
        root.AddComponent<Engine::Canvas>();
        world.Instantiate([this](Engine::World& w, Engine::Node* parent) -> Engine::Node& { return BuildScreen(w, parent); }, &root);
    }

    // One flat colour per box lets a single pixel at the centre identify it.
    Engine::Node& Box(Engine::World& w, Engine::Node* parent, const std::string& name, Color color, Engine::Vec2 size) {
        Engine::Node& n = w.CreateNode(name, parent);
        n.rect().SetSizeDelta(size);
        n.AddComponent<Engine::Image>().color = color;
        return n;
    }

    LocalizeLabel& Label(Engine::World& w, Engine::Node* parent, const std::string& name, const std::string& group,
                         const std::string& term, float size) {
        Engine::Node& n = w.CreateNode(name, parent);
        auto& text = n.AddComponent<Engine::TextLabel>();
        text.SetFontSize(size);
        // Only a starting value. The Natural option below replaces it with the side on which the
        // language begins, and the ink checks fail if the text stays centred.
        text.horizontalAlignment = Engine::HorizontalAlignment::Center;
        auto& localize = n.AddComponent<LocalizeLabel>();
        localize.label = &text;
        localize._group = group;
        localize._term = term;
        localize._alignOptions = LocalizeLabelAlignOptions::Natural;
        return localize;
    }

    Engine::Node& BuildScreen(Engine::World& w, Engine::Node* parent) {
        Engine::Node& panel = Box(w, parent, "Panel", {0.16f, 0.18f, 0.24f}, {900, 480});

        LocalizeLabel& heading = Label(w, &panel, "Title", "Settings", "SettingsTitle", 48);
        titleNode = &heading.node();
        title = heading.label.Get();
        // Stretched along the top of the panel. A size delta of -160 leaves 900 - 160 = 740 in
        // width, 80 short of each side.
        titleNode->rect().SetAnchors({0, 1}, {1, 1});
        titleNode->rect().SetPivot({0.5f, 1});
        titleNode->rect().SetSizeDelta({-160, 70});
        titleNode->rect().SetAnchoredPosition({0, -20});
        titleNode->AddComponent<LocalizedLayout>();  // text stays in its stretched rectangle

        closeButton = &Box(w, &panel, "Close", {0.9f, 0.2f, 0.2f}, {50, 50});
        // Fixed to the top right corner and 20 in from both edges. It covers the strip from 20 to
        // 70 off the right edge, so it stays clear of the title, which ends at 80.
        closeButton->rect().SetAnchors({1, 1}, {1, 1});
        closeButton->rect().SetPivot({1, 1});
        closeButton->rect().SetAnchoredPosition({-20, -20});
        closeButton->AddComponent<LocalizedLayout>();

        Engine::Node& row = w.CreateNode("Row", &panel);
        row.rect().SetSizeDelta({600, 120});
        row.rect().SetAnchoredPosition({0, 20});
        auto& layout = row.AddComponent<Engine::HorizontalLayoutGroup>();
        // Three children of 120 and two gaps of 40 take 440 of the 600 units. With expansion off
        // the spare room is not shared out, and the group sits in the middle.
        layout.spacing = 40;
        layout.childForceExpandWidth = false;
        layout.childForceExpandHeight = false;
        layout.childAlignment = Engine::TextAnchor::MiddleCenter;
        blueBox = &Box(w, &row, "Blue", {0.2f, 0.45f, 0.95f}, {120, 120});
        greenBox = &Box(w, &row, "Green", {0.2f, 0.8f, 0.35f}, {120, 120});
        Engine::Node& avatar = w.CreateNode("Avatar", &row);
        avatar.rect().SetSizeDelta({120, 120});
        avatar.AddComponent<Engine::Image>().SetSprite(GeneratedArt::Avatar(5)->faceSprite);
        // The flag does not stop the children from changing order: in Arabic the blue box is
        // expected to the right of the green one.
        row.AddComponent<LocalizedGroupLayout>().dontLocalizeLayout = true;

        LocalizeLabel& body = Label(w, &panel, "Body", "Venue", "InsufficientCoinsMessage", 30);
        body.node().rect().SetAnchors({0, 0}, {1, 0});
        body.node().rect().SetPivot({0.5f, 0});
        body.node().rect().SetSizeDelta({-80, 100});
        // The body starts at 90, exactly where the 60 high price line at 30 ends, so the two texts
        // do not overlap.
        body.node().rect().SetAnchoredPosition({0, 90});

        Engine::Node& price = w.CreateNode("Price", &panel);
        price.rect().SetAnchors({0, 0}, {1, 0});
        price.rect().SetPivot({0.5f, 0});
        price.rect().SetSizeDelta({-80, 60});
        price.rect().SetAnchoredPosition({0, 30});
        auto& priceText = price.AddComponent<Engine::TextLabel>();
        priceText.SetFontSize(36);
        priceText.horizontalAlignment = Engine::HorizontalAlignment::Center;
        // The icons are written as sprite tags inside the text, so this label also exercises the
        // registered sprites.
        priceText.SetText(TextUtility::MakeCoinText(250) + "   " + TextUtility::MakeGemText(5));
        return panel;
    }

    // The colour at the centre of a node's rectangle, and that centre's screen x.
    Color CentreColour(const Engine::Node& n, int* screenX = nullptr) const {
        Engine::Vec3 c[4];
        n.rect().GetWorldCorners(c);
        // Corners 0 and 2 lie diagonally opposite each other, so their average is the centre.
        const float x = (c[0].x + c[2].x) / 2, y = (c[0].y + c[2].y) / 2;
        if (screenX) *screenX = static_cast<int>(x);
        // World y grows upwards while pixel rows count from the top, so the row is flipped. In a
        // frame 720 high, y 0 is row 719.
        return renderer.PixelAt(static_cast<int>(x), renderer.frame().height - 1 - static_cast<int>(y));
    }

    // Leftmost and rightmost screen columns of bright ink inside a node's rectangle.
    std::pair<int, int> InkColumns(const Engine::Node& n) const {
        Engine::Vec3 c[4];
        n.rect().GetWorldCorners(c);
        // Stays at -1 when no ink is found, so callers have to check for a positive column before
        // they use it.
        int first = -1, last = -1;
        for (int x = static_cast<int>(c[0].x); x < static_cast<int>(c[2].x); ++x)
            for (int y = static_cast<int>(c[0].y); y < static_cast<int>(c[2].y); ++y)
                if (renderer.PixelAt(x, renderer.frame().height - 1 - y).r > 0.6f) {
                    // The first hit is kept, while the last one moves on with each column that has
                    // ink. One bright pixel settles a column, so the scan leaves it there.
                    // Brightness is judged by red alone: the panel's 0.16 is well below the limit,
                    // but the red close button would count if it reached into the rectangle.
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    void Render(const std::string& file) {
        // Layout and text get two frames to settle before the pixels are read. The saved picture
        // is for people to look at; the checks read the renderer directly.
        world.AdvanceFrames(2);
        renderer.SavePng(std::filesystem::path(ZORVA_BINARY_DIR) / file);
    }
};

// The range holds the Arabic letter forms that depend on a letter's neighbours. For example, alef
// is U+0627 in plain text and U+FE8E in its final form, so a hit shows that the text was shaped.
bool HasPresentationForms(const std::string& text) {
    for (char32_t c : Media::DecodeUtf8(text))
        if (c >= 0xFE70 && c <= 0xFEFF) return true;
    return false;
}

TEST_F(LocalizedPicture, ArabicMirrorsTheScreenAndShapesItsText) {
    Render("ui-screen-en.png");
    // The English positions are kept, because the Arabic ones are judged against them.
    int closeX = 0, blueX = 0, greenX = 0;
    EXPECT_GT(CentreColour(*closeButton, &closeX).r, 0.8f);
    EXPECT_GT(CentreColour(*blueBox, &blueX).b, 0.8f);
    EXPECT_GT(CentreColour(*greenBox, &greenX).g, 0.7f);
    EXPECT_GT(closeX, 640);
    EXPECT_LT(blueX, greenX);
    const auto [enFirst, enLast] = InkColumns(*titleNode);
    // Without ink the column would be -1, and the gap checks below would pass or fail for the
    // wrong reason.
    ASSERT_GT(enFirst, 0);
    EXPECT_EQ(title->text(), "Settings");
    EXPECT_FALSE(title->rightToLeft);

    // The language changes on the live screen. Nothing is rebuilt, so the existing components have
    // to react by themselves.
    Language::SetLanguage(LanguageName::Arabic);
    Render("ui-screen-ar.png");
    int closeAr = 0, blueAr = 0, greenAr = 0;
    EXPECT_GT(CentreColour(*closeButton, &closeAr).r, 0.8f);
    EXPECT_GT(CentreColour(*blueBox, &blueAr).b, 0.8f);
    EXPECT_GT(CentreColour(*greenBox, &greenAr).g, 0.7f);
    // A centre at x 1000, for instance, has to move to 1280 - 1000 = 280.
    EXPECT_NEAR(closeAr, 1280 - closeX, 2);  // mirrored about the screen's centre line
    EXPECT_GT(blueAr, greenAr);              // the row runs the other way
    EXPECT_TRUE(title->rightToLeft);
    EXPECT_TRUE(HasPresentationForms(title->text()));
    const auto [arFirst, arLast] = InkColumns(*titleNode);
    ASSERT_GT(arFirst, 0);
    // English ink starts at the left of the title's rectangle, Arabic ink ends at its right.
    Engine::Vec3 c[4];
    // Read once, in Arabic, and used for both languages: the title's rectangle is symmetric and
    // stays in place, and only the text inside it moves.
    titleNode->rect().GetWorldCorners(c);
    EXPECT_LT(enFirst - c[0].x, 40);
    // A small gap on one side and more than 200 on the other rules out centred text, which would
    // leave about the same gap on both sides.
    EXPECT_GT(c[2].x - enLast, 200);
    EXPECT_LT(c[2].x - arLast, 40);
    EXPECT_GT(arFirst - c[0].x, 200);

    Language::SetLanguage(LanguageName::English);
    world.AdvanceFrames(2);
    int closeBack = 0;
    // Called for the position only; the colour is ignored.
    CentreColour(*closeButton, &closeBack);
    EXPECT_EQ(closeBack, closeX);  // switching back restores the design exactly
    // The stored offset is compared as well, so a design value that drifted while switching there
    // and back would show up.
    EXPECT_EQ(closeButton->rect().anchoredPosition(), Engine::Vec2(-20, -20));
}

}  // namespace

namespace {

TEST(GeneratedArtTest, EveryShippedSpriteAndClipExists) {
    // A fresh, empty library, so each name found below must come from the registration call.
    Media::SpriteLibrary library;
    Velmo::Frontend::GeneratedArt::RegisterRichTextSprites(library);
    for (const char* name : {"Coin", "Gem", "Item-Avatar", "Item-CardBack", "Item-CardFront", "Item-Theme"})
        EXPECT_TRUE(library.Find(name)) << name;
    const auto rings = Velmo::Frontend::GeneratedArt::TimerRings();
    EXPECT_TRUE(rings.green && rings.yellow && rings.red);
    const auto avatar = Velmo::Frontend::GeneratedArt::Avatar(3);
    ASSERT_TRUE(avatar->faceSprite && avatar->sayRestSprite && avatar->sayLargeSprite);
    // Both may exist and still be the same object, so they are also compared with each other.
    EXPECT_NE(avatar->sayRestSprite, avatar->sayLargeSprite);
    const auto sfx = Velmo::Frontend::GeneratedArt::SoundTable();
    // The pointer is tested before the length, so a missing clip fails the check instead of being
    // dereferenced. An empty clip fails too.
    for (const auto& clip : {sfx.buttonClick, sfx.alert, sfx.matchFound, sfx.coinReward, sfx.cardDeal, sfx.turnTimerTicking,
                             sfx.roundWin, sfx.matchLoss})
        ASSERT_TRUE(clip && clip->length() > 0);
    EXPECT_NEAR(sfx.turnTimerTicking->length(), 5.0, 0.01);
    // This entry is a list of clips, unlike the single ones above, so its count is checked.
    EXPECT_EQ(sfx.cardPlay.size(), 2u);
}

}  // namespace
