// Cloning a live subtree and removing components.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/Selectable.h"
#include "engine/TestInput.h"

using namespace Engine;
using namespace Engine::Testing;

namespace {
// A view component with builder-set references, as templates wire them.
struct Badge : Component {
    // The references come in three shapes, a Ref, a NodeHandle and a vector of Refs, so the clone
    // test covers the remapping of each one.
    Ref<TextLabel> label;
    Ref<Image> icon;
    Ref<Button> button;
    NodeHandle panel;
    std::vector<Ref<Image>> extras;
    // CloneAs carries the count over and the copy's own OnCreate then adds one, so a copy of a
    // badge at 1 reads 2.
    int created = 0;
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    void OnCreate() override { ++created; }
};
// Has no Clone override, unlike Badge, so instantiating a subtree that holds it is expected to
// throw a std::logic_error.
struct NotClonable : Component {};
struct Hooks : Component {
    // Null until a test assigns it after AddComponent; Note drops any hook that runs before then.
    // The target must outlive the world, since teardown hooks still write to it, and the fixture's
    // own journal does.
    std::vector<std::string>* journal = nullptr;
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnTeardown() override { Note("teardown"); }
    void Note(const char* s) {
        if (journal) journal->push_back(s);
    }
};
}  // namespace

struct CloneTest : EngineTest {
    // Members initialise in declaration order after the base class, so the world exists here.
    // Outside needs canvas, and outsideImage needs outside; keep the three in this order.
    Node& canvas = world.CreateNode("Canvas");
    Node& outside = world.CreateNode("Outside", &canvas);
    Image& outsideImage = outside.AddComponent<Image>();
    CloneTest() {
        world.screen().SetSize(1920, 1080);
        canvas.AddComponent<Canvas>();
    }
    // A badge with a label, an icon, a button whose listener writes into the label.
    Node& MakeBadge() {
        Node& root = world.CreateNode("Badge", &canvas);
        root.rect().SetAnchoredPosition({-300, 0});
        root.rect().SetSizeDelta({200, 80});
        auto& badge = root.AddComponent<Badge>();
        Node& text = world.CreateNode("Label", &root);
        auto& label = text.AddComponent<TextLabel>();
        label.SetText("0");
        // The label is a child of the clickable root. Keeping it out of raycasts lets a click on
        // the badge land on the root's image, which is the button's target graphic.
        label.raycastTarget = false;
        Node& iconNode = world.CreateNode("Icon", &root);
        iconNode.rect().SetLocalEulerAngles({0, 0, 15});
        auto& icon = iconNode.AddComponent<Image>();
        icon.color = {1, 0, 0, 1};
        // Left inactive so that the clone has an inactive node to carry over; the tests still
        // reach it through Find("Icon").
        iconNode.SetActive(false);
        auto& buttonImage = root.AddComponent<Image>();
        auto& button = root.AddComponent<Button>();
        button.targetGraphic = buttonImage;
        // Captured by value because the listener runs long after MakeBadge has returned and this
        // local is gone. Each click parses the text and adds one, "0" to "1", so the label must
        // hold a number or std::stoi throws.
        Ref<TextLabel> labelRef = label;
        button.AddListener([labelRef] {
            if (labelRef) labelRef->SetText(std::to_string(std::stoi(labelRef->text()) + 1));
        });
        badge.label = label;
        badge.icon = icon;
        badge.button = button;
        badge.panel = iconNode.Handle();
        // One entry points inside the badge and one outside it, so a single vector shows both
        // outcomes: the first is remapped, the second is kept.
        badge.extras = {Ref<Image>(icon), Ref<Image>(outsideImage)};
        return root;
    }
};

TEST_F(CloneTest, ACloneCopiesStructureComponentsAndRemapsReferencesIntoItself) {
    Node& original = MakeBadge();
    world.RunFrame(kFrame);
    Node& copy = world.Instantiate(original, &canvas);
    // The original sits at x -300 and both are 200 wide, so moving the copy to 300 leaves a gap
    // between them and each click can hit just one badge.
    copy.rect().SetAnchoredPosition({300, 0});
    auto* badge = copy.GetComponent<Badge>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->created, original.GetComponent<Badge>()->created + 1);  // its creation hook ran before Instantiate returned
    ASSERT_NE(copy.Find("Label"), nullptr);
    EXPECT_EQ(badge->label.Get(), copy.Find("Label")->GetComponent<TextLabel>());
    EXPECT_EQ(badge->icon.Get(), copy.Find("Icon")->GetComponent<Image>());
    EXPECT_EQ(badge->button.Get(), copy.GetComponent<Button>());
    EXPECT_EQ(badge->panel.Get(), copy.Find("Icon"));
    // In the original both fields name the same image, so in the copy they must again agree on one
    // image.
    EXPECT_EQ(badge->extras[0].Get(), badge->icon.Get());
    EXPECT_EQ(badge->extras[1].Get(), &outsideImage);  // outside the subtree: kept
    EXPECT_EQ(copy.GetComponent<Button>()->targetGraphic.Get(), copy.GetComponent<Image>());
    // Configuration copied, active flags and transforms too.
    EXPECT_FALSE(copy.Find("Icon")->activeSelf());
    EXPECT_EQ(copy.Find("Icon")->GetComponent<Image>()->color, (Color{1, 0, 0, 1}));
    EXPECT_NEAR(copy.Find("Icon")->rect().localEulerAngles().z, 15, 1e-3);
    EXPECT_EQ(copy.rect().sizeDelta(), (Vec2{200, 80}));
    // The copied listener targets the copy's own label.
    world.RunFrame(kFrame);
    // The first click must take the copy from "0" to "1" and leave the original at "0". The second
    // takes the original to "1" and leaves the copy at "1". A listener shared by both would fail
    // the first pair of checks.
    EXPECT_TRUE(ClickNode(world, copy));
    EXPECT_EQ(badge->label->text(), "1");
    EXPECT_EQ(original.GetComponent<Badge>()->label->text(), "0");
    EXPECT_TRUE(ClickNode(world, original));
    EXPECT_EQ(original.GetComponent<Badge>()->label->text(), "1");
    EXPECT_EQ(badge->label->text(), "1");
}

TEST_F(CloneTest, RunTimeSubscribersStayWithTheOriginalAndRemoveAllListenersClearsACopy) {
    Node& original = MakeBadge();
    int runTime = 0;
    // Subscribes on the onClick signal itself, whereas MakeBadge used AddListener. The copy is
    // expected to have the one added listener and no signal subscriber.
    original.GetComponent<Button>()->onClick.SubscribeForever([&] { ++runTime; });
    Node& copy = world.Instantiate(original, &canvas);
    copy.rect().SetAnchoredPosition({300, 0});
    world.RunFrame(kFrame);
    Button& button = *copy.GetComponent<Button>();
    EXPECT_EQ(button.listeners.size(), 1u);
    EXPECT_FALSE(button.onClick.HasSubscribers());
    // After this the click may run just the replacement. The label staying at "0" shows that the
    // copied listener is gone, and runTime at 0 that the original's subscriber was not reached.
    button.RemoveAllListeners();
    int replaced = 0;
    button.AddListener([&] { ++replaced; });
    ClickNode(world, copy);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(runTime, 0);
    EXPECT_EQ(copy.GetComponent<Badge>()->label->text(), "0");
}

TEST_F(CloneTest, AComponentThatCannotBeClonedStopsTheCloneAndLeavesNothing) {
    Node& original = MakeBadge();
    world.CreateNode("Odd", &original).AddComponent<NotClonable>();
    // Counted with the odd child already in place, so an equal count after the throw means that no
    // partly built copy stays in the world.
    const std::size_t nodes = world.NodeCount();
    try {
        world.Instantiate(original, &canvas);
        FAIL() << "expected a failure";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("NotClonable"), std::string::npos);
        // The message must give the path of the source node as well as the type, so a failing
        // component can be found in a deep tree.
        EXPECT_NE(std::string(e.what()).find("Canvas/Badge/Odd"), std::string::npos);
    }
    EXPECT_EQ(world.NodeCount(), nodes);
}

TEST_F(CloneTest, LayoutGroupsAndTogglesCloneWithTheirSettings) {
    Node& row = world.CreateNode("Row", &canvas);
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 12;
    auto& group = row.AddComponent<ToggleGroup>();
    for (int i = 0; i < 2; ++i) {
        Node& t = world.CreateNode("Toggle", &row);
        t.AddComponent<Image>();
        auto& toggle = t.AddComponent<Toggle>();
        toggle.SetIsOnWithoutNotify(i == 0);
        toggle.SetGroup(&group);
    }
    world.RunFrame(kFrame);
    Node& copy = world.Instantiate(row, &canvas);
    world.RunFrame(kFrame);
    EXPECT_FLOAT_EQ(copy.GetComponent<HorizontalLayoutGroup>()->spacing, 12);
    auto* copyGroup = copy.GetComponent<ToggleGroup>();
    ASSERT_EQ(copyGroup->toggles().size(), 2u);
    // Copied toggles must register with the copied group. Had they joined the original instead, it
    // would hold four toggles and the copy's group none.
    for (Toggle* t : copyGroup->toggles()) EXPECT_EQ(t->group(), copyGroup);
    EXPECT_EQ(group.toggles().size(), 2u);
}

TEST_F(CloneTest, RemovingAComponentRunsItsHooksAtTheEndOfTheFrameAndClearsReferences) {
    Node& n = world.CreateNode("N", &canvas);
    auto& hooks = n.AddComponent<Hooks>();
    hooks.journal = &journal;
    auto& image = n.AddComponent<Image>();
    Ref<Hooks> ref = hooks;
    Ref<Image> imageRef = image;
    // From here on the journal holds only what the removal causes.
    journal.clear();
    n.RemoveComponent(hooks);
    EXPECT_TRUE(ref);  // deferred
    world.RunFrame(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"disable", "teardown"}));
    EXPECT_FALSE(ref);
    // Removing one component leaves its sibling in place at the same address, so references to the
    // image stay valid.
    EXPECT_EQ(imageRef.Get(), &image);
    EXPECT_EQ(n.components().size(), 1u);
    // Removal by type reports whether a component was found: the image is still there, while the
    // Hooks went at the end of the last frame. The image's reference also clears only after the
    // next frame.
    EXPECT_TRUE(n.RemoveComponent<Image>());
    EXPECT_FALSE(n.RemoveComponent<Hooks>());
    world.RunFrame(kFrame);
    EXPECT_FALSE(imageRef);
    EXPECT_TRUE(n.components().empty());
    // Removed now, the same.
    auto& again = n.AddComponent<Hooks>();
    again.journal = &journal;
    Ref<Hooks> againRef = again;
    // No frame runs before the next check, so the reference has to clear within this call. Don't
    // use `again` after it.
    n.RemoveComponentImmediate(again);
    EXPECT_FALSE(againRef);
}
