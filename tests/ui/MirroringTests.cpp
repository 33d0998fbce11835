// Right-to-left layout mirroring and localized labels across a language switch.
#include "TextTestSupport.h"
#include "UiTestSupport.h"
#include "engine/Layout.h"
#include "engine/Selectable.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/LocalizedLayout.h"

namespace {

using namespace Velmo::Frontend;
using Engine::Vec2;

// The localization scope is a member, so it is built after the UiFixture base and torn down before
// it. Each test runs on a fresh fixture, so a test that ends in Arabic leaves neither its nodes
// nor its scope to the next one.
struct MirrorFixture : UiTest::UiFixture {
    UiTest::LocalizationScope loc{std::string(UiTest::kSmallFile)};

    template <class T>
    T& Add(const std::string& name, Engine::Node* parent = nullptr) {
        // Without an explicit parent the node goes under the fixture's root, so a test passes a
        // parent only when the hierarchy itself matters.
        Engine::Node& n = world.CreateNode(name, parent ? parent : &Root());
        return n.AddComponent<T>();
    }
};

// A flip mirrors x only: each anchor x becomes 1 - x with min and max trading places, pivot x
// becomes 1 - x, and the position's x changes sign. In the second row, anchors 0.1 to 0.3 become
// 0.7 to 0.9, pivot 0.25 becomes 0.75 and position 5 becomes -5.
TEST_F(MirrorFixture, FlippingARectangleTwiceRestoresItExactly) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, pos;
        Vec2 flippedMin, flippedMax, flippedPivot, flippedPos;
    };
    // The first row is a point anchor on the right edge, where an inset of -20 turns into 20 from
    // the left edge. The second has different min and max anchors, which shows that they are
    // swapped as well as mirrored; without the swap min would end up greater than max.
    const Case cases[] = {
        {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 7}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 7}},
        {{0.1f, 0}, {0.3f, 1}, {0.25f, 0.2f}, {5, -3}, {0.7f, 0}, {0.9f, 1}, {0.75f, 0.2f}, {-5, -3}},
    };
    for (const Case& c : cases) {
        Engine::RectTransform& rt = world.CreateNode("R", &Root()).rect();
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.pos);
        rt.SetSizeDelta({33, 44});
        LocalizedLayout::FlipLayout(rt);
        // Anchors and pivot are compared with a tolerance because 1 - x can round in float. The
        // position is only negated, so it is compared exactly.
        EXPECT_NEAR(rt.anchorMin().x, c.flippedMin.x, 1e-6);
        EXPECT_NEAR(rt.anchorMax().x, c.flippedMax.x, 1e-6);
        EXPECT_EQ(rt.anchorMin().y, c.flippedMin.y);
        EXPECT_NEAR(rt.pivot().x, c.flippedPivot.x, 1e-6);
        EXPECT_EQ(rt.pivot().y, c.flippedPivot.y);
        EXPECT_EQ(rt.anchoredPosition().x, c.flippedPos.x);
        // The distance between the anchors survives the flip (0.3 - 0.1 equals 0.9 - 0.7), so the
        // rectangle keeps its size only if the size delta is left alone.
        EXPECT_EQ(rt.sizeDelta(), Vec2(33, 44));
        LocalizedLayout::FlipLayout(rt);
        EXPECT_NEAR(rt.anchorMin().x, c.anchorMin.x, 1e-6);
        EXPECT_NEAR(rt.anchorMax().x, c.anchorMax.x, 1e-6);
        EXPECT_NEAR(rt.pivot().x, c.pivot.x, 1e-6);
        EXPECT_EQ(rt.anchoredPosition(), c.pos);
    }
}

// Joins the names in sibling order, so one-letter children turn an order check into a plain string
// comparison such as "CBA".
std::string ChildNames(const Engine::Node& n) {
    std::string s;
    for (auto* c : n.children()) s += c->name;
    return s;
}

TEST_F(MirrorFixture, GroupLayoutReversesChildrenAndMirrorsOnLanguageChange) {
    auto& group = Add<LocalizedGroupLayout>("Row");
    for (const char* name : {"A", "B", "C"}) world.CreateNode(name, &group.node());
    group.rectTransform().SetAnchors({1, 1}, {1, 1});
    group.rectTransform().SetAnchoredPosition({-20, 0});
    // A frame passes in English first, so the later checks measure a change from a known
    // left-to-right state.
    Frames(1);
    EXPECT_FALSE(group.isRTL);
    // No frame is advanced between the switch and the checks: reordering and mirroring must be
    // finished by the time SetLanguage returns.
    Language::SetLanguage(LanguageName::Arabic);
    EXPECT_EQ(ChildNames(group.node()), "CBA");
    EXPECT_TRUE(group.isRTL);
    EXPECT_EQ(group.rectTransform().anchorMin().x, 0);
    EXPECT_EQ(group.rectTransform().anchoredPosition().x, 20);
    // Switching back must undo both effects. A second mirroring of the position gives -20 again,
    // and a second reversal of the children gives "ABC".
    Language::SetLanguage(LanguageName::English);
    EXPECT_EQ(ChildNames(group.node()), "ABC");
    EXPECT_EQ(group.rectTransform().anchoredPosition().x, -20);
}

TEST_F(MirrorFixture, LayoutGroupAlignmentAndPadding) {
    // This local hides the fixture's member of the same name for the rest of the test; the
    // localization scope itself stays alive.
    auto& loc = Add<LocalizedLayoutGroup>("Group");
    auto& layout = loc.node().AddComponent<Engine::HorizontalLayoutGroup>();
    loc.layoutGroup = &layout;
    layout.childAlignment = Engine::TextAnchor::LowerLeft;
    layout.padding.left = 10;
    layout.padding.right = 30;
    // Both layout groups are disabled before the switch, so the enabled checks below can tell the
    // two components apart: the first turns its group on, the V2 one leaves it off.
    layout.SetEnabled(false);
    auto& v2 = Add<LocalizedLayoutGroupV2>("Group2");
    auto& layout2 = v2.node().AddComponent<Engine::VerticalLayoutGroup>();
    v2.layoutGroup = &layout2;
    // On the V2 component, padding and arrangement are requested through flags. With them set, the
    // left padding of 4 must move to the right side and the layout group's own reverseArrangement
    // must become true.
    v2.localizeLayoutPadding = true;
    v2.reverseArrangement = true;
    layout2.childAlignment = Engine::TextAnchor::UpperCenter;
    layout2.padding.left = 4;
    layout2.SetEnabled(false);
    Frames(1);

    Language::SetLanguage(LanguageName::Arabic);
    // Only the horizontal half of the alignment changes, so LowerLeft becomes LowerRight, and the
    // paddings 10 and 30 trade sides.
    EXPECT_EQ(layout.childAlignment, Engine::TextAnchor::LowerRight);
    EXPECT_EQ(layout.padding.left, 30);
    EXPECT_EQ(layout.padding.right, 10);
    EXPECT_TRUE(layout.enabled());  // the first kind always ends enabled
    // A centred alignment has no side to swap, so it stays the same even though the padding of
    // this group is mirrored.
    EXPECT_EQ(layout2.childAlignment, Engine::TextAnchor::UpperCenter);
    EXPECT_EQ(layout2.padding.right, 4);
    EXPECT_FALSE(layout2.enabled());
    EXPECT_TRUE(layout2.reverseArrangement);
    EXPECT_EQ(LocalizedLayoutGroup::MirrorAlignment(Engine::TextAnchor::MiddleCenter), Engine::TextAnchor::MiddleCenter);
}

// Every alignment of a layout group, mirrored across the vertical axis by the switch to a
// right-to-left language and restored by the switch back.
TEST_F(MirrorFixture, EveryChildAlignmentMirrorsAndComesBack) {
    using A = Engine::TextAnchor;
    // Each pair is the alignment in English and its mirror in Arabic. Rows keep their vertical
    // part and centres map to themselves. Mirroring is its own inverse, so the first column is
    // also what the switch back must produce.
    const std::pair<A, A> cases[] = {
        {A::UpperLeft, A::UpperRight},   {A::UpperCenter, A::UpperCenter}, {A::UpperRight, A::UpperLeft},
        {A::MiddleLeft, A::MiddleRight}, {A::MiddleCenter, A::MiddleCenter}, {A::MiddleRight, A::MiddleLeft},
        {A::LowerLeft, A::LowerRight},   {A::LowerCenter, A::LowerCenter}, {A::LowerRight, A::LowerLeft},
    };
    // Filled in table order, so groups[i] belongs to cases[i] in both loops after the switches.
    // Keep one push per row, or the pairs no longer line up.
    std::vector<Engine::HorizontalLayoutGroup*> groups;
    for (const auto& [from, to] : cases) {
        // The mapping is checked directly first, so a wrong table entry can be told from a
        // component that does not react to the language change.
        EXPECT_EQ(LocalizedLayoutGroup::MirrorAlignment(from), to) << static_cast<int>(from);
        auto& loc = Add<LocalizedLayoutGroup>("Group" + std::to_string(static_cast<int>(from)));
        auto& layout = loc.node().AddComponent<Engine::HorizontalLayoutGroup>();
        loc.layoutGroup = &layout;
        layout.childAlignment = from;
        groups.push_back(&layout);
    }
    Frames(1);
    Language::SetLanguage(LanguageName::Arabic);
    for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i]->childAlignment, cases[i].second) << i;
    Language::SetLanguage(LanguageName::English);
    for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i]->childAlignment, cases[i].first) << i;
}

TEST_F(MirrorFixture, SlidersSpritesAndTexts) {
    auto& hs = Add<LocalizedSlider>("H");
    hs._slider = &hs.node().AddComponent<Engine::Slider>();
    auto& vs = Add<LocalizedSlider>("V");
    vs._slider = &vs.node().AddComponent<Engine::Slider>();
    // The vertical slider needs its default direction stated, since the mirrored value is derived
    // from it: BottomToTop turns into TopToBottom. The horizontal one keeps the component's
    // default, which the last checks show to be LeftToRight.
    vs.defaultDirection = Engine::Slider::Direction::BottomToTop;
    auto& sprite = Add<LocalizedSpriteLayout>("S");
    sprite.image = &sprite.node().AddComponent<Engine::Image>();
    // Two blank sprites are enough, because the checks compare the shared pointers and not the
    // pictures.
    sprite.englishSprite = std::make_shared<Engine::Sprite>();
    sprite.arabicSprite = std::make_shared<Engine::Sprite>();
    // This flag holds back the rectangle only: the position must stay at 50 in Arabic while the
    // sprite is still exchanged.
    sprite.dontLocalizeLayout = true;
    sprite.rectTransform().SetAnchoredPosition({50, 0});
    auto& cap = Add<LocalizedTextLayout>("Cap");
    cap.text = &cap.node().AddComponent<Engine::TextLabel>();
    // The vertical alignment decides which way the text is aligned. In Arabic the Capline label
    // must end up on the left and the Midline label on the right, so the two labels are not
    // interchangeable here.
    cap.text->verticalAlignment = Engine::VerticalAlignment::Capline;
    auto& mid = Add<LocalizedTextLayout>("Mid");
    mid.text = &mid.node().AddComponent<Engine::TextLabel>();
    mid.text->verticalAlignment = Engine::VerticalAlignment::Midline;
    // Four different margins make a swap visible: the left 1 and the right 3 must trade places in
    // Arabic.
    mid.text->SetMargins(1, 2, 3, 4);
    mid.localizeMargins = true;
    mid.dontLocalizeLayout = true;
    Frames(1);

    Language::SetLanguage(LanguageName::Arabic);
    EXPECT_EQ(hs._slider->direction, Engine::Slider::Direction::RightToLeft);
    EXPECT_EQ(vs._slider->direction, Engine::Slider::Direction::TopToBottom);
    EXPECT_EQ(sprite.image->sprite(), sprite.arabicSprite);
    EXPECT_EQ(sprite.rectTransform().anchoredPosition().x, 50);
    EXPECT_EQ(cap.text->horizontalAlignment, Engine::HorizontalAlignment::Left);
    EXPECT_EQ(mid.text->horizontalAlignment, Engine::HorizontalAlignment::Right);
    EXPECT_EQ(mid.text->marginLeft, 3);
    EXPECT_EQ(mid.text->marginRight, 1);
    Language::SetLanguage(LanguageName::English);
    EXPECT_EQ(hs._slider->direction, Engine::Slider::Direction::LeftToRight);
    EXPECT_EQ(sprite.image->sprite(), sprite.englishSprite);
    EXPECT_EQ(mid.text->horizontalAlignment, Engine::HorizontalAlignment::Left);
}

TEST_F(MirrorFixture, HiddenLayoutsCatchUpOnceWhenShown) {
    Engine::Node& popup = world.CreateNode("Popup", &Root());
    auto& group = Add<LocalizedGroupLayout>("Row", &popup);
    for (const char* name : {"A", "B"}) world.CreateNode(name, &group.node());
    Frames(1);
    // Deactivating the parent hides the row without touching the row's own active flag, as when a
    // whole popup is closed.
    popup.SetActive(false);
    Language::SetLanguage(LanguageName::Arabic);
    EXPECT_EQ(ChildNames(group.node()), "AB");
    // Showing the popup applies the missed switch at once, with no frame in between. It must
    // happen exactly once, since a second reversal would turn "BA" back into "AB".
    popup.SetActive(true);
    EXPECT_EQ(ChildNames(group.node()), "BA");
    EXPECT_TRUE(group.isRTL);
}

TEST_F(MirrorFixture, ToggleComponentAndChildrenGoesAgainstTheLanguageUntilTheNextUpdate) {
    auto& outer = Add<LocalizedParentLayout>("Outer");
    // The inner layout is a child node of the outer one and of another type, so the toggle has to
    // reach it through the hierarchy.
    auto& inner = Add<LocalizedGroupLayout>("Inner", &outer.node());
    Frames(1);
    // The language is still English, so both flags now disagree with it. UpdateAll derives the
    // direction from the language again and drops the toggled state.
    outer.ToggleComponentAndChildren();
    EXPECT_TRUE(outer.isRTL);
    EXPECT_TRUE(inner.isRTL);
    LocalizedLayout::UpdateAll();
    EXPECT_FALSE(outer.isRTL);
    EXPECT_FALSE(inner.isRTL);
}

TEST_F(MirrorFixture, LanguageChangeRaisesTheEventBeforeLabelsAreRetranslated) {
    // Designer values are set inside the template, before the components are created.
    auto makeLabel = [&](const std::string& name, LocalizeLabelAlignOptions align) -> LocalizeLabel& {
        Engine::Node& n = world.Instantiate(
            [&](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
                Engine::Node& node = w.CreateNode(name, parent);
                auto& text = node.AddComponent<Engine::TextLabel>();
                // Centre is neither of the reading-direction results, so it shows both outcomes:
                // Natural must replace it with Left or Right, and None must leave it alone.
                text.horizontalAlignment = Engine::HorizontalAlignment::Center;
                auto& loc = node.AddComponent<LocalizeLabel>();
                loc.label = &text;
                loc._group = "General";
                loc._term = "OK";
                loc._alignOptions = align;
                return node;
            },
            &Root());
        return *n.GetComponent<LocalizeLabel>();
    };
    LocalizeLabel& loc = makeLabel("Title", LocalizeLabelAlignOptions::Natural);
    Engine::TextLabel& label = *loc.label;
    LocalizeLabel& hiddenLoc = makeLabel("Hidden", LocalizeLabelAlignOptions::None);
    Engine::TextLabel& hiddenLabel = *hiddenLoc.label;
    Engine::Node& hidden = hiddenLoc.node();
    Frames(1);
    // Hidden only after a frame in which it was active, so the label has gone through its normal
    // start before the language changes.
    hidden.SetActive(false);
    EXPECT_EQ(label.text(), "OK");
    EXPECT_EQ(label.horizontalAlignment, Engine::HorizontalAlignment::Left);
    EXPECT_EQ(label.verticalAlignment, Engine::VerticalAlignment::Middle);
    EXPECT_EQ(hiddenLabel.horizontalAlignment, Engine::HorizontalAlignment::Center);

    std::string seen;
    // The handler records the language and the label's text at the moment of the event. "ar:OK"
    // then proves the order: the current language is already Arabic while the label still shows
    // its English text.
    auto sub = Language::OnLanguageChanged().Subscribe([&] {
        seen = (Language::Current() == LanguageName::Arabic ? "ar:" : "en:") + label.text();
    });
    Language::SetLanguage(LanguageName::Arabic);
    EXPECT_EQ(seen, "ar:OK");
    EXPECT_TRUE(label.rightToLeft);
    EXPECT_EQ(label.horizontalAlignment, Engine::HorizontalAlignment::Right);
    EXPECT_TRUE(hiddenLabel.rightToLeft);  // hidden labels are re-translated too

    // A change while inactive waits for the next fill.
    hiddenLoc.SetTranslationTerm("General", "Missing");
    // The new term is only marked as pending while the node is inactive, so the text is still the
    // shaped Arabic of the earlier term "OK".
    EXPECT_TRUE(hiddenLoc.triggerTranslateOnEnable);
    EXPECT_EQ(hiddenLabel.text(), LanguageExtensions::Shape("حسناً"));
    EXPECT_EQ(hiddenLabel.horizontalAlignment, Engine::HorizontalAlignment::Center);  // None never aligns
}

TEST_F(MirrorFixture, LabelElementAnchorsToTheReadingDirection) {
    // The text is filled by construction alone, whereas the document element below starts with "x"
    // and is brought up to date by Update.
    LocalizedLabelElement english(LocalizationInfo{"General", "OK", LocalizeLabelAlignOptions::Natural});
    EXPECT_EQ(english.text, "OK");
    LocalizedLabelElement doc = LocalizedLabelElement::FromDocument("x", Engine::TextAnchor::LowerCenter,
                                                                    LocalizationInfo{"General", "OK", LocalizeLabelAlignOptions::Natural});
    doc.Update();
    EXPECT_EQ(doc.textAnchor, Engine::TextAnchor::LowerLeft);
    Language::SetLanguage(LanguageName::Arabic);
    // Set back to centre so that LowerRight must come from this Update and not from the LowerLeft
    // left by the previous one. The vertical part, Lower, is kept in both languages.
    doc.textAnchor = Engine::TextAnchor::LowerCenter;
    doc.Update();
    EXPECT_EQ(doc.textAnchor, Engine::TextAnchor::LowerRight);
    EXPECT_EQ(doc.text, "حسناً");  // no shaping for document labels
}

TEST_F(MirrorFixture, ArabicTextFieldShapesItsOwnText) {
    auto& field = Add<ArabicTextField>("Field");
    field.SetText("Hello");
    // The checks on flow and text come after a frame, for the field works out direction and
    // shaping during the update and SetText alone is not relied on.
    Frames(1);
    EXPECT_EQ(field.flow, ArabicTextField::TextFlow::LTR);
    EXPECT_EQ(field.text(), "Hello");
    field.SetText("مرحبا");
    Frames(1);
    EXPECT_EQ(field.flow, ArabicTextField::TextFlow::RTL);
    EXPECT_TRUE(field.rightToLeft);
    // text() returns the shaped form, not the string that was passed in. It is kept here to
    // compare with the field's text after further frames.
    const std::string shaped = field.text();
    EXPECT_EQ(shaped, LanguageExtensions::Shape("مرحبا"));
    Frames(2);
    EXPECT_EQ(field.text(), shaped);  // its own shaped form is not processed again
    // With right-to-left handling off, the field no longer picks a direction from its content, and
    // flow becomes Any after the next frame.
    field.SetRTLEnabled(false);
    Frames(1);
    EXPECT_EQ(field.flow, ArabicTextField::TextFlow::Any);
}

}  // namespace
