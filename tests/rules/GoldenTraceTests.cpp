// One whole game under the fixed first-legal-move policy, compared line by line with a committed
// trace. Regenerate only deliberately, after a reviewed change of the rules or of the events:
//   ZORVA_REGENERATE_GOLDEN=1 ./zorva_rules_tests --gtest_filter='GoldenTrace.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "EventTrace.h"
#include "ScriptedPlayer.h"
#include "core/Loop.h"

using namespace ZorvaTest;

namespace {
const char* const GoldenPath = ZORVA_SOURCE_DIR "/tests/rules/golden/first-legal-game.trace";
constexpr std::int32_t GoldenSeed = 20240607;

std::vector<std::string> PlayGoldenGame() {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    auto g = std::make_unique<ZorvaGameCore>(GoldenSeed, ZorvaOptions());
    g->SetPlayTimers(ZorvaPlayTimers::ZeroTimers());
    g->EnableAIBehaviors(std::make_unique<FirstLegalPlayer>(*g));
    EventTrace trace(*g);
    g->StartGame();  // zero timers: the whole game runs inside this call
    EXPECT_EQ(g->state(), ZorvaGameState::GameOver);
    loop.AdvanceTime(1.0, 0.1);
    return trace.lines;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
}  // namespace

TEST(GoldenTrace, FirstLegalGameMatchesTheFixture) {
    const auto lines = PlayGoldenGame();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("game-ended ", 0), 0u);
    if (std::getenv("ZORVA_REGENERATE_GOLDEN")) {
        std::ofstream out(GoldenPath, std::ios::trunc);
        for (const auto& l : lines) out << l << "\n";
        ASSERT_TRUE(out.good()) << GoldenPath;
        GTEST_SKIP() << "regenerated " << GoldenPath;
    }
    const auto golden = ReadLines(GoldenPath);
    ASSERT_FALSE(golden.empty()) << "missing fixture " << GoldenPath;
    const std::size_t n = std::min(golden.size(), lines.size());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(lines[i], golden[i]) << "first difference at line " << (i + 1) << " of " << GoldenPath;
    EXPECT_EQ(lines.size(), golden.size());
}

TEST(GoldenTrace, TheSameSeedPlaysTheSameGame) { EXPECT_EQ(PlayGoldenGame(), PlayGoldenGame()); }
