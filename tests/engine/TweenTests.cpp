/*
 * Checks easing curves, tweens, sequences, shakes and punches by stepping the world's clock and
 * reading the animated value at chosen moments. A shortcut or a raw setter starts the tween, the
 * frames move it, and completing, killing or destroying its target ends it. Linear easing is set
 * where a test needs values that can be worked out in the head. Many tests take small steps of
 * 0.05 s and allow for rounding, but ask for the exact end value once a tween is over.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/TweenShortcuts.h"

using namespace Engine;

TEST(Eases, KnownPoints) {
    // OutQuad at 0.5 is 1 - 0.5² = 0.75, and OutSine at 1/3 is sin 30° = 0.5. InOutExpo at 0.25 is
    // half of 2^-5, which is 1/64. The ends are listed because the bare InExpo formula gives 2^-10
    // at 0, too far from 0 to pass.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},     {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::OutSine, 1.0f / 3, 0.5f},  {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
        {Ease::InOutExpo, 0.25f, 1.0f / 64}, {Ease::InExpo, 0, 0},            {Ease::OutExpo, 1, 1},
        {Ease::OutBack, 1, 1},              {Ease::InBack, 0, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease);
    // OutBack overshoots past 1 before settling; InBack dips below 0.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.0f);
}

struct TweenTest : EngineTest {
    // Made with the fixture, so it exists before the test body runs. The base class comes first,
    // so the world is ready by then.
    Node& node = world.CreateNode("N");
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheTweenEndsExactly) {
    node.rect().SetAnchoredPosition({0, 0});
    bool done = false;
    Tweens::AnchorPosX(node.rect(), 100, 1.0).OnComplete([&] { done = true; });
    world.AdvanceTime(0.5, 0.05);
    EXPECT_NEAR(node.rect().anchoredPosition().x, 75, 1e-3);
    world.AdvanceTime(0.5, 0.05);
    EXPECT_FLOAT_EQ(node.rect().anchoredPosition().x, 100);
    EXPECT_TRUE(done);
    EXPECT_EQ(world.tweens().TotalActive(), 0);
}

TEST_F(TweenTest, KillStopsWhereItStandsCompleteJumpsToTheEnd) {
    int completions = 0, kills = 0;
    auto make = [&](float to) {
        // The fixture's address serves as the id by which Kill and Complete find the tween.
        return Tweens::ScaleY(node.rect(), to, 1.0).SetEase(Ease::Linear).SetId(this).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    };
    make(3);
    world.AdvanceTime(0.5, 0.05);
    // The return value is the number of tweens reached. The scale went from 1 towards 3 and is
    // left at 2, half way, without a completion call.
    EXPECT_EQ(world.tweens().Kill(this), 1);
    EXPECT_NEAR(node.rect().localScale().y, 2, 1e-3);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    make(5);
    world.AdvanceTime(0.25, 0.05);
    EXPECT_EQ(world.tweens().Complete(this), 1);
    EXPECT_FLOAT_EQ(node.rect().localScale().y, 5);
    EXPECT_EQ(completions, 1);
    // Completing removed the tween, so nothing with this id is left to kill.
    EXPECT_EQ(world.tweens().Kill(this), 0);
}

TEST_F(TweenTest, DelayLoopsAndTimeScale) {
    float v = 0;
    // The delay comes once, before the first loop. At 2.0 s the tween has played 1.5 s: one full
    // loop of 10 and half of the next make 15. It ends at 3.0 s with 20.
    world.tweens().VirtualFloat(0, 10, 1.0, [&](float x) { v = x; }).SetEase(Ease::Linear).SetDelay(0.5).SetLoops(2, LoopType::Incremental);
    world.AdvanceTime(0.5, 0.05);
    EXPECT_EQ(v, 0) << "nothing moves during the delay";
    world.AdvanceTime(1.5, 0.05);
    EXPECT_NEAR(v, 15, 1e-3) << "the second loop continues from the end of the first";
    world.AdvanceTime(1.0, 0.05);
    EXPECT_NEAR(v, 20, 1e-3);

    // Scaled tweens stop with the clock; unscaled ones go on.
    float scaled = 0, unscaled = 0;
    loop.Clock().SetTimeScale(0);
    world.tweens().VirtualFloat(0, 1, 1.0, [&](float x) { scaled = x; }).SetEase(Ease::Linear);
    // SetUpdate(true) puts the tween on unscaled time, so it gets half way while the clock stands
    // still.
    world.tweens().VirtualFloat(0, 1, 1.0, [&](float x) { unscaled = x; }).SetEase(Ease::Linear).SetUpdate(true);
    world.AdvanceTime(0.5, 0.05);
    EXPECT_EQ(scaled, 0);
    EXPECT_NEAR(unscaled, 0.5f, 1e-3);
}

TEST_F(TweenTest, SequenceTimelineWithAppendJoinInsertCallbacksAndIntervals) {
    std::vector<std::string> events;
    float a = 0, b = 0, c = 0;
    // The timeline: a runs from 0 to 1 s with b joined at its start, the callback falls at 1 s,
    // the interval lasts until 1.5 s and c runs until 2.5 s. The quarter callback is added near
    // the end of the chain but placed by its absolute time.
    auto seq = world.tweens().NewSequence();
    seq.Append(world.tweens().VirtualFloat(0, 1, 1.0, [&](float x) { a = x; }).SetEase(Ease::Linear))
        .Join(world.tweens().VirtualFloat(0, 1, 0.5, [&](float x) { b = x; }).SetEase(Ease::Linear))
        .AppendCallback([&] { events.push_back("after first at " + std::to_string(a)); })
        .AppendInterval(0.5)
        .Append(world.tweens().VirtualFloat(0, 1, 1.0, [&](float x) { c = x; }).SetEase(Ease::Linear))
        .InsertCallback(0.25, [&] { events.push_back("quarter"); })
        .OnComplete([&] { events.push_back("done"); });
    EXPECT_DOUBLE_EQ(seq.Duration(), 2.5);
    world.AdvanceTime(0.5, 0.05);
    EXPECT_NEAR(a, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"quarter"}));
    world.AdvanceTime(1.0, 0.05);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_NEAR(c, 0, 1e-6) << "the interval holds the last tween back";
    world.AdvanceTime(0.5, 0.05);
    EXPECT_NEAR(c, 0.5f, 1e-3);
    // 0.6 s and not 0.5 s, so that summed rounding errors cannot leave the sequence just short of
    // its end.
    world.AdvanceTime(0.6, 0.05);
    EXPECT_FLOAT_EQ(c, 1);
    // The text 1.000000 shows that the first tween had written its final value before the callback
    // behind it ran.
    EXPECT_EQ(events, (std::vector<std::string>{"quarter", "after first at 1.000000", "done"}));
}

TEST_F(TweenTest, DestroyingTheTargetKillsSilentlyAndAwaitersEnd) {
    bool completed = false;
    auto t = Tweens::Scale(node.rect(), 2.0f, 1.0).OnComplete([&] { completed = true; });
    auto wait = t.AwaitCompletion();
    world.AdvanceTime(0.3);
    node.Destroy();
    world.AdvanceTime(0.1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
    // The wait has to end even though the tween never completes, or code awaiting it would hang
    // once the node is gone.
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_FALSE(wait.IsFaulted()) << "a killed tween's wait ends without an error";
}

TEST_F(TweenTest, AwaitEndsOnCompletionAndPauseAllHoldsEveryTween) {
    auto& group = node.AddComponent<CanvasGroup>();
    auto t = Tweens::Fade(group, 0, 0.2);
    auto wait = t.AwaitCompletion();
    world.tweens().PauseAll();
    // More than twice the tween's duration, so it would have finished if the pause did not hold
    // it.
    world.AdvanceTime(0.5);
    EXPECT_EQ(group.alpha, 1);
    EXPECT_EQ(world.tweens().TotalPaused(), 1);
    world.tweens().PlayAll();
    world.AdvanceTime(0.25);
    EXPECT_EQ(group.alpha, 0);
    EXPECT_TRUE(wait.IsCompleted());
}

TEST_F(TweenTest, PausingThePlayingTweensResumesOnlyThoseAndKeepsTheOthersPaused) {
    auto& group = node.AddComponent<CanvasGroup>();
    auto& held = node.AddComponent<Image>();
    auto playing = Tweens::Fade(group, 0, 0.2);
    auto kept = Tweens::Fade(held, 0, 0.2);
    kept.Pause();
    // Returns only the tweens it paused itself. Resuming from this list, and not with PlayAll,
    // leaves the tween held earlier alone.
    auto paused = world.tweens().PausePlaying();
    ASSERT_EQ(paused.size(), 1u);
    world.AdvanceTime(0.5);
    EXPECT_EQ(group.alpha, 1);
    for (auto& t : paused) t.Play();
    world.AdvanceTime(0.25);
    EXPECT_EQ(group.alpha, 0);
    EXPECT_EQ(held.color.a, 1) << "a tween paused before stays paused";
    EXPECT_FALSE(kept.IsPlaying());
}

TEST_F(TweenTest, FastRotationTakesTheShortWayAndExceptionsInCallbacksAreLogged) {
    Core::LogCapture capture;
    node.rect().SetLocalEulerAngles({0, 0, 350});
    Tweens::LocalRotate(node.rect(), {0, 0, 10}, 1.0).SetEase(Ease::Linear).OnUpdate([] { throw std::runtime_error("tween callback failed"); });
    world.AdvanceTime(0.5, 0.05);
    // From 350 to 10 the short way is 20 degrees through 0, so half way is 0; the long way would
    // pass through 180. The callback throws at each step and the tween still moves on.
    EXPECT_NEAR(node.rect().localEulerAngles().z, 0, 1e-2);
    EXPECT_TRUE(capture.Contains("tween callback failed"));
}

TEST_F(TweenTest, DelayedCallIgnoresTimeScaleByDefault) {
    int calls = 0;
    // On scaled time the call would need 2 s. Firing between 0.9 s and 1.1 s shows that it counts
    // real time.
    loop.Clock().SetTimeScale(0.5);
    world.tweens().DelayedCall(1.0, [&] { ++calls; });
    world.AdvanceTime(0.9);
    EXPECT_EQ(calls, 0);
    world.AdvanceTime(0.2);
    EXPECT_EQ(calls, 1);
}

struct ShakeTest : TweenTest {
    // Anchored positions at every frame of a linear shake or punch, ending one frame after its end.
    std::vector<Vec2> Run(Tween t, double duration, double step) {
        t.SetEase(Ease::Linear);
        std::vector<Vec2> seen;
        // Rounding guards against a quotient such as 9.999 being cut to 9. The extra frame shows
        // that the value stays put after the end: 1.0 s in steps of 0.1 s gives 11 samples.
        const int frames = static_cast<int>(std::lround(duration / step)) + 1;
        for (int i = 0; i < frames; ++i) {
            world.RunFrame(step);
            seen.push_back(node.rect().anchoredPosition());
        }
        return seen;
    }
};

TEST_F(ShakeTest, ShakeStaysWithinItsStrengthTurnsAboutAndEndsAtTheStart) {
    node.rect().SetAnchoredPosition({40, -10});
    world.tweens().SeedRandom(7);
    // With no randomness every move is the opposite of the last: 10 moves a second, 9 of them out.
    const auto seen = Run(Tweens::ShakeAnchorPos(node.rect(), 1.0, {6, 2}, 10, 0, false, false), 1.0, 0.1);
    ASSERT_EQ(seen.size(), 11u);
    // Of the 11 samples, 0 to 8 are the outward moves, 9 is the return and 10 the extra frame, so
    // the loop stops before the last two.
    for (std::size_t i = 0; i + 2 < seen.size(); ++i) {
        const Vec2 off = seen[i] - Vec2{40, -10};
        EXPECT_LE(std::fabs(off.x), 6 + 1e-3f);
        EXPECT_LE(std::fabs(off.y), 2 + 1e-3f);
        // The strength sets the half axes of an ellipse, 6 and 2, and each move must land on its
        // edge.
        EXPECT_NEAR(off.x * off.x / 36 + off.y * off.y / 4, 1, 1e-3) << "without fade-out every move reaches the strength";
        // The last outward move is followed by the return to the start, not by its opposite.
        if (i + 3 >= seen.size()) continue;
        const Vec2 next = seen[i + 1] - Vec2{40, -10};
        EXPECT_NEAR(next.x, -off.x, 1e-3);
        EXPECT_NEAR(next.y, -off.y, 1e-3);
    }
    EXPECT_EQ(seen[seen.size() - 2], (Vec2{40, -10}));
    EXPECT_EQ(seen.back(), (Vec2{40, -10}));
    EXPECT_EQ(world.tweens().TotalActive(), 0);
}

TEST_F(ShakeTest, FadingShakeShrinksAndSnappingGivesWholeUnits) {
    world.tweens().SeedRandom(11);
    const auto seen = Run(Tweens::ShakeAnchorPos(node.rect(), 1.4, {6, 2}, 16, 19, true, true), 1.4, 1.0 / 60);
    float early = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].x, std::round(seen[i].x));
        EXPECT_EQ(seen[i].y, std::round(seen[i].y));
        EXPECT_LE(std::fabs(seen[i].x), 6);
        EXPECT_LE(std::fabs(seen[i].y), 2);
        if (i < seen.size() / 4) early = std::max(early, std::fabs(seen[i].x));
        // With 85 samples this covers 77 to 84, where the fade must have brought the swing down to
        // one unit at most.
        if (i > seen.size() * 9 / 10) {
            EXPECT_LE(std::fabs(seen[i].x), 1) << "faded out by the end";
        }
    }
    // Without a lower bound, a shake that never moved would pass all the limits above.
    EXPECT_GE(early, 4);
    EXPECT_EQ(seen.back(), (Vec2{0, 0}));
}

TEST_F(ShakeTest, PunchSwingsPastTheStartByItsElasticityAndSettles) {
    struct Case {
        int vibrato;
        float elasticity;
        double duration;
        // The second row, traced for p = 0.16 and e = 0.5: the peaks are +0.16, -0.16 × 3/4 × 0.5
        // = -0.06, +0.08 and -0.02, then 0. Each move takes two samples, so the odd tenths lie
        // half way between two peaks, as 1.05 does between 1.16 and 0.94.
        std::vector<float> atTenths;  // x scale at 0.1 s, 0.2 s, ...
    } cases[] = {
        // Vibrato 0 is one swing out and back.
        {0, 1, 0.8, {1.04f, 1.08f, 1.12f, 1.16f, 1.12f, 1.08f, 1.04f, 1}},
        // Five moves of 0.2 s: to +p, -p·3/4·e, +p·2/4, -p·1/4·e, and back.
        {5, 0.5f, 1.0, {1.08f, 1.16f, 1.05f, 0.94f, 1.01f, 1.08f, 1.03f, 0.98f, 0.99f, 1}},
        // Without elasticity it never goes below the start.
        {5, 0, 1.0, {1.08f, 1.16f, 1.08f, 1, 1.04f, 1.08f, 1.04f, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        // The punch is added to the scale found at its start, so each case begins from 1.
        node.rect().SetLocalScale({1, 1, 1});
        Tweens::PunchScale(node.rect(), {0.16f, 0.16f, 0}, c.duration, c.vibrato, c.elasticity).SetEase(Ease::Linear);
        for (std::size_t i = 0; i < c.atTenths.size(); ++i) {
            world.RunFrame(0.1);
            const Vec3 s = node.rect().localScale();
            EXPECT_NEAR(s.x, c.atTenths[i], 1e-4) << "vibrato " << c.vibrato << " at " << i + 1;
            EXPECT_FLOAT_EQ(s.y, s.x);
            EXPECT_FLOAT_EQ(s.z, 1) << "no punch on z";
        }
        // Compared exactly, because the end must restore the start value and not merely come near
        // it.
        EXPECT_EQ(node.rect().localScale(), (Vec3{1, 1, 1})) << "ends at the start value";
        EXPECT_EQ(world.tweens().TotalActive(), 0);
    }
}

TEST_F(ShakeTest, ShakesFollowTheirNodeAndKillByTransform) {
    Tween t = Tweens::ShakeRotation(node.rect(), 2, {0, 0, 30});
    world.AdvanceTime(0.5);
    // The shortcut files its tween under the transform it moves, so that address finds it without
    // a SetId call.
    EXPECT_EQ(world.tweens().Kill(&node.rect()), 1);
    EXPECT_FALSE(t.IsActive());
    Node& other = world.CreateNode("Other");
    Tween p = Tweens::PunchAnchorPos(other.rect(), {10, 0}, 1);
    world.AdvanceTime(0.2);
    other.Destroy();
    world.AdvanceFrames(2);
    EXPECT_FALSE(p.IsActive()) << "destroying the node kills its punch";
}

TEST_F(TweenTest, SetterThatThrowsIsLoggedOnceAndEndsOnlyItsTween) {
    Core::LogCapture capture;
    int calls = 0;
    Tween bad = world.tweens().VirtualFloat(0, 1, 1, [&](float) {
        ++calls;
        throw std::runtime_error("setter failed");
    });
    Tween good = Tweens::AnchorPosX(node.rect(), 100, 1);
    world.AdvanceFrames(5);
    // Five frames ran but the setter was called once: the tween ended at its first exception and
    // did not fill the log frame after frame.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.Count(Core::LogLevel::Exception), 1);
    EXPECT_FALSE(bad.IsActive());
    // The healthy tween shares those frames with the failing one and must keep moving.
    EXPECT_TRUE(good.IsPlaying());
    EXPECT_GT(node.rect().anchoredPosition().x, 0);
}
