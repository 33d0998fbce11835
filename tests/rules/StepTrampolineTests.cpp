// Zero-delay steps run one after another, never inside one another: the order is that of running
// each step inside the Set that scheduled it, and the stack stays flat over any number of steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EventTrace.h"
#include "ScriptedPlayer.h"
#include "core/Loop.h"
#include "rules/zorva/ActionRunner.h"
#include "rules/zorva/ZorvaGameCore.h"
#include "rules/zorva/ZorvaGameHistory.h"

using namespace ZorvaTest;

namespace {
enum class Step { None = 0, A = 1, B = 2, C = 3 };

// The spread of frame addresses seen by the callers of Note, in bytes.
struct StackSpread {
    std::uintptr_t low = UINTPTR_MAX, high = 0;
    void Note(const void* frame) {
        const auto at = reinterpret_cast<std::uintptr_t>(frame);
        low = std::min(low, at);
        high = std::max(high, at);
    }
    std::uintptr_t Bytes() const { return high >= low ? high - low : 0; }
};
constexpr std::uintptr_t kFlat = 64 * 1024;  // far below the nesting of even a few hundred steps

struct TrampolineFixture : ::testing::Test {
    Core::Loop loop;
    Core::LoopScope scope{loop};
};
}  // namespace

TEST_F(TrampolineFixture, StepsSetInsideAStepRunAfterItInTheOrderTheyWereSet) {
    auto steps = std::make_shared<StepTrampoline>();
    std::string log;
    ActionRunner<Step>* second = nullptr;
    ActionRunner<Step> first(Step::None, [&](Step s) {
        log += "a" + std::to_string(static_cast<int>(s)) + "(";
        if (s == Step::A) {
            second->Set(Step::B, 0);  // queued: the other runner's step waits for this one
            first.Set(Step::C, 0);
            log += "set";
        }
        log += ")";
    }, steps);
    ActionRunner<Step> other(Step::None, [&](Step s) { log += "b" + std::to_string(static_cast<int>(s)) + "()"; }, steps);
    second = &other;
    first.Set(Step::A, 0);
    EXPECT_EQ(log, "a1(set)b2()a3()");  // all before Set returned
}

TEST_F(TrampolineFixture, ManyStepsQueuedAtOnceAllRunInOrderPastTheQueuesFirstRoom) {
    auto steps = std::make_shared<StepTrampoline>();
    std::string log;
    std::vector<std::unique_ptr<ActionRunner<Step>>> runners;
    for (int i = 0; i < 20; ++i)
        runners.push_back(std::make_unique<ActionRunner<Step>>(Step::None, [&log, i](Step) { log += std::to_string(i) + ","; }, steps));
    ActionRunner<Step> driver(Step::None, [&](Step) {
        for (auto& r : runners) r->Set(Step::A, 0);
    }, steps);
    driver.Set(Step::A, 0);
    EXPECT_EQ(log, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,");
    EXPECT_FALSE(steps->HasQueued());
}

TEST_F(TrampolineFixture, AQueuedStepThatIsCancelledReplacedOrPausedDoesNotRun) {
    auto steps = std::make_shared<StepTrampoline>();
    std::string log;
    ActionRunner<Step> target(Step::None, [&](Step s) { log += std::to_string(static_cast<int>(s)); }, steps);
    struct Case {
        const char* name;
        std::function<void()> after;  // run inside the step, after the target was set at zero delay
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"cancel", [&] { target.Cancel(); }, ""},
        {"replace", [&] { target.Set(Step::C, 0); }, "3"},
        {"replace with a wait", [&] { target.Set(Step::C, 1); }, ""},
        {"pause", [&] { target.Pause(); }, ""},
    };
    for (const auto& c : cases) {
        log.clear();
        ActionRunner<Step> driver(Step::None, [&](Step) {
            target.Set(Step::B, 0);
            c.after();
        }, steps);
        driver.Set(Step::A, 0);
        EXPECT_EQ(log, c.expected) << c.name;
        target.Cancel();
    }
    // A paused queued step resumes like a paused wait.
    log.clear();
    ActionRunner<Step> driver(Step::None, [&](Step) {
        target.Set(Step::B, 0);
        target.Pause();
        EXPECT_TRUE(target.Resume());
    }, steps);
    driver.Set(Step::A, 0);
    EXPECT_EQ(log, "2");
}

TEST_F(TrampolineFixture, ARunnerDestroyedByAStepLeavesItsQueuedStepUnrun) {
    auto steps = std::make_shared<StepTrampoline>();
    int runs = 0;
    auto doomed = std::make_unique<ActionRunner<Step>>(Step::None, [&](Step) { ++runs; }, steps);
    ActionRunner<Step> driver(Step::None, [&](Step) {
        doomed->Set(Step::B, 0);
        doomed.reset();
    }, steps);
    driver.Set(Step::A, 0);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(steps->HasQueued());
}

// A step set as the last work of a step runs at once only where it would run next anyway: the order
// of every case is that of the plain Set.
TEST_F(TrampolineFixture, AStepSetAsTheLastWorkOfAStepKeepsTheOrderOfThePlainSet) {
    auto steps = std::make_shared<StepTrampoline>();
    std::string log;
    ActionRunner<Step> other(Step::None, [&](Step s) { log += "b" + std::to_string(static_cast<int>(s)); }, steps);
    struct Case {
        const char* name;
        std::function<void(ActionRunner<Step>&)> before;  // inside step A, before C is set as its last work
        float delay;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"nothing queued", [](ActionRunner<Step>&) {}, 0, "a1a3"},
        {"another runner's step queued first", [&](ActionRunner<Step>&) { other.Set(Step::B, 0); }, 0, "a1b2a3"},
        {"a wait", [](ActionRunner<Step>&) {}, 1, "a1"},
    };
    for (const auto& c : cases) {
        log.clear();
        ActionRunner<Step> driver(Step::None, [&](Step s) {
            log += "a" + std::to_string(static_cast<int>(s));
            if (s != Step::A) return;
            c.before(driver);
            driver.SetAsLast(Step::C, c.delay);
        }, steps);
        driver.Set(Step::A, 0);
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_EQ(driver.timerAction, c.delay > 0 ? Step::C : Step::None) << c.name;
        driver.Cancel();
    }
    // Inside a drain that stops when its caller's condition ends, the step waits its turn.
    log.clear();
    bool open = true;
    ActionRunner<Step> closer(Step::None, [&](Step s) {
        log += "a" + std::to_string(static_cast<int>(s));
        if (s != Step::A) return;
        open = false;
        closer.SetAsLast(Step::C, 0);
    }, steps);
    ActionRunner<Step> driver(Step::None, [&](Step) {
        closer.Set(Step::A, 0);
        steps->DrainQueued([&] { return open; });
        log += "|";
    }, steps);
    driver.Set(Step::A, 0);
    EXPECT_EQ(log, "a1|a3");
    // Outside any step it runs at once, as a zero-delay Set does.
    log.clear();
    closer.SetAsLast(Step::C, 0);
    EXPECT_EQ(log, "a3");
}

// A failing step is reported to its own runner and ends only itself: the steps queued behind it run,
// and the runners take new steps afterwards, whether it ran first or from the queue.
TEST_F(TrampolineFixture, AFailingStepIsReportedToItsRunnerAndTheOthersStillRun) {
    auto steps = std::make_shared<StepTrampoline>();
    std::string log;
    int failuresA = 0, failuresB = 0;
    ActionRunner<Step> b(Step::None, [&](Step s) {
        log += "b" + std::to_string(static_cast<int>(s));
        if (s == Step::B) throw 7;  // not a std::exception
    }, steps);
    ActionRunner<Step> a(Step::None, [&](Step s) {
        log += "a" + std::to_string(static_cast<int>(s));
        if (s == Step::A) {
            b.Set(Step::B, 0);
            a.Set(Step::C, 0);
            throw std::runtime_error("first step failed");
        }
    }, steps);
    a.onFailure = [&](std::exception_ptr) { ++failuresA; };
    b.onFailure = [&](std::exception_ptr) { ++failuresB; };
    a.Set(Step::A, 0);
    EXPECT_EQ(log, "a1b2a3");
    EXPECT_EQ(failuresA, 1);
    EXPECT_EQ(failuresB, 1);
    EXPECT_FALSE(steps->Running());
    log.clear();
    b.Set(Step::C, 0);
    EXPECT_EQ(log, "b3");
}

TEST_F(TrampolineFixture, AFailureOfAStepSetAsLastIsReportedOnce) {
    int failures = 0;
    ActionRunner<Step> runner(Step::None, [&](Step s) {
        if (s == Step::A) runner.SetAsLast(Step::B, 0);
        else throw std::runtime_error("step failed");
    });
    runner.onFailure = [&](std::exception_ptr) { ++failures; };
    runner.Set(Step::A, 0);
    EXPECT_EQ(failures, 1);
}

TEST_F(TrampolineFixture, AMillionChainedZeroDelayStepsKeepTheStackFlat) {
    StackSpread spread;
    int left = 1'000'000;
    ActionRunner<Step> runner(Step::None, [&](Step) {
        spread.Note(__builtin_frame_address(0));
        if (--left > 0) runner.Set(Step::A, 0);
    });
    runner.Set(Step::A, 0);
    EXPECT_EQ(left, 0);
    EXPECT_LT(spread.Bytes(), kFlat);
}

TEST_F(TrampolineFixture, AWaitThatFiresFromTheLoopRunsTheStepsItQueuesBeforeReturning) {
    std::string log;
    ActionRunner<Step> runner(Step::None, [&](Step s) {
        log += std::to_string(static_cast<int>(s));
        if (s == Step::A) runner.Set(Step::B, 0);
    });
    runner.Set(Step::A, 0.5f);
    EXPECT_EQ(log, "");
    loop.AdvanceTime(1.0, 0.1);
    EXPECT_EQ(log, "12");
}

namespace {
// Passes every bid, so every hand is dealt again; stops answering after `limit` deals.
class AlwaysPass : public IZorvaComputerPlayer {
public:
    AlwaysPass(ZorvaGameCore& g, int limit) : g_(g), limit_(limit) {}
    int deals = 0;
    StackSpread spread;
    void RunBidEvent() override {
        spread.Note(__builtin_frame_address(0));
        ZorvaPlayer& p = *g_.Players().ActivePlayer;
        if (&p == &g_.Players().Dealer->nextPlayer() && g_.bidTracker().isFirstRound && ++deals > limit_) return;
        g_.Bid(p, ZorvaBidType::Pass);
    }
    void RunSuitEvent() override {}
    void RunDoubleEvent() override {}
    void RunPlayEvent() override {}
    bool ShouldAnnounceIkka(const Card&) override { return false; }

private:
    ZorvaGameCore& g_;
    int limit_;
};
}  // namespace

TEST_F(TrampolineFixture, AHundredThousandRedealsWithZeroTimersKeepTheStackFlat) {
    constexpr int kRedeals = 100'000;
    ZorvaGameCore g(7, ZorvaOptions());
    g.SetPlayTimers(ZorvaPlayTimers::ZeroTimers());
    auto policy = std::make_unique<AlwaysPass>(g, kRedeals);
    AlwaysPass& pass = *policy;
    g.EnableAIBehaviors(std::move(policy));
    int restarts = 0;
    auto sub = g.OnHandWillRestart.Subscribe([&] { ++restarts; });
    g.StartGame();  // returns once the policy stops answering
    EXPECT_EQ(pass.deals, kRedeals + 1);
    EXPECT_EQ(restarts, kRedeals);
    EXPECT_EQ(g.state(), ZorvaGameState::Bidding);
    EXPECT_LT(pass.spread.Bytes(), kFlat);
}

// Seeded random-legal games (every decision kind, Ikka answers, re-deals) with zero timers, where
// the whole game runs inside StartGame, and with 1 ms timers, where every step runs from its own
// frame: a digest of every event and of the recorded history, against the figures of the engine
// that ran each zero-delay step inside Set. Print fresh figures with ZORVA_PRINT_GAME_DIGESTS=1.
TEST_F(TrampolineFixture, SeededGamesKeepEveryEvent) {
    auto fnv = [](std::uint64_t h, const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
        return h;
    };
    struct Mode {
        const char* name;
        float delay;
        std::uint64_t expected;
    };
    const std::vector<Mode> modes = {{"zero timers", 0.f, 0xca549b567fba1a20ull}, {"1 ms timers", 0.001f, 0x724760797c922b46ull}};
    for (const auto& mode : modes) {
        std::uint64_t digest = 1469598103934665603ull;
        for (int seed = 1; seed <= 60; ++seed) {
            ZorvaPlayTimers timers = ZorvaPlayTimers::ZeroTimers();
            for (float* f : {&timers.delayAfterDealingPhase1, &timers.delayAfterDealingPhase2, &timers.delayAIBid,
                             &timers.delayAIPlay, &timers.delayEndTrick, &timers.postRoundDelay,
                             &timers.delayQuickRestartHand, &timers.postGameOverDelay})
                *f = mode.delay;
            auto g = ZorvaGameCore::CreateSinglePlayerGame(ZorvaOptions(), seed, timers);
            g->EnableAIBehaviors(std::make_unique<ScriptedPlayer>(*g, seed));
            EventTrace trace(*g);
            g->StartGame();
            for (int frames = 0; !g->IsGameOver() && frames < 100000; frames += 50) loop.AdvanceFrames(50, 1.0 / 60);
            ASSERT_TRUE(g->IsGameOver()) << mode.name << " seed " << seed;
            for (const auto& line : trace.lines) digest = fnv(digest, line.data(), line.size() + 1);
            const auto bytes = g->gameHistory()->Serialize();
            digest = fnv(digest, bytes.data(), bytes.size());
            g->CancelRecordGameHistory();
        }
        if (std::getenv("ZORVA_PRINT_GAME_DIGESTS")) std::printf("%s: 0x%016llxull\n", mode.name, static_cast<unsigned long long>(digest));
        EXPECT_EQ(digest, mode.expected) << mode.name;
    }
}
