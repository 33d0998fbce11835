/*
 * Feeds simulated pointer, key and text input to a test world and checks how nodes and controls
 * react. The fixture puts one canvas on a 1920 by 1080 screen, and tests hang boxes on it and aim
 * at them in canvas coordinates turned into pixels. Helpers such as ClickNode have delivered their
 * input by the time they return, while a test that calls world.input() directly must run a frame
 * before it checks. Steps inside a test build on each other: focus, selection, hover and disabled
 * state carry over to the next step, so their order matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EngineTestSupport.h"
#include "engine/Canvas.h"
#include "engine/Clipboard.h"
#include "engine/InputField.h"
#include "engine/Renderer.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"
#include "engine/TestInput.h"

using namespace Engine;
using namespace Engine::Testing;

namespace {
// Counts every pointer callback it gets, in order.
struct Probe : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IPointerEnterHandler,
               IPointerExitHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    // Kept in arrival order so that a test can compare the whole sequence. Tests clear it between
    // gestures, or counts from an earlier gesture would add to the next.
    std::vector<std::string> events;
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};
}  // namespace

// The world belongs to the base class, so it exists before the canvas initializer and the
// constructor body use it.
struct InputTest : EngineTest {
    Node& canvas = world.CreateNode("Canvas");
    // The frame at the end lets the canvas take its size from the screen before any test places or
    // hits something on it.
    InputTest() {
        world.screen().SetSize(1920, 1080);
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<CanvasScaler>();
        world.RunFrame(0.01);
    }
    // The Image is what makes a box show up in raycasts and in the draw list; a bare node would do
    // neither. The position is relative to the parent, so a box at {0, 0} sits in the middle of
    // it.
    Node& Box(Node& parent, Vec2 pos, Vec2 size, const char* name = "Box") {
        Node& n = world.CreateNode(name, &parent);
        n.rect().SetAnchoredPosition(pos);
        n.rect().SetSizeDelta(size);
        n.AddComponent<Image>();
        return n;
    }
    // Canvas coordinates start at the middle of the screen, so half of 1920 by 1080 is added:
    // {-100, -300} becomes {860, 240}. It holds only for the screen size set in the constructor
    // and one canvas unit to a pixel.
    static Vec2 Screen(Vec2 canvasPos) { return canvasPos + Vec2{960, 540}; }
    // Holds references only, so the parts can be used just as long as the node they came from
    // lives.
    struct FieldParts {
        Node& node;
        InputField& field;
        TextLabel& label;
    };
    // A text field with its label, in the middle of the canvas.
    FieldParts MakeField() {
        Node& node = Box(canvas, {0, 0}, {400, 60}, "Field");
        auto& field = node.AddComponent<InputField>();
        Node& textNode = world.CreateNode("Text", &node);
        auto& label = textNode.AddComponent<TextLabel>();
        // The label covers part of the box; with this off it cannot be the raycast hit, and a
        // click lands on the field's own Image.
        label.raycastTarget = false;
        // The field shows its text through this label, which is where the password test reads the
        // masked form.
        field.textComponent = &label;
        return {node, field, label};
    }
};

// The boxes overlap at the canvas centre, so each raycast there is settled by one rule at a time:
// the later sibling wins, then a node loses its claim by raycastTarget, then by a group that does
// not block, and at last sort order outranks sibling order.
TEST_F(InputTest, RaycastHonoursDrawOrderGroupsRaycastTargetsAndSortOverrides) {
    Node& back = Box(canvas, {0, 0}, {400, 400}, "Back");
    Node& front = Box(canvas, {0, 0}, {200, 200}, "Front");
    EXPECT_EQ(world.eventSystem().Raycast(Screen({0, 0})).node, &front);
    front.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(world.eventSystem().Raycast(Screen({0, 0})).node, &back);
    front.GetComponent<Image>()->raycastTarget = true;
    front.AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(world.eventSystem().Raycast(Screen({0, 0})).node, &back);
    // Inactive from here on, Front takes no part in the later hits or in the draw list count.
    front.SetActive(false);
    // A popup layer with a sort override draws and hits above later siblings.
    Node& popup = Box(canvas, {0, 0}, {100, 100}, "Popup");
    auto& layer = popup.AddComponent<Canvas>();
    layer.overrideSorting = true;
    layer.sortingOrder = 10;
    Node& late = Box(canvas, {0, 0}, {300, 300}, "Late");
    EXPECT_EQ(world.eventSystem().Raycast(Screen({0, 0})).node, &popup);
    // 120 is outside the popup, which reaches 50 from the centre, but inside Late, which reaches
    // 150, so the sort override wins only where the popup really is.
    EXPECT_EQ(world.eventSystem().Raycast(Screen({120, 0})).node, &late);
    const DrawList list = BuildDrawList(world);
    // Back, Late and Popup; the last item is drawn on top, so Popup must come last although it was
    // created before Late.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items.back().node, &popup);
    // A negative order puts the layer beneath the content of the canvas it sits in, so the same
    // point now hits Late.
    layer.sortingOrder = -1;
    EXPECT_EQ(world.eventSystem().Raycast(Screen({0, 0})).node, &late);
    EXPECT_FALSE(world.eventSystem().Raycast(Screen({900, 500})));
}

// Group alphas multiply down the tree and then with the image's own: 0.5 * 0.5 * 0.8 = 0.2. The
// parent is drawn first, so the inner box is item 1.
TEST_F(InputTest, DrawListMultipliesGroupAlphaAndSkipsInvisibleGroups) {
    Node& panel = Box(canvas, {0, 0}, {400, 400});
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    Node& inner = Box(panel, {0, 0}, {100, 100});
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    inner.GetComponent<Image>()->color = Color(1, 0, 0, 0.8f);
    DrawList list = BuildDrawList(world);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_FLOAT_EQ(list.items[1].color.a, 0.8f * 0.25f);
    // Zero on the outer group drops the inner box as well: the items are left out of the list, not
    // listed with alpha 0.
    panel.GetComponent<CanvasGroup>()->alpha = 0;
    EXPECT_TRUE(BuildDrawList(world).items.empty());
}

// The icon has no handler of its own, so its events go up to the Probe on the button. The exact
// list also fixes the order: the pointer enters before it presses, and the click follows the
// release.
TEST_F(InputTest, ClickGoesToTheNearestHandlerAndDragNeedsTheThreshold) {
    Node& button = Box(canvas, {0, 0}, {300, 100}, "Button");
    auto& probe = button.AddComponent<Probe>();
    Node& icon = Box(button, {0, 0}, {50, 50}, "Icon");
    EXPECT_TRUE(ClickNode(world, icon));
    EXPECT_EQ(probe.events, (std::vector<std::string>{"enter", "down", "up", "click"}));

    probe.events.clear();
    Drag(world, Screen({0, 0}), Screen({9, 0}), 3);  // under the threshold: still a click
    EXPECT_EQ(std::count(probe.events.begin(), probe.events.end(), "click"), 1);
    EXPECT_EQ(std::count(probe.events.begin(), probe.events.end(), "begin"), 0);

    probe.events.clear();
    // The release at 100 is still on the button, which reaches 150 from its centre, so the click
    // is missing because of the drag and not because the pointer left.
    Drag(world, Screen({0, 0}), Screen({100, 0}), 4);
    EXPECT_EQ(std::count(probe.events.begin(), probe.events.end(), "begin"), 1);
    EXPECT_EQ(std::count(probe.events.begin(), probe.events.end(), "end"), 1);
    EXPECT_EQ(std::count(probe.events.begin(), probe.events.end(), "click"), 0);

    probe.events.clear();
    world.input().PointerMove(Screen({800, 400}));
    world.RunFrame(0.01);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"exit"}));
}

// The watcher looks from inside OnUpdate, so it sees the press only if input is handled before
// components update in the same frame.
TEST_F(InputTest, InputIsDeliveredBeforeUpdatesAndPerFrameQueriesReset) {
    struct Watcher : Component {
        bool sawPress = false, sawBack = false;
        void OnUpdate() override {
            // Latched, so that a later frame in which the query is false does not wipe out what
            // one frame saw.
            sawPress = sawPress || world().input().AnyPointerPressedThisFrame();
            sawBack = sawBack || world().input().BackKeyPressedThisFrame();
        }
    };
    auto& w = canvas.AddComponent<Watcher>();
    world.RunFrame(0.01);
    world.input().PointerDown(Screen({0, 0}));
    world.input().KeyPress(Key::Escape);
    world.RunFrame(0.01);
    EXPECT_TRUE(w.sawPress);
    EXPECT_TRUE(w.sawBack);
    // The pointer is never released here, yet the query turns false: it reports the moment of the
    // press and not the held state.
    world.RunFrame(0.01);
    EXPECT_FALSE(world.input().AnyPointerPressedThisFrame());
    EXPECT_FALSE(world.input().KeyPressedThisFrame(Key::Escape));
}

// A click needs both the button and the group above it to be interactable; each is switched off in
// turn while the other is on, and the count must stay at 1.
TEST_F(InputTest, ButtonsClickOnlyWhenInteractableThroughTheirGroups) {
    Node& panel = Box(canvas, {0, 0}, {600, 600});
    auto& group = panel.AddComponent<CanvasGroup>();
    Node& node = Box(panel, {0, 0}, {200, 80}, "Button");
    auto& button = node.AddComponent<Button>();
    button.targetGraphic = node.GetComponent<Image>();
    int clicks = 0;
    auto sub = button.onClick.Subscribe([&] { ++clicks; });
    ClickNode(world, node);
    EXPECT_EQ(clicks, 1);
    group.interactable = false;
    ClickNode(world, node);
    EXPECT_EQ(clicks, 1);
    // The tint fades over time, so time has to pass before the colour can be compared exactly with
    // the end colour.
    world.AdvanceTime(0.2);
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Disabled);
    EXPECT_EQ(node.GetComponent<Image>()->stateTint, button.colors.disabledColor) << "a tint fade ends at the state colour";
    group.interactable = true;
    button.SetInteractable(false);
    ClickNode(world, node);
    EXPECT_EQ(clicks, 1);
    // A handler that throws is logged; the frame goes on.
    button.SetInteractable(true);
    auto bad = button.onClick.Subscribe([] { throw std::runtime_error("click handler failed"); });
    // Must exist before the click, as it has to be listening when the exception is logged.
    Core::LogCapture capture;
    ClickNode(world, node);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(capture.Contains("click handler failed"));
}

// The steps form one continuous gesture, each starting from the state the last one left. After the
// release the button stays selected, so leaving it still shows the selected sprite; only a press
// on empty space clears the selection and brings back the authored sprite.
TEST_F(InputTest, SpriteSwapShowsTheSpriteOfEachState) {
    Node& node = Box(canvas, {0, 0}, {200, 80}, "Button");
    auto& image = *node.GetComponent<Image>();
    auto normal = std::make_shared<Sprite>();
    image.SetSprite(normal);
    auto& button = node.AddComponent<Button>();
    button.targetGraphic = &image;
    button.transition = Selectable::Transition::SpriteSwap;
    SpriteState& st = button.spriteState;
    st.highlightedSprite = std::make_shared<Sprite>();
    st.pressedSprite = std::make_shared<Sprite>();
    st.disabledSprite = std::make_shared<Sprite>();
    st.selectedSprite = std::make_shared<Sprite>();
    const Vec2 at = ScreenCenter(node);
    // The expected sprite is copied while the table is built, so the state sprites must be
    // assigned before it. The actions capture by reference and run later, in the loop.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::shared_ptr<Sprite> shown;
    } steps[] = {
        {"hover", [&] { world.input().PointerMove(at); }, st.highlightedSprite},
        {"press", [&] { world.input().PointerDown(at); }, st.pressedSprite},
        {"release inside", [&] { world.input().PointerUp(at); }, st.selectedSprite},
        {"leave", [&] { world.input().PointerMove({5, 5}); }, st.selectedSprite},
        {"press on nothing", [&] { world.input().PointerDown({5, 5}); world.input().PointerUp({5, 5}); }, normal},
        {"not interactable", [&] { button.SetInteractable(false); }, st.disabledSprite},
        {"interactable again", [&] { button.SetInteractable(true); }, normal},
    };
    for (auto& s : steps) {
        s.act();
        world.RunFrame(1.0 / 60);
        EXPECT_EQ(image.activeSprite(), s.shown) << s.what;
        EXPECT_EQ(image.sprite(), normal) << "the authored sprite stays";
    }
    world.input().PointerMove(at);
    world.input().PointerDown(at);
    world.RunFrame(1.0 / 60);
    // If the pressed sprite were not showing, the check after the disable would prove nothing, so
    // the test stops here. That check runs with no frame in between: the sprite must drop at once.
    ASSERT_EQ(image.activeSprite(), st.pressedSprite);
    button.SetEnabled(false);
    EXPECT_EQ(image.activeSprite(), normal) << "a disabled control drops its state sprite";
}

TEST_F(InputTest, TogglesInAGroupAndSliderValues) {
    Node& groupNode = world.CreateNode("Group", &canvas);
    auto& group = groupNode.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        Node& n = Box(canvas, {i * 150.0f, 0}, {100, 100}, "Toggle");
        auto& t = n.AddComponent<Toggle>();
        // The state is set before the toggle joins the group, so the group starts with exactly one
        // toggle on.
        t.SetIsOnWithoutNotify(i == 0);
        t.SetGroup(&group);
        toggles.push_back(&t);
    }
    std::vector<bool> changes;
    auto sub = toggles[2]->onValueChanged.Subscribe([&](bool on) { changes.push_back(on); });
    ClickNode(world, toggles[2]->node());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    // Clicking the toggle that is already on changes nothing and raises nothing, which is why the
    // list of changes still holds a single entry.
    ClickNode(world, toggles[2]->node());
    EXPECT_TRUE(toggles[2]->isOn()) << "the group keeps one toggle on";
    EXPECT_EQ(changes, (std::vector<bool>{true}));

    Node& sliderNode = Box(canvas, {0, -300}, {400, 40}, "Slider");
    auto& slider = sliderNode.AddComponent<Slider>();
    Node& fill = world.CreateNode("Fill", &sliderNode);
    slider.fillRect = fill.Handle();
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    float last = -1;
    auto s2 = slider.onValueChanged.Subscribe([&](float v) { last = v; });
    // Whole numbers round 3.6 to 4, and the fill's right anchor follows the value's share of the
    // range: 4 / 10 = 0.4.
    slider.SetValue(3.6f);
    EXPECT_EQ(slider.value(), 4);
    EXPECT_EQ(last, 4);
    EXPECT_FLOAT_EQ(fill.rect().anchorMax().x, 0.4f);
    // Above the maximum, the value is clamped to 10.
    slider.SetValue(42);
    EXPECT_EQ(slider.value(), 10);
    // The slider runs from -200 to 200, so -100 is 100 / 400 = 0.25 of the range, or 2.5, which
    // rounds up to 3.
    ClickAt(world, Screen({-100, -300}));  // a quarter along
    EXPECT_EQ(slider.value(), 3);
}

TEST_F(InputTest, ScrollViewDragInertiaElasticityAndStop) {
    Node& view = Box(canvas, {0, 0}, {400, 300}, "Scroll");
    auto& scroll = view.AddComponent<ScrollRect>();
    view.AddComponent<RectMask>();
    Node& content = world.CreateNode("Content", &view);
    // With anchor and pivot at the top left, the content's x is 0 at the start of the scroll and
    // -(1200 - 400) = -800 at its end.
    content.rect().SetAnchors({0, 1}, {0, 1});
    content.rect().SetPivot({0, 1});
    content.rect().SetSizeDelta({1200, 300});
    scroll.content = content.Handle();
    scroll.vertical = false;
    std::vector<Vec2> values;
    auto sub = scroll.onValueChanged.Subscribe([&](Vec2 v) { values.push_back(v); });
    world.RunFrame(0.01);
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0);

    // Moves 200 pixels left in steps of 50: the first step gets past the drag threshold, the other
    // three carry the content about 150, and the coasting frame adds the rest, which gives the
    // bounds below.
    Drag(world, Screen({100, 0}), Screen({-100, 0}), 4, 1.0 / 60);
    const float afterDrag = content.rect().anchoredPosition().x;
    // It follows the pointer from where the drag began (past the threshold), then coasts a frame.
    EXPECT_LT(afterDrag, -150);
    EXPECT_GT(afterDrag, -200);
    EXPECT_LT(scroll.velocity.x, 0);
    world.AdvanceTime(0.5);
    const float coasted = content.rect().anchoredPosition().x;
    EXPECT_LT(coasted, afterDrag) << "inertia carries the content on";
    // The content must still be moving here, or the stop that follows would have nothing to stop.
    EXPECT_GT(std::fabs(scroll.velocity.x), 0);
    scroll.StopMovement();
    world.AdvanceTime(0.2);
    EXPECT_EQ(content.rect().anchoredPosition().x, coasted);
    EXPECT_FALSE(values.empty());

    // Pulled past the start, the elastic edge brings it back.
    scroll.SetHorizontalNormalizedPosition(0);
    // At the start there is nothing further left to reveal, so this 200-pixel pull to the right
    // goes wholly past the edge.
    Drag(world, Screen({-100, 0}), Screen({100, 0}), 4);
    EXPECT_GT(content.rect().anchoredPosition().x, 0);
    EXPECT_LT(content.rect().anchoredPosition().x, 200) << "rubber-banding resists the pull";
    world.AdvanceTime(2.0);
    EXPECT_NEAR(content.rect().anchoredPosition().x, 0, 0.5);

    scroll.SetHorizontalNormalizedPosition(1);
    EXPECT_NEAR(content.rect().anchoredPosition().x, -800, 1e-2);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 1, 1e-4);
}

TEST_F(InputTest, InputFieldEditingSelectionLimitsMaskingAndEvents) {
    auto [node, field, label] = MakeField();
    // The limit counts characters, not bytes: "héllo " is 6 characters but 7 bytes in UTF-8, and
    // the caret position is counted the same way.
    field.characterLimit = 6;
    std::vector<std::string> changes, submits;
    auto a = field.onValueChanged.Subscribe([&](const std::string& s) { changes.push_back(s); });
    auto b = field.onSubmit.Subscribe([&](const std::string& s) { submits.push_back(s); });

    TypeText(world, "ab");
    EXPECT_EQ(field.text(), "") << "text goes nowhere before the field is focused";
    ClickNode(world, node);
    EXPECT_TRUE(field.isFocused());
    TypeText(world, "héllo wörld");
    EXPECT_EQ(field.text(), "héllo ");
    EXPECT_EQ(field.caretPosition(), 6);
    // Backspace leaves "héllo" with the caret at 5, Left moves it to 4, and two steps left with
    // the first modifier, shift, select from 4 back to 2: "ll". The next typed letter replaces
    // that selection.
    PressKey(world, Key::Backspace);
    PressKey(world, Key::Left);
    PressKey(world, Key::Left, {true, false, false});
    PressKey(world, Key::Left, {true, false, false});
    EXPECT_EQ(field.SelectedText(), "ll");
    TypeText(world, "L");
    EXPECT_EQ(field.text(), "héLo");
    PressKey(world, Key::Home);
    PressKey(world, Key::Delete);
    EXPECT_EQ(field.text(), "éLo");
    PressKey(world, Key::Enter);
    EXPECT_EQ(submits, (std::vector<std::string>{"éLo"}));
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(changes.back(), "éLo");

    // The content type is a plain field, so the text is set after it for the label to show the
    // mask, one star for each character.
    field.contentType = InputField::ContentType::Password;
    field.SetText("secret");
    EXPECT_EQ(label.text(), "******");
    field.contentType = InputField::ContentType::IntegerNumber;
    // Set before the click, this is the text that editing begins with and that Escape has to
    // restore. The typing in between keeps a minus only at the front.
    field.SetText("");
    ClickNode(world, node);
    TypeText(world, "-12a-3");
    EXPECT_EQ(field.text(), "-123");
    PressKey(world, Key::Escape);
    EXPECT_EQ(field.text(), "") << "escape puts back the text editing began with";
}

TEST_F(InputTest, InputFieldCopyCutAndPasteThroughTheClipboard) {
    auto [node, field, label] = MakeField();
    std::vector<std::string> changes;
    auto sub = field.onValueChanged.Subscribe([&](const std::string& s) { changes.push_back(s); });
    const Modifiers ctrl{false, true, false};
    IClipboard& clip = world.clipboard();

    field.SetText("hello world");
    ClickNode(world, node);
    field.SetSelection(0, 5);
    PressKey(world, Key::C, ctrl);
    EXPECT_EQ(clip.GetText(), "hello");
    EXPECT_EQ(field.text(), "hello world");
    // End drops the selection and moves the caret behind the text, so the paste adds to it; with
    // the selection kept it would replace "hello".
    PressKey(world, Key::End);
    PressKey(world, Key::V, ctrl);
    EXPECT_EQ(field.text(), "hello worldhello");
    // Takes characters 5 up to but not including 11 of "hello worldhello", which is " world" with
    // its leading space.
    field.SetSelection(5, 11);
    PressKey(world, Key::X, ctrl);
    EXPECT_EQ(clip.GetText(), " world");
    EXPECT_EQ(field.text(), "hellohello");
    EXPECT_EQ(changes.back(), "hellohello");
    PressKey(world, Key::C);  // without ctrl the letter is typed text, not a shortcut
    EXPECT_EQ(clip.GetText(), " world");

    // A limit of 0 means no limit, as the first and third cases show by pasting every permitted
    // character.
    struct Case {
        const char* what;
        InputField::ContentType type;
        int limit;
        bool readOnly;
        std::string clipboard, expected;
    } cases[] = {
        {"newlines are dropped from one line", InputField::ContentType::Standard, 0, false, "a\nb\r\tc", "abc"},
        {"the limit holds", InputField::ContentType::Standard, 4, false, "abcdefgh", "abcd"},
        {"validation holds", InputField::ContentType::IntegerNumber, 0, false, "1x2-3", "123"},
        {"read-only takes nothing", InputField::ContentType::Standard, 0, true, "abc", ""},
    };
    for (const auto& c : cases) {
        // Each round writes all three settings, so none is left over from the case before. The
        // field is still focused from the click above, so the paste needs no new click.
        field.contentType = c.type;
        field.characterLimit = c.limit;
        field.readOnly = c.readOnly;
        field.SetText("");
        clip.SetText(c.clipboard);
        PressKey(world, Key::V, ctrl);
        EXPECT_EQ(field.text(), c.expected) << c.what;
    }
    // The last case left the field read-only, which could stop the cut by itself; with that
    // undone, only the password type can be what prevents it.
    field.readOnly = false;
    field.characterLimit = 0;
    field.contentType = InputField::ContentType::Password;
    field.SetText("secret");
    field.SelectAll();
    clip.SetText("kept");
    PressKey(world, Key::C, ctrl);
    PressKey(world, Key::X, ctrl);
    EXPECT_EQ(clip.GetText(), "kept") << "a password is never copied out";
    EXPECT_EQ(field.text(), "secret");

    // The client puts the desktop clipboard in; null goes back to one in memory.
    auto desktop = std::make_shared<MemoryClipboard>();
    world.SetClipboard(desktop);
    EXPECT_EQ(&world.clipboard(), desktop.get());
    world.SetClipboard(nullptr);
    // The local pointer keeps the desktop clipboard alive, so its address cannot be reused and a
    // different address means a different clipboard.
    EXPECT_NE(&world.clipboard(), desktop.get());
}
