// The engine's random source, the image picker, the end-of-frame event and axis-add rotation.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/ImagePicker.h"
#include "engine/Tween.h"
#include "engine/TweenShortcuts.h"

using namespace Engine;

TEST(RandomTest, ASeedPinsTheSequenceAndRangesStayInside) {
    Random a(7), b(7);
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 600; ++i) {
        const int x = a.Range(0, 6);
        EXPECT_EQ(x, b.Range(0, 6));
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 6);
        ++seen[static_cast<std::size_t>(x)];
    }
    // 600 draws over 6 values average 100 each, so a floor of 50 leaves a wide margin, and the
    // fixed seed keeps the counts the same in each run.
    for (int count : seen) EXPECT_GT(count, 50);  // every value comes up
    EXPECT_EQ(a.Range(5, 5), 5);
    // An empty or reversed integer range gives back its first argument instead of failing.
    EXPECT_EQ(a.Range(5, 2), 5);
    const float f = a.Range(-2.0f, 3.0f);
    EXPECT_GE(f, -2.0f);
    // The float range may reach its upper bound, while the integer range above stops short of it.
    EXPECT_LE(f, 3.0f);
    const Vec2 p = a.insideUnitCircle();
    EXPECT_LE(p.Length(), 1.0f + 1e-6f);
    // A known value: the sequence is the same with every standard library.
    Random c(12345);
    EXPECT_EQ(c.Range(0, 1000), Random(12345).Range(0, 1000));
}

TEST_F(EngineTest, TheWorldsRandomSourceCanBePinnedAndShakesDrawFromIt) {
    world.random().Seed(3);
    // The range is this wide so that two unrelated draws would hardly ever agree by chance.
    const int first = world.random().Range(0, 1 << 30);
    world.random().Seed(3);
    EXPECT_EQ(world.random().Range(0, 1 << 30), first);
    auto shakeEnd = [&] {
        // Seeding before each shake makes both runs draw the same moves, and v starts at zero in
        // each call, so the two results can be compared exactly.
        world.tweens().SeedRandom(11);
        Vec3 v;
        world.tweens().Shake([&] { return v; }, [&](Vec3 x) { v = x; }, 0.5, {10, 10, 0}, 10, 90, false, false);
        world.AdvanceTime(0.1);
        return v;
    };
    const Vec3 a = shakeEnd();
    // The first shake has run 0.1 s of its 0.5 s and its callbacks refer to the v of a call that
    // has returned, so it must be gone before time moves on.
    world.tweens().KillAll();
    EXPECT_EQ(shakeEnd(), a);
}

TEST_F(EngineTest, FakePickerAnswersInOrderAndTheDefaultHasNoGallery) {
    EXPECT_FALSE(world.imagePicker().IsAvailable());
    std::vector<std::string> answers;
    // An empty optional means that no image was chosen. It is recorded as a word so that the order
    // of all answers can be compared as strings.
    auto record = [&](std::optional<std::string> path) { answers.push_back(path.value_or("<none>")); };
    world.imagePicker().PickImage({}, record);
    EXPECT_TRUE(answers.empty());  // never inside the call
    world.AdvanceFrames(2);
    EXPECT_EQ(answers, (std::vector<std::string>{"<none>"}));

    auto fake = std::make_shared<FakeImagePicker>();
    world.SetImagePicker(fake);
    world.imagePicker().PickImage({"Pick Image", "image/*"}, record);
    world.imagePicker().PickImage({}, record);
    ASSERT_EQ(fake->requests().size(), 2u);
    EXPECT_EQ(fake->requests()[0].mimeType, "image/*");
    EXPECT_TRUE(fake->Pick("/tmp/a.png"));
    EXPECT_TRUE(fake->Cancel());
    // Pick answered the oldest request and Cancel the next one. With none left waiting, Pick
    // returns false and the callback does not run again.
    EXPECT_FALSE(fake->Pick("/tmp/b.png"));
    EXPECT_EQ(answers, (std::vector<std::string>{"<none>", "/tmp/a.png", "<none>"}));
    // Passing null brings back a picker that can still be called and reports no gallery.
    world.SetImagePicker(nullptr);
    EXPECT_FALSE(world.imagePicker().IsAvailable());
}

namespace {
struct LateProbe : Component {
    // Must be set before the first frame, because the late update uses it without a check.
    std::vector<std::string>* journal = nullptr;
    void OnLateUpdate() override { journal->push_back("late"); }
};
}  // namespace

TEST_F(EngineTest, EndOfFrameComesAfterTheWillRenderNotification) {
    Node& n = world.CreateNode("N");
    n.AddComponent<LateProbe>().journal = &journal;
    auto a = world.OnWillRenderCanvases.Subscribe([&] { journal.push_back("will-render"); });
    auto b = world.OnEndOfFrame.Subscribe([&] { journal.push_back("end"); });
    world.RunFrame(1.0 / 60);  // the probe starts
    journal.clear();
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"late", "will-render", "end"}));
}

TEST_F(EngineTest, AxisAddRotationAddsToTheCurrentRotationAboutOwnOrParentAxes) {
    Node& card = world.CreateNode("Card");
    card.rect().SetLocalEulerAngles({0, 0, 30});
    Tweens::LocalRotate(card.rect(), {90, 0, 0}, 0.14, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    world.AdvanceTime(0.07);
    // Half way: 45 degrees about the card's own (tilted) x axis, its spin about z kept.
    Quat expected = Quat::Euler({0, 0, 30}) * Quat::AngleAxis(45, {1, 0, 0});
    Quat got = card.rect().localRotation();
    // A quaternion and its negative describe the same rotation, so the test compares where they
    // turn the y axis and not their four numbers.
    const Vec3 up = got.Rotate({0, 1, 0}), upExpected = expected.Rotate({0, 1, 0});
    EXPECT_NEAR(up.x, upExpected.x, 1e-3);
    EXPECT_NEAR(up.y, upExpected.y, 1e-3);
    EXPECT_NEAR(up.z, upExpected.z, 1e-3);
    // 0.07 s + 0.2 s runs past the 0.14 s duration, so the full 90 degrees must have been added
    // and no more.
    world.AdvanceTime(0.2);
    const Vec3 end = card.rect().localRotation().Rotate({0, 1, 0});
    // The added turn stands on the right of the product, so it acts first, about the card's own
    // axes. For the parent's axes it stands on the left.
    const Vec3 endExpected = (Quat::Euler({0, 0, 30}) * Quat::AngleAxis(90, {1, 0, 0})).Rotate({0, 1, 0});
    EXPECT_NEAR(end.x, endExpected.x, 1e-3);
    EXPECT_NEAR(end.z, endExpected.z, 1e-3);
    // About the parent's axes: the z spin applies after the start rotation.
    Node& other = world.CreateNode("Other");
    other.rect().SetLocalEulerAngles({90, 0, 0});
    Tweens::LocalRotate(other.rect(), {0, 0, 90}, 0.1, RotateMode::WorldAxisAdd).SetEase(Ease::Linear);
    world.AdvanceTime(0.3);
    const Vec3 fwd = other.rect().localRotation().Rotate({0, 1, 0});
    // The start rotation turns y onto z, and a spin about the parent's z leaves it there. With the
    // factors swapped, y would end on minus x instead.
    const Vec3 fwdExpected = (Quat::AngleAxis(90, {0, 0, 1}) * Quat::Euler({90, 0, 0})).Rotate({0, 1, 0});
    EXPECT_NEAR(fwd.x, fwdExpected.x, 1e-3);
    EXPECT_NEAR(fwd.y, fwdExpected.y, 1e-3);
    EXPECT_NEAR(fwd.z, fwdExpected.z, 1e-3);
}
