// The template kit, the composition root and the screen harness.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kit/CellPool.h"
#include "kit/DesktopImagePicker.h"
#include "kit/ScreenTest.h"
#include "media/TextLayout.h"

using namespace Engine;
using namespace Engine::Testing;

namespace {
// A view template's component with its builder-set references.
struct CounterView : Component {
    // Filled in by BuildCounter, not by the component itself. In a clone these references have to
    // lead to the clone's own parts, which the clone test checks.
    Ref<TextLabel> count;
    Ref<Button> add;
    Ref<Toggle> sound;
    Ref<InputField> name;
    int value = 0;
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

// Builds the panel and its parts under the parent and stores a reference to each part in the view.
// It has the signature that Instantiate expects of a template.
Node& BuildCounter(World& w, Node* parent) {
    Kit::B root = Kit::At(w, "Counter", parent).Size({700, 400});
    Kit::Image(root, {.color = {0.2f, 0.2f, 0.3f, 1}});
    auto& view = root.Add<CounterView>();
    // The click handler captures this reference and not the builder's local variables, which are
    // gone by the time of a click. After cloning, the copy's button has to act on the copy's view
    // through it.
    Ref<CounterView> self = view;
    // The anchors span the whole top edge, so the width of 0 adds nothing to the panel's 700, and
    // the pivot at the top makes the label hang down 100 from that edge.
    view.count = Kit::Label(root.Child("Count").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 100}), "0", {.size = 60});
    view.add = Kit::Button(root, {.name = "Add", .pos = {0, -20}, .text = "Add", .onClick = [self] {
                                      // The view may be gone while its button can still be
                                      // clicked; the click then does nothing.
                                      if (!self) return;
                                      self->value++;
                                      self->count->SetText(std::to_string(self->value));
                                  }})
                   .button;
    view.sound = Kit::Toggle(root, {.name = "Sound", .pos = {-200, -140}, .isOn = true, .text = "Sound"}).toggle;
    view.name = Kit::InputField(root, {.name = "Name", .size = {300, 70}, .pos = {150, -140}, .placeholder = "Name"}).field;
    return root;
}

struct Row : Component {
    Ref<TextLabel> label;
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};
// A list row for the cell pool. The preferred height of 120 is what the scroll test adds up to get
// the content's height.
Node& BuildRow(World& w, Node* parent) {
    Kit::B row = Kit::At(w, "Row", parent);
    Kit::Prefer(row, {-1, 120});
    Kit::Image(row, {.color = {0.3f, 0.3f, 0.35f, 1}});
    row.Add<Row>().label = Kit::Label(row.Child("Text").Stretch(10), "", {.size = 40});
    return row;
}
}  // namespace

struct KitTest : Kit::ScreenTest {};

TEST_F(KitTest, ATemplateDeclaresItsPartsAndWiresTheirReferences) {
    Node& counter = world.Instantiate(BuildCounter, &canvas);
    auto* view = counter.GetComponent<CounterView>();
    ASSERT_NE(view, nullptr);
    // Compares addresses, so the reference must lead to the very label in the tree and not merely
    // to one with the same text.
    EXPECT_EQ(view->count.Get(), Kit::Find<TextLabel>(counter, "Count"));
    EXPECT_EQ(view->add.Get(), Kit::Find<Button>(counter, "Add"));
    // The button makes its own child named Label for the text, found here by its path below the
    // panel.
    EXPECT_EQ(Kit::Find<TextLabel>(counter, "Add/Label")->text(), "Add");
    EXPECT_TRUE(view->sound->isOn());
    EXPECT_EQ(view->name->placeholder.Get(), Kit::Find<TextLabel>(counter, "Name/Placeholder"));
    screen.Frames(1);
    ASSERT_TRUE(screen.Tap(view->add->node()));
    EXPECT_EQ(view->count->text(), "1");
    ASSERT_TRUE(screen.Tap(view->sound->node()));
    EXPECT_FALSE(view->sound->isOn());
    ASSERT_TRUE(screen.Tap(view->name->node()));
    TypeText(world, "Rana");
    EXPECT_EQ(view->name->text(), "Rana");
    // Anchors and pivots as declared: the count label spans the top of the panel.
    Vec3 corners[4];
    view->count->rectTransform().GetWorldCorners(corners);
    Vec3 panel[4];
    counter.rect().GetWorldCorners(panel);
    EXPECT_NEAR(corners[1].y, panel[1].y, 1e-3);
    EXPECT_NEAR(corners[2].x - corners[1].x, panel[2].x - panel[1].x, 1e-3);
}

TEST_F(KitTest, AClonedViewsButtonWorksOnTheClonesOwnParts) {
    Node& counter = world.Instantiate(BuildCounter, &canvas);
    // (The text field's component does not clone yet; the rest of the view does.)
    counter.Find("Name")->DestroyImmediate();
    // Its node has just been destroyed, so the reference is cleared before the view is cloned.
    counter.GetComponent<CounterView>()->name = {};
    counter.rect().SetAnchoredPosition({-450, 0});
    Node& copy = world.Instantiate(counter, &canvas);
    // The panels are 700 wide and their centres 900 apart: one covers -800 to -100 and the other
    // 100 to 800. A tap on the copy therefore cannot land on the original.
    copy.rect().SetAnchoredPosition({450, 0});
    screen.Frames(1);
    auto* original = counter.GetComponent<CounterView>();
    auto* cloned = copy.GetComponent<CounterView>();
    ASSERT_NE(cloned, original);
    EXPECT_EQ(cloned->count->node().parent(), &copy);
    ASSERT_TRUE(screen.Tap(cloned->add->node()));
    ASSERT_TRUE(screen.Tap(cloned->add->node()));
    // The copy has counted its own two clicks, while the original's text and value stay at 0. A
    // handler still bound to the original view would turn these results round.
    EXPECT_EQ(cloned->count->text(), "2");
    EXPECT_EQ(original->count->text(), "0");
    EXPECT_EQ(original->value, 0);
    // The toggle's graphic sits two levels below the toggle's node. The reference inside the
    // toggle must have moved to the copy as well, not just those in CounterView.
    EXPECT_EQ(cloned->sound->graphic->node().parent()->parent(), &cloned->sound->node());
}

TEST_F(KitTest, AScrollViewWithACellPoolReusesCells) {
    Kit::B panel = Kit::At(world, "Panel", &canvas).Size({600, 500});
    Kit::ScrollParts scroll = Kit::ScrollView(panel, {.layout = {.spacing = 10}});
    Kit::CellPool<Row> pool(scroll.content, BuildRow);
    for (int i = 0; i < 8; ++i) pool.Get().label->SetText("Row " + std::to_string(i));
    screen.Frames(1);
    // Eight rows of 120 and seven gaps of 10 make 1030, about twice the panel's height of 500. The
    // last row starts 7 × 130 = 910 below the top and so lies outside the viewport.
    EXPECT_NEAR(scroll.content.rect().size().y, 8 * 120 + 7 * 10, 1e-3);
    const auto rows = pool.Active();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_GT(rows[0]->rectTransform().position().y, rows[1]->rectTransform().position().y);
    // Rows outside the viewport catch nothing (the mask), rows inside do.
    EXPECT_TRUE(VisiblePoint(world, rows[0]->node()));
    EXPECT_FALSE(VisiblePoint(world, rows[7]->node()));
    // Released cells are kept for reuse: all eight move to the pooled count, and the next Get
    // takes one of them back and activates its node.
    pool.ReleaseAll();
    EXPECT_EQ(pool.ActiveCount(), 0u);
    EXPECT_EQ(pool.PooledCount(), 8u);
    Row& again = pool.Get();
    EXPECT_TRUE(again.node().activeSelf());
    EXPECT_EQ(pool.PooledCount(), 7u);
    // Dragging the content up scrolls it.
    for (int i = 1; i < 8; ++i) pool.Get();
    // One cell was taken above and seven more here, so the content is 1030 tall again and has room
    // to scroll. The frame lays it out before its starting position is read.
    screen.Frames(1);
    const float before = scroll.content.rect().anchoredPosition().y;
    DragInFrames(world, ScreenCenter(scroll.node), ScreenCenter(scroll.node) + Vec2{0, 150}, 5, 3);
    EXPECT_GT(scroll.content.rect().anchoredPosition().y, before + 50);
}

TEST_F(KitTest, AReleasedCellLeavesTheListAndATakenOneJoinsItsEnd) {
    Kit::B panel = Kit::At(world, "Panel", &canvas).Size({600, 900});
    Kit::ScrollParts scroll = Kit::ScrollView(panel, {.layout = {.spacing = 10}});
    Kit::CellPool<Row> pool(scroll.content, BuildRow);
    Row* first = &pool.Get();
    Row* second = &pool.Get();
    Row* third = &pool.Get();
    // Releases the middle cell, so that the checks can tell joining the end of the list from
    // returning to the old place.
    pool.Release(*second);
    EXPECT_FALSE(second->node().activeSelf());  // no longer shown
    EXPECT_EQ(pool.Active(), (std::vector<Row*>{first, third}));
    Row& again = pool.Get();
    ASSERT_EQ(&again, second);  // the pooled cell is reused
    EXPECT_EQ(pool.Active(), (std::vector<Row*>{first, third, second}));
    screen.Frames(1);
    // On screen the reused cell follows the cells taken before it, as the list's order says.
    EXPECT_GT(first->rectTransform().position().y, third->rectTransform().position().y);
    EXPECT_GT(third->rectTransform().position().y, again.rectTransform().position().y);
}

TEST_F(KitTest, TheHarnessMeasuresTextWithTheWindowsFontsAndPinsTheRandomSource) {
    Node& n = Kit::At(world, "L", &canvas).Size({800, 100});
    auto& label = Kit::Label(n, "Hello table", {.size = 60});
    const Vec2 measured = world.textMeasurer().Measure(label.text(), label.Style(60), 0);
    EXPECT_EQ(measured, Media::FontTextMeasurer().Measure(label.text(), label.Style(60), 0));
    // The text has 11 characters; at half the font size of 60 each, a fixed advance would give
    // exactly 330.
    EXPECT_NE(measured.x, 60 * 0.5f * 11);  // not the fixed-advance stand-in
    Kit::ScreenHarness other;
    // These are the first numbers the test draws from either world. An extra draw from one of them
    // before this line would put the two sequences out of step.
    EXPECT_EQ(world.random().Range(0, 1 << 30), other.world.random().Range(0, 1 << 30));
    Core::Log::Warning("captured line");
    // The line must reach the first harness's log even though a second harness has been created
    // since.
    EXPECT_TRUE(screen.log.Contains("captured line"));
}

TEST(ClientRootTest, HeadlessRootsKeepSettingsInMemoryAndTakeTheGivenServices) {
    // The test keeps its own shared pointer so that it can compare the address of the picker the
    // world hands out.
    auto picker = std::make_shared<FakeImagePicker>();
    Kit::ClientOptions options;
    options.width = 800;
    options.height = 600;
    options.imagePicker = picker;
    options.realFonts = false;
    Kit::ClientRoot root(options);
    EXPECT_EQ(root.world().screen().width(), 800);
    EXPECT_EQ(&root.world().imagePicker(), picker.get());
    // Constructing a root also makes its world and its loop the current ones, which code without a
    // reference to the root relies on.
    EXPECT_EQ(World::CurrentOrNull(), &root.world());
    EXPECT_EQ(&Core::Loop::Current(), &root.loop());
    root.settings().SetInt("sfxVolume", 3);
    EXPECT_EQ(root.settings().GetInt("sfxVolume"), 3);
    // A headless root starts with no renderer at all; EnableOffscreen below creates one and
    // attaches it to the world.
    EXPECT_EQ(root.offscreen(), nullptr);
    EXPECT_EQ(root.world().renderer(), nullptr);
    // Sprites registered with the root are what rich-text tags find.
    root.sprites().Register("coin", Media::MakeSprite(Media::Shapes::Circle(16, {1, 1, 0, 1}), "coin"));
    // Registered as coin and found as COIN: the lookup ignores case.
    EXPECT_TRUE(root.sprites().Find("COIN"));
    Media::OffscreenRenderer& off = root.EnableOffscreen();
    EXPECT_EQ(root.world().renderer(), &off);
    Kit::RootCanvas(root.world());
    // The frame has to run before the renderer's picture is read; its width then comes from the
    // root's options.
    root.world().RunFrame(1.0 / 60);
    EXPECT_EQ(off.frame().width, 800);
    // On a headless root, Run throws instead of entering a loop.
    EXPECT_THROW(root.Run(), std::logic_error);
}

namespace {
// Each of these returns a program followed by its arguments, standing in for a real chooser. This
// one prints a path with a space and a line break at the end; the test expects the space kept and
// the line break removed.
std::vector<std::string> PicksAFile(const ImagePickRequest&) { return {"/bin/sh", "-c", "printf '/tmp/picked image.png\\n'"}; }
std::vector<std::string> Cancels(const ImagePickRequest&) { return {"/bin/sh", "-c", "exit 1"}; }
// No such program exists, so the chooser cannot start. The caller gets the same empty answer as
// for a cancelled choice.
std::vector<std::string> Missing(const ImagePickRequest&) { return {"zorva-no-such-chooser"}; }

// Runs frames until `done` or about five seconds of real time (a child process answers).
template <class F>
void PumpUntil(World& world, F done) {
    // Running out of passes ends the loop quietly, so the caller has to check the condition again
    // afterwards. Each pass sleeps 10 ms of real time while the world moves on by 1/60 second.
    for (int i = 0; i < 500 && !done(); ++i) {
        world.RunFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
}  // namespace

TEST_F(KitTest, TheDesktopChooserAnswersOnTheLoopWithThePathOrNone) {
    struct Case {
        Kit::DesktopImagePicker::CommandLine command;
        std::optional<std::string> expected;
    };
    const Case cases[] = {{PicksAFile, "/tmp/picked image.png"}, {Cancels, std::nullopt}, {Missing, std::nullopt}};
    for (const Case& c : cases) {
        // The picker has to live until the answer arrives, because destroying it drops the answer,
        // as the next test shows.
        Kit::DesktopImagePicker picker(c.command);
        bool answered = false;
        // Starts with a value that no case expects, so a callback that never ran cannot pass for a
        // cancelled choice.
        std::optional<std::string> got = "unset";
        picker.PickImage({}, [&](std::optional<std::string> path) {
            answered = true;
            got = path;
        });
        EXPECT_FALSE(answered);  // never inside the call
        PumpUntil(world, [&] { return answered; });
        EXPECT_TRUE(answered);
        EXPECT_EQ(got, c.expected);
    }
    // Arguments are a fixed list: the title and type go in as single arguments, never through a shell.
    const auto args = Kit::DesktopImagePicker::ZenityCommand({"Pick Image; rm -rf ~", "image/*"});
    EXPECT_EQ(args[2], "--title=Pick Image; rm -rf ~");
}

TEST_F(KitTest, ADroppedChooserNeverCallsBack) {
    bool answered = false;
    {
        // The child would answer after 30 seconds, long after the picker is destroyed at the end
        // of this block. The lambda names its return type because none can be deduced from a
        // braced list.
        Kit::DesktopImagePicker picker([](const ImagePickRequest&) -> std::vector<std::string> { return {"/bin/sh", "-c", "sleep 30; echo late"}; });
        picker.PickImage({}, [&](std::optional<std::string>) { answered = true; });
    }  // the chooser is stopped and its answer dropped
    // The frames run the loop, so an answer already waiting there would be delivered now and fail
    // the test.
    screen.Frames(3);
    EXPECT_FALSE(answered);
}
