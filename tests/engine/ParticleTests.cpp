/*
 * Emits particles and steps simulated time to check their counts, placement, buffer access and
 * what happens when a system stops. A system added here starts playing at once, so where a test
 * needs a known start it calls Stop(true) before it changes settings, then calls Play for timed
 * emission or Emit for a fixed number. Particles are read in place, copied out and written back
 * through a buffer, or looked up in the draw list.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Canvas.h"
#include "engine/Particles.h"
#include "engine/Renderer.h"

using namespace Engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

struct ParticleTest : EngineTest {
    Node& canvas = world.CreateNode("Canvas");
    ParticleTest() {
        world.screen().SetSize(1920, 1080);
        canvas.AddComponent<Canvas>();
        // A fixed seed makes the random placements the same in every run.
        world.random().Seed(5);
    }
};

TEST_F(ParticleTest, RateAndBurstsEmitTheExpectedCountsAndParticlesDieAtTheirLifetime) {
    Node& n = world.CreateNode("Emitter", &canvas);
    auto& ps = n.AddComponent<ParticleSystem>();
    ps.Stop(true);
    ps.rateOverTime = 30;
    ps.bursts = {{0, 5}, {0.5f, 7}};
    ps.startLifetime = 10;
    ps.duration = 1;
    ps.loop = false;
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 5u);  // the burst at time 0
    world.AdvanceTime(0.25);
    EXPECT_EQ(ps.particleCount(), 5u + 7u);  // 30 per second: 7 in a quarter second (a frame lags)
    world.AdvanceTime(0.8);
    // After 1.05 s the one-second run is over: bursts of 5 and 7 plus 30 from the rate, give or
    // take one for frame rounding. With a lifetime of 10 none has died, so the system still plays
    // although it no longer emits.
    EXPECT_NEAR(static_cast<double>(ps.particleCount()), 5 + 7 + 30, 1);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    const std::size_t before = ps.particleCount();
    world.AdvanceTime(0.5);
    EXPECT_EQ(ps.particleCount(), before);  // no more after the duration
    // Applies to particles emitted from now on: the three new ones die within the next quarter
    // second, while the older ones keep their 10 seconds.
    ps.startLifetime = 0.2f;
    ps.Emit(3);
    world.AdvanceTime(0.25);
    EXPECT_EQ(ps.particleCount(), before);
}

TEST_F(ParticleTest, ShapesPlaceParticlesAndSpeedSendsThemOutward) {
    Node& n = world.CreateNode("Ring", &canvas);
    auto& ps = n.AddComponent<ParticleSystem>();
    ps.Stop(true);
    ps.playOnAwake = false;
    ps.shape.shapeType = ParticleShapeType::Circle;
    ps.shape.radius = 50;
    ps.shape.position = {100, 0, 0};
    ps.startSpeed = 200;
    ps.Emit(50);
    for (const Particle& p : ps.particles()) {
        const Vec3 off = p.position - Vec3{100, 0, 0};
        EXPECT_LE(off.Length(), 50.01f);
        EXPECT_NEAR(p.velocity.Length(), 200, 0.01);
        EXPECT_NEAR(p.position.z, 0, 1e-4);
        // Very close to the centre the offset is too short to give a dependable direction, so
        // those particles are left out.
        if (off.Length() > 1) {
            EXPECT_GT(off.x * p.velocity.x + off.y * p.velocity.y, 0);  // outward
        }
    }
    ps.Clear();
    ps.shape.shapeType = ParticleShapeType::Box;
    ps.shape.position = {};
    // The scale is the full size of the box, so particles lie within 10 and 5 of its centre.
    ps.shape.scale = {20, 10, 0};
    ps.Emit(30);
    for (const Particle& p : ps.particles()) {
        EXPECT_LE(std::fabs(p.position.x), 10.01f);
        EXPECT_LE(std::fabs(p.position.y), 5.01f);
    }
}

TEST_F(ParticleTest, AnAttractorReadsAndWritesLiveParticlesInWorldSpace) {
    Node& n = world.CreateNode("Coins", &canvas);
    n.rect().SetAnchoredPosition({-400, 0});
    auto& ps = n.AddComponent<ParticleSystem>();
    ps.Stop(true);
    ps.simulationSpace = ParticleSimulationSpace::World;
    // Without speed of their own the particles move only by what the loop writes back. The loop
    // lasts half a second, less than their lifetime of 1, so all ten survive it.
    ps.startSpeed = 0;
    ps.startLifetime = 1;
    ps.shape.shapeType = ParticleShapeType::Point;
    world.RunFrame(kFrame);  // the canvas takes the screen's size
    ps.Emit(10);
    // Sized for the most particles the system can hold, so a copy always fits; the returned count
    // says how many entries are live.
    std::vector<Particle> buffer(static_cast<std::size_t>(ps.maxParticles));
    ASSERT_EQ(ps.GetParticles(buffer), 10u);
    EXPECT_NEAR(buffer[0].position.x, 960 - 400, 1e-3);  // world space: screen pixels
    const Vec3 target{1500, 800, 0};
    for (int frame = 0; frame < 30; ++frame) {
        const std::size_t count = ps.GetParticles(buffer);
        // Each frame closes 8 / 60, about 13%, of the remaining distance; after 30 frames less
        // than 2% is left, well within the 20% allowed below.
        for (std::size_t i = 0; i < count; ++i)
            buffer[i].position = buffer[i].position + (target - buffer[i].position) * (8.0f * static_cast<float>(kFrame));
        ps.SetParticles(std::span<const Particle>(buffer.data(), count));
        world.RunFrame(kFrame);
    }
    ps.GetParticles(buffer);
    const float before = (Vec3{560, 540, 0} - target).Length();
    EXPECT_LT((buffer[0].position - target).Length(), before * 0.2f);
    // Drawn as images under the system, at the particles' world positions.
    const DrawList list = BuildDrawList(world);
    int drawn = 0;
    // All ten start at one point and are moved alike, so the first buffer entry gives the expected
    // position for each of them.
    for (const DrawItem& item : list.items)
        if (item.node->name == "Particle") {
            ++drawn;
            EXPECT_NEAR(item.world.Translation().x, buffer[0].position.x, 1.0);
        }
    EXPECT_EQ(drawn, 10);
}

TEST_F(ParticleTest, StopActionsDisableOrDestroyOnceTheLastParticleDies) {
    Node& a = world.CreateNode("A", &canvas);
    auto& disabling = a.AddComponent<ParticleSystem>();
    disabling.Stop(true);  // added outside a template build, it began playing at once
    disabling.loop = false;
    disabling.duration = 0.1f;
    disabling.startLifetime = 0.2f;
    disabling.rateOverTime = 0;
    disabling.bursts = {{0, 4}};
    disabling.stopAction = ParticleStopAction::Disable;
    disabling.Play();
    int stopped = 0;
    auto sub = disabling.onStopped.Subscribe([&] { ++stopped; });
    Node& b = world.CreateNode("B", &canvas);
    auto& destroying = b.AddComponent<ParticleSystem>();
    destroying.loop = false;
    destroying.duration = 0.1f;
    destroying.startLifetime = 0.2f;
    destroying.stopAction = ParticleStopAction::Destroy;
    // The node is destroyed during the run, so the reference must not be used afterwards; the
    // handle can still be asked and then yields nothing.
    const NodeHandle bh = b.Handle();
    world.RunFrame(kFrame);
    EXPECT_EQ(disabling.particleCount(), 4u);
    // Emission lasts 0.1 s and the last particle at most 0.2 s more, so both systems are finished
    // by then.
    world.AdvanceTime(0.5);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(bh.Get());
    // Enabled again, it plays again (as on awake).
    a.SetActive(true);
    EXPECT_TRUE(disabling.isPlaying());
    // No frame has run since the node was enabled, so the burst at time 0 is emitted as play
    // begins.
    EXPECT_EQ(disabling.particleCount(), 4u);
}
