// Number labels, bar charts, star ratings, toggles and tab strips, avatars and the online-players label.
#include <deque>

#include "UiTestSupport.h"
#include "ui/widgets/Avatars.h"
#include "ui/widgets/NumberWidgets.h"
#include "ui/widgets/OnlinePlayersIndicator.h"
#include "ui/widgets/ToggleControls.h"

namespace {

using namespace Velmo::Frontend;
using Engine::Vec2;

struct WidgetFixture : UiTest::UiFixture {
    Engine::TextLabel& Label(const std::string& name = "Label") { return world.CreateNode(name, &Root()).AddComponent<Engine::TextLabel>(); }
    // Components whose designer values must be in place before they are created.
    template <class T, class Setup>
    T& Build(const std::string& name, Setup setup, Engine::Node* parent = nullptr) {
        // The setup runs inside the factory, directly after the component is added, so its
        // buttons, images and values are wired before Instantiate hands back the node.
        Engine::Node& n = world.Instantiate(
            [&](Engine::World& w, Engine::Node* p) -> Engine::Node& {
                Engine::Node& node = w.CreateNode(name, p);
                setup(node.AddComponent<T>());
                return node;
            },
            parent ? parent : &Root());
        return *n.GetComponent<T>();
    }
    // A null parent means the root canvas. The x offset lets a test tell buttons apart by
    // position, as the switch test does with its highlight.
    Engine::Button& MakeButton(const std::string& name, Engine::Node* parent = nullptr, float x = 0) {
        Engine::Node& n = world.CreateNode(name, parent ? parent : &Root());
        n.rect().SetAnchoredPosition({x, 0});
        return n.AddComponent<Engine::Button>();
    }
};

// ---- numbers

TEST_F(WidgetFixture, SetNumberCases) {
    // One label serves all the cases, so each case also shows that the text before it is fully
    // replaced.
    auto& label = Label();
    struct Case {
        int value;
        bool sign, hideZero;
        std::optional<int> max;
        const char* expected;
    };
    // A requested sign wins over hiding zero, so the first case gives "+0". Without the sign a
    // hidden zero leaves the label empty even though a maximum of 10 is given, while 7 with the
    // same maximum gives "7/10".
    const Case cases[] = {{0, true, true, std::nullopt, "+0"}, {-3, true, false, std::nullopt, "-3"}, {0, false, true, 10, ""},
                          {7, false, false, 10, "7/10"},       {12, false, false, std::nullopt, "12"}};
    for (const Case& c : cases) {
        LabelNumberExtensions::SetNumber(label, c.value, c.sign, c.hideZero, c.max);
        EXPECT_EQ(label.text(), c.expected);
    }
    label.SetText(" 42 ");
    EXPECT_EQ(LabelNumberExtensions::GetNumber(label, -1), 42);
    // The second argument comes back whenever the text is not a whole int: empty text, a trailing
    // letter, a number beyond 32 bits and a sign without digits. The blanks around 42 above are
    // accepted.
    for (const char* bad : {"", "4x", "99999999999", "+"}) {
        label.SetText(bad);
        EXPECT_EQ(LabelNumberExtensions::GetNumber(label, -1), -1) << bad;
    }
    // Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4, and -2.5 mirrors 2.5.
    // 2.6 is no tie and rounds to the nearest.
    EXPECT_EQ(LabelNumberExtensions::RoundHalfEven(2.5), 2);
    EXPECT_EQ(LabelNumberExtensions::RoundHalfEven(3.5), 4);
    EXPECT_EQ(LabelNumberExtensions::RoundHalfEven(-2.5), -2);
    EXPECT_EQ(LabelNumberExtensions::RoundHalfEven(2.6), 3);
}

TEST_F(WidgetFixture, CountingWritesEachNumberOnceAndEndsOnMax) {
    auto& label = Label();
    std::vector<std::string> shown;
    LabelNumberExtensions::AnimateNumber(label, &label, 0, 3, true, 1.0, Engine::Ease::Linear, 1.25f, 0.06, 0.06);
    // The start value is in the label as soon as the call returns, which is why "0" can be
    // recorded before a frame has run.
    shown.push_back(label.text());
    // 70 frames are about 1.17 s, past the 1 s count. Recording only changes means a skipped
    // number would be missing from the list, and one that came back later would add an extra
    // entry.
    for (int i = 0; i < 70; ++i) {
        Frames(1);
        if (label.text() != shown.back()) shown.push_back(label.text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "2", "3"}));
    Seconds(0.3);
    EXPECT_FLOAT_EQ(label.rectTransform().localScale().x, 1.0f);  // the punch has settled

    // The last argument is the maximum. The count ends exactly on it, so the label finishes with
    // the word "max" instead of "10".
    LabelNumberExtensions::AnimateNumber(label, &label, 8, 10, false, 0.5, Engine::Ease::OutQuad, 1.25f, 0.06, 0.06, 10);
    Seconds(0.6);
    EXPECT_EQ(label.text(), "max");
    // With equal start and end there is nothing to count, and the number is written without
    // waiting for a frame.
    Engine::Tween none = LabelNumberExtensions::AnimateNumber(label, &label, 5, 5, true, 1, Engine::Ease::Linear, 1, 0, 0);
    EXPECT_EQ(label.text(), "5");
}

TEST_F(WidgetFixture, SetOrAnimateRemembersTheTarget) {
    auto& animator = world.CreateNode("A", &Root()).AddComponent<TextNumberAnimator>();
    animator.textField = &Label();
    std::optional<int> remembered;
    // The test owns the remembered number, and the call stores the new target in it by reference.
    animator.SetOrAnimate(remembered, 40, true, 1.0, false, 100);
    EXPECT_EQ(animator.TextField()->text(), "40");  // written at once, without the maximum
    EXPECT_EQ(remembered, 40);
    animator.SetOrAnimate(remembered, 50, false, 0.5, true, std::nullopt, 0.25);
    // 0.2 s is still inside the 0.25 s delay, so the old number stays. The next wait reaches 0.9
    // s, past the end of the count at 0.25 + 0.5 = 0.75 s.
    Seconds(0.2);
    EXPECT_EQ(animator.TextField()->text(), "40");
    Seconds(0.7);
    EXPECT_EQ(animator.TextField()->text(), "50");
    EXPECT_EQ(remembered, 50);
}

TEST_F(WidgetFixture, BarChartScalesToTheLargestBarWithStaggeredStarts) {
    Engine::Node& chartNode = world.CreateNode("Chart", &Root());
    auto& axis = chartNode.AddComponent<BarChartAxis>();
    for (int i = 0; i < 3; ++i) {
        Engine::Node& bar = world.CreateNode("Bar" + std::to_string(i), &chartNode);
        // Both anchors start at y 0, so the bar has no height until the chart animates it.
        bar.rect().SetAnchors({0, 0}, {0.2f, 0});
        axis.xAxisBars.push_back(Bar{bar.Handle(), {}, 0, 0});
    }
    const std::vector<int> display{0, 5, 10};
    // Heights come from the first list and labels from the second. Divided by the largest value,
    // 10, the data 2, 5 and 10 give tops of 0.2, 0.5 and 1.0. Bar 0 differs between the lists on
    // purpose: it gets a height from its 2 but no label from its 0.
    axis.SetChartData({2, 5, 10}, &display);
    auto& chart = chartNode.AddComponent<BarChart>();
    chart.axes.emplace_back(&axis);
    // The staggered starts are timed from this call, so the axis and its data have to be in place
    // first.
    chart.UpdateChart();
    // A bar grows by raising its upper anchor, so this y is its height as a share of the parent.
    auto top = [&](int i) { return axis.xAxisBars[static_cast<std::size_t>(i)].rectTransform->rect().anchorMax().y; };
    Seconds(0.40);
    EXPECT_GT(top(1), 0.0f);         // 0.38 s in: the second bar has started
    EXPECT_FLOAT_EQ(top(2), 0.0f);   // the third starts 0.41 s after the call
    Seconds(1.2);
    EXPECT_NEAR(top(0), 0.2f, 1e-4);
    EXPECT_NEAR(top(1), 0.5f, 1e-4);
    EXPECT_NEAR(top(2), 1.0f, 1e-4);
    EXPECT_FALSE(axis.xAxisBars[0].valueLabel);  // display value 0 never gets a label
    ASSERT_TRUE(axis.xAxisBars[2].valueLabel);
    EXPECT_EQ(axis.xAxisBars[2].valueLabel->text(), "10");
    EXPECT_FLOAT_EQ(axis.xAxisBars[2].valueLabel->color.a, 1.0f);
}

TEST_F(WidgetFixture, StarRatingRaisesOnlyOnAChange) {
    std::vector<Engine::Button*> buttons;
    std::vector<Engine::Image*> fills;
    Engine::Button* zero = nullptr;
    auto& rating = Build<StarRatingSelector>("Rating", [&](StarRatingSelector& r) {
        for (int i = 0; i < 5; ++i) {
            // The order of the stars sets the rating: the star at index i stands for i + 1. Zero
            // therefore needs a button of its own.
            Engine::Button& b = MakeButton("Star" + std::to_string(i), &r.node());
            Engine::Image& fill = world.CreateNode("Fill", &b.node()).AddComponent<Engine::Image>();
            buttons.push_back(&b);
            fills.push_back(&fill);
            r.stars.push_back({&b, &fill});
        }
        zero = &MakeButton("Zero", &r.node());
        r.setZeroStarsButton = zero;
    });
    std::vector<int> events;
    auto sub = rating.OnStarRatingChanged.Subscribe([&](int r) { events.push_back(r); });
    // Index 2 is the third star and gives 3. The second click leaves the rating at 3, so the list
    // still holds one event. The fills at index 2 and 3 then mark the edge between lit and unlit
    // stars.
    buttons[2]->onClick.Raise();
    buttons[2]->onClick.Raise();
    EXPECT_EQ(events, std::vector<int>{3});
    EXPECT_TRUE(fills[2]->node().activeSelf());
    EXPECT_FALSE(fills[3]->node().activeSelf());
    zero->onClick.Raise();
    EXPECT_EQ(events, (std::vector<int>{3, 0}));
    EXPECT_FALSE(fills[0]->node().activeSelf());
}

// ---- toggles

TEST_F(WidgetFixture, ToggleButtonKnobAndEvents) {
    Engine::Button* button = nullptr;
    Engine::Node* knob = nullptr;
    auto& toggle = Build<ToggleButton>("Toggle", [&](ToggleButton& t) {
        button = &MakeButton("Button", &t.node());
        knob = &world.CreateNode("Knob", &t.node());
        // This is the off position. Turning the toggle on mirrors x and keeps y, so (-40, 3)
        // becomes (40, 3); the odd y is there to show that it does not change.
        knob->rect().SetAnchoredPosition({-40, 3});
        t.button = button;
        t.toggleKnob = knob->Handle();
    });
    std::vector<bool> events;
    auto sub = toggle.onToggleChanged.Subscribe([&](bool on) { events.push_back(on); });
    // The toggle is off already, so this call changes nothing and raises nothing.
    toggle.SetIsOn(false);
    EXPECT_TRUE(events.empty());
    toggle.SetIsOn(true);
    EXPECT_EQ(knob->rect().anchoredPosition(), Vec2(40, 3));  // at once, no event
    EXPECT_TRUE(events.empty());
    // A click raises the event, unlike SetIsOn above. The knob's position is checked after a
    // further 0.35 s, which leaves time for its move back.
    button->onClick.Raise();
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_EQ(events, std::vector<bool>{false});
    Seconds(0.35);
    EXPECT_EQ(knob->rect().anchoredPosition(), Vec2(-40, 3));
}

TEST_F(WidgetFixture, ToggleSwitchRaisesForTheChosenSegmentAgain) {
    Engine::Button *a = nullptr, *b = nullptr;
    Engine::Image* highlight = nullptr;
    auto& sw = Build<ToggleSwitch>("Switch", [&](ToggleSwitch& s) {
        a = &MakeButton("A", &s.node(), -100);
        b = &MakeButton("B", &s.node(), 100);
        highlight = &world.CreateNode("Highlight", &s.node()).AddComponent<Engine::Image>();
        s.buttons = {a, b};
        s.selectionImage = highlight;
    });
    std::vector<std::string> chosen;
    auto sub = sw.OnButtonSelected.Subscribe([&](Engine::Button* btn) { chosen.push_back(btn->node().name); });
    // Choosing the same segment twice raises twice, in contrast to the star rating and the tabs
    // panel, which stay silent when nothing changes.
    b->onClick.Raise();
    b->onClick.Raise();
    EXPECT_EQ(chosen, (std::vector<std::string>{"B", "B"}));
    Seconds(0.5);
    // The highlight ends at the x that B was given, fully opaque.
    EXPECT_EQ(highlight->rectTransform().anchoredPosition().x, 100);
    EXPECT_FLOAT_EQ(highlight->color.a, 1.0f);
    // C joins after the switch was created, so AddToggleButton itself has to connect its click.
    Engine::Button& c = MakeButton("C", &sw.node(), 300);
    sw.AddToggleButton(&c);
    c.onClick.Raise();
    EXPECT_EQ(chosen.back(), "C");
}

TEST_F(WidgetFixture, TabsPanelKeepsAnEarlyChoiceAndIgnoresTheSameTab) {
    std::vector<Engine::Button*> buttons;
    auto& panel = Build<TabsPanel>("Tabs", [&](TabsPanel& p) {
        for (int i = 0; i < 3; ++i) {
            Engine::Node& slot = world.CreateNode("Slot" + std::to_string(i), &p.node());
            // Each button sits at x 0 inside a slot that carries the offset. The highlight must
            // therefore work out the button's place in the panel: slot 2 is at 200, although the
            // button's own x is 0.
            slot.rect().SetAnchoredPosition({100.0f * i, 0});
            buttons.push_back(&MakeButton("Tab", &slot));
            p.tabs.push_back(Tab{"", buttons.back(), nullptr});
        }
        p.tabSelectedButtonImage = &world.CreateNode("Highlight", &p.node()).AddComponent<Engine::Image>();
        p.defaultTabIndex = 0;
    });
    std::vector<int> events;
    auto sub = panel.OnTabSelected.Subscribe([&](int i) { events.push_back(i); });
    // This choice is made before a frame has run since the panel was built. The default tab 0 must
    // not replace it during that first frame.
    panel.SelectTab(2);
    Frames(1);
    EXPECT_EQ(panel.selectedTabIndex(), 2);
    // Neither this click on the tab already chosen nor index 7, with just three tabs present, adds
    // an event or moves the selection.
    buttons[2]->onClick.Raise();
    panel.SelectTab(7);
    EXPECT_EQ(events, std::vector<int>{2});
    Seconds(0.4);
    EXPECT_NEAR(panel.tabSelectedButtonImage->rectTransform().anchoredPosition().x, 200, 0.5);
}

// ---- avatars

std::shared_ptr<Engine::Sprite> NamedSprite(const std::string& name) {
    // The tests tell sprites apart by name alone, so no picture is loaded.
    auto s = std::make_shared<Engine::Sprite>();
    s->name = name;
    return s;
}

// Without a layer count the avatar has no layer list at all, which is a different case from a
// count of 0, an empty list. Layer sprites are named by index, so avatar "b" has "b0", "b1" and so
// on.
AvatarRefPtr MakeAvatar(const std::string& name, std::optional<int> layers = std::nullopt) {
    auto a = std::make_shared<AvatarRef>();
    a->faceSprite = NamedSprite(name + "-face");
    a->sayRestSprite = NamedSprite(name + "-rest");
    a->saySmallSprite = NamedSprite(name + "-small");
    a->sayMediumSprite = NamedSprite(name + "-medium");
    a->sayLargeSprite = NamedSprite(name + "-large");
    if (layers) {
        a->extraSpriteLayers.emplace();
        for (int i = 0; i < *layers; ++i) a->extraSpriteLayers->push_back({"L", NamedSprite(name + std::to_string(i)), {100, -50}});
    }
    return a;
}

// The face image sits on the avatar's own node and the mouth on a child, so the node has one child
// before extra layers are added.
template <class T>
T& MakeAvatarNode(Engine::World& world, Engine::Node& parent, const std::string& name) {
    Engine::Node& n = world.CreateNode(name, &parent);
    auto& avatar = n.AddComponent<T>();
    avatar.faceImage = &n.AddComponent<Engine::Image>();
    avatar.mouthImage = &world.CreateNode("Mouth", &n).AddComponent<Engine::Image>();
    return avatar;
}

TEST_F(WidgetFixture, AvatarLayersAreReusedAndPlacedInSpriteUnits) {
    auto& avatar = MakeAvatarNode<StaticAvatar>(world, Root(), "Avatar");
    avatar.SetAvatar(MakeAvatar("a", 5));
    ASSERT_TRUE(avatar.extraSprites);
    ASSERT_EQ(avatar.extraSprites->size(), 5u);
    // Kept to prove that the next avatar reuses this very image object and only swaps its sprite.
    Engine::Image* firstLayer = (*avatar.extraSprites)[0].Get();
    avatar.SetAvatar(MakeAvatar("b", 3));
    ASSERT_EQ(avatar.extraSprites->size(), 3u);
    EXPECT_EQ((*avatar.extraSprites)[0].Get(), firstLayer);
    EXPECT_EQ(firstLayer->sprite()->name, "b0");
    // Going from five layers to three must also remove the two surplus nodes, not merely shorten
    // the list.
    EXPECT_EQ(avatar.node().childCount(), 4u);  // the mouth and three layers
    const Engine::Vec3 p = firstLayer->rectTransform().localPosition();
    // Layer positions are scaled by 0.31, so the (100, -50) set in MakeAvatar becomes (31, -15.5).
    EXPECT_NEAR(p.x, 31, 1e-4);
    EXPECT_NEAR(p.y, -15.5, 1e-4);
    EXPECT_EQ(avatar.faceImage->overrideSprite->name, "b-face");
    EXPECT_EQ(avatar.mouthImage->sprite()->name, "b-rest");

    avatar.SetAvatar(MakeAvatar("c"));  // no layer list: the earlier layers stay
    EXPECT_EQ(avatar.extraSprites->size(), 3u);
    // A null avatar clears the current reference and logs a message, but the pictures of the last
    // avatar stay in place.
    avatar.SetAvatar(nullptr);
    EXPECT_EQ(avatar.CurrentAvatar, nullptr);
    EXPECT_TRUE(log.Contains("[StaticAvatar] Avatar reference is null."));
    EXPECT_EQ(avatar.faceImage->overrideSprite->name, "c-face");
}

TEST_F(WidgetFixture, MouthShapeThresholds) {
    auto& avatar = MakeAvatarNode<AnimatedAvatar>(world, Root(), "Talker");
    // The loudness is a float mean widened to double, compared with the float thresholds.
    struct Case {
        float value;
        int shape;
    };
    // Each threshold belongs to the shape above it: 0.0029 still gives 1 and 0.003 gives 2. The
    // values are written as floats and widened afterwards because a double 0.003 is not the same
    // number as 0.003f and could fall on the other side.
    for (const Case& c : {Case{0, 0}, Case{0.00049f, 0}, Case{0.0005f, 1}, Case{0.0029f, 1}, Case{0.003f, 2}, Case{0.0054f, 2},
                          Case{0.0055f, 3}, Case{1, 3}})
        EXPECT_EQ(avatar.MouthShapeFor(static_cast<double>(c.value)), c.shape) << c.value;
}

TEST_F(WidgetFixture, LipSyncFollowsTheVoiceAndRestsWhenItEnds) {
    Media::SilentAudioOutput output;
    auto& avatar = MakeAvatarNode<AnimatedAvatar>(world, Root(), "Talker");
    avatar.audioSrc = std::make_shared<Media::AudioSource>(output);
    avatar.SetAvatar(MakeAvatar("t"));
    // A loud square wave opens the mouth wide.
    std::vector<float> loud(8000);
    // The sign flips after 8 samples, which at 8000 samples a second makes a 500 Hz wave. The 8000
    // samples last 1 s.
    for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = (i / 8) % 2 ? 0.9f : -0.9f;
    auto voice = Media::AudioClip::FromSamples(loud, 1, 8000, "voice");
    // A null clip must not start the mouth routine.
    avatar.PlayOneShot(nullptr, 1);
    EXPECT_FALSE(avatar.IsMouthRoutineRunning());
    Frames(1);
    avatar.PlayOneShot(voice, 1);
    EXPECT_TRUE(avatar.IsMouthRoutineRunning());
    Seconds(0.2);
    EXPECT_GT(avatar.sayIndex, 0);
    avatar.PlayOneShot(voice, 1);  // a second line joins the running routine
    // The second line began about 0.2 s in and lasts 1 s, so this wait runs past the end of both.
    // The mouth must then be back on its rest sprite.
    Seconds(1.5);
    EXPECT_FALSE(avatar.IsMouthRoutineRunning());
    EXPECT_EQ(avatar.sayIndex, 0);
    EXPECT_EQ(avatar.mouthImage->sprite()->name, "t-rest");

    // A clip shorter than one sampling step: sampled at once, at rest after the first wait.
    avatar.PlayOneShot(Media::AudioClip::FromSamples(std::vector<float>(200, 0.9f), 1, 8000, "blip"), 1);
    // 200 samples at 8000 a second are 25 ms of sound, so one wait is enough to finish.
    Seconds(0.07);
    EXPECT_FALSE(avatar.IsMouthRoutineRunning());
    EXPECT_EQ(avatar.sayIndex, 0);
}

struct CarouselFixture : WidgetFixture {
    // The catalogue source is static and outlives the world. Left set, it would hand avatars to
    // the test that expects none.
    ~CarouselFixture() override { RotatingAvatar::CatalogAvatars() = nullptr; }
    RotatingAvatar& MakeCarousel() {
        Engine::Node& holder = world.CreateNode("Carousel", &Root());
        auto& carousel = holder.AddComponent<RotatingAvatar>();
        carousel.avatar = &MakeAvatarNode<StaticAvatar>(world, holder, "Avatar");
        return carousel;
    }
};

TEST_F(CarouselFixture, WithNoAvatarsItTurnsWithoutFailing) {
    RotatingAvatar& carousel = MakeCarousel();
    carousel.Animate();
    // MakeCarousel supplies one image, so Animate has to create the second one that the turning
    // needs.
    ASSERT_TRUE(carousel.otherAvatar);
    // Long enough to keep turning with nothing to show; the null avatars must not stop it.
    Seconds(2);
    EXPECT_TRUE(carousel.isAnimating);
    EXPECT_EQ(carousel.avatar->CurrentAvatar, nullptr);
    carousel.StopAnimating();
    EXPECT_FALSE(carousel.isAnimating);
}

TEST_F(CarouselFixture, SetReadyBringsTheFoundAvatarInAndStopsWithItCentred) {
    RotatingAvatar::CatalogAvatars() = [] { return std::vector<AvatarRefPtr>{MakeAvatar("x"), MakeAvatar("y"), MakeAvatar("z")}; };
    RotatingAvatar& carousel = MakeCarousel();
    carousel.Animate();
    // The queue is filled and the first image already has an avatar before a frame has run.
    EXPECT_EQ(carousel.randomAvatarQueue.size(), 3u);
    EXPECT_NE(carousel.avatar->CurrentAvatar, nullptr);
    AvatarRefPtr found = MakeAvatar("found");
    StaticAvatar* readyImage = nullptr;
    // The callback hands over the image that shows the found avatar. The test takes the pointer
    // from it, since either of the two images could be the one.
    carousel.SetReady(found, [&](StaticAvatar& image) { readyImage = &image; });
    Seconds(2.5);
    ASSERT_NE(readyImage, nullptr);
    EXPECT_EQ(readyImage->CurrentAvatar, found);
    EXPECT_FALSE(carousel.isAnimating);
    EXPECT_NEAR(readyImage->rectTransform().localPosition().x, 0, 1.0);
    const float x = readyImage->rectTransform().localPosition().x;
    // The centre is checked with a tolerance of 1 unit, but this second reading must match
    // exactly: one more second of animation would shift x if anything still moved the image.
    Seconds(1);
    EXPECT_EQ(readyImage->rectTransform().localPosition().x, x);  // stopped
}

// ---- online players

struct FakeScope final : IMatchmakerScope {
    // A plain flag kept apart from the events, so a test can make the scope inactive without
    // raising exit.
    bool active = false;
    int requests = 0;
    std::int32_t count = 0;
    Core::Event<> enter, exit;
    Core::Event<std::int32_t, std::uint16_t> received;
    bool IsActive() const override { return active; }
    Core::Event<>& OnEnterScopeEvent() override { return enter; }
    Core::Event<>& OnExitScopeEvent() override { return exit; }
    Core::Event<std::int32_t, std::uint16_t>& OnOnlinePlayerCountReceived() override { return received; }
    std::int32_t OnlinePlayerCount() const override { return count; }
    // Only counts the request. The reply comes when the test calls Answer, so it controls the
    // moment.
    void GetOnlinePlayerCount() override { ++requests; }
    void Enter() {
        // Set before the event is raised, so a listener that asks IsActive from its handler sees
        // the new state. Leave follows the same order.
        active = true;
        enter.Raise();
    }
    void Leave() {
        active = false;
        exit.Raise();
    }
    void Answer(std::int32_t c) {
        // Stored first, so OnlinePlayerCount agrees with the value the event carries.
        count = c;
        received.Raise(c, 0);
    }
};

struct OnlineFixture : WidgetFixture {
    FakeScope scope;
    OnlineFixture() {
        OnlinePlayersIndicator::MatchmakerScopeSource() = [this] { return &scope; };
    }
    // The static source holds a pointer to this fixture and must not outlive it.
    ~OnlineFixture() override { OnlinePlayersIndicator::MatchmakerScopeSource() = nullptr; }
    OnlinePlayersIndicator& Make() {
        Engine::Node& n = world.CreateNode("Online", &Root());
        auto& animator = n.AddComponent<TextNumberAnimator>();
        animator.textField = &n.AddComponent<Engine::TextLabel>();
        auto& indicator = n.AddComponent<OnlinePlayersIndicator>();
        indicator.onlinePlayersLabel = &animator;
        // Lets the indicator start up, because the tests read the label and the request count
        // directly after Make.
        Frames(1);
        return indicator;
    }
};

TEST_F(OnlineFixture, PollsEveryFiveSecondsOnlyInsideTheScope) {
    scope.count = 12;
    OnlinePlayersIndicator& indicator = Make();
    // Outside the scope the count already known is shown without sending a request.
    EXPECT_EQ(indicator.onlinePlayersLabel->TextField()->text(), "12");
    EXPECT_EQ(scope.requests, 0);
    scope.Enter();
    EXPECT_EQ(scope.requests, 1);  // the first request goes at once
    // Requests go out at 0, 5 and 10 s, which makes three; the extra 0.1 s keeps the last one
    // clear of frame rounding.
    Seconds(10.1);
    EXPECT_EQ(scope.requests, 3);
    scope.Leave();
    // Two more requests would fall into these 10 s if polling went on after the exit.
    Seconds(10);
    EXPECT_EQ(scope.requests, 3);
    scope.Enter();
    EXPECT_EQ(scope.requests, 4);
}

TEST_F(OnlineFixture, CountsToNewValuesOnly) {
    scope.active = true;
    scope.count = 7;
    OnlinePlayersIndicator& indicator = Make();
    EXPECT_EQ(scope.requests, 1);  // already inside the scope at start
    Engine::TextLabel& label = *indicator.onlinePlayersLabel->TextField();
    // 7 is on the label already, so the answer starts no count. The animator is the target under
    // which a running count can be found.
    scope.Answer(7);
    EXPECT_FALSE(world.tweens().IsTweening(indicator.onlinePlayersLabel.Get()));
    scope.Answer(40);
    EXPECT_TRUE(world.tweens().IsTweening(indicator.onlinePlayersLabel.Get()));
    Seconds(1.3);
    EXPECT_EQ(label.text(), "40");
    EXPECT_EQ(indicator.lastPlayerCount, 40);
}

TEST_F(OnlineFixture, OutsideTheScopeTheRoutineSendsNothing) {
    OnlinePlayersIndicator& indicator = Make();
    scope.Enter();
    scope.active = false;  // the scope went inactive without an exit event
    // Read after Enter, so the request sent on entering is already included.
    const int before = scope.requests;
    // Covers the next poll at 5 s. The routine stays alive because no exit event stopped it, but
    // it checks the scope before sending.
    Seconds(6);
    EXPECT_EQ(scope.requests, before);
    EXPECT_TRUE(indicator.IsPolling());
}

}  // namespace
