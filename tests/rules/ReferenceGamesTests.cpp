// Two thousand seeded computer-only games (random legal bids, suits, doublings, cards and Ikka
// answers, zero timers) against a committed digest per game of every event raised and of the
// recorded history. Engine changes that must not change any game are held to these figures.
// Regenerate only deliberately, after a reviewed change of the rules or of the events:
//   ZORVA_REGENERATE_GOLDEN=1 ./zorva_rules_tests --gtest_filter='ReferenceGames.*'
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "EventTrace.h"
#include "ScriptedPlayer.h"
#include "core/Loop.h"
#include "rules/zorva/ZorvaGameHistory.h"

using namespace ZorvaTest;

namespace {
const char* const DigestPath = ZORVA_SOURCE_DIR "/tests/rules/golden/seeded-games.digests";
constexpr int kGames = 2000;

struct GameDigest {
    std::uint64_t hash = 0;
    std::size_t events = 0;
    bool operator==(const GameDigest&) const = default;
};

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

GameDigest PlaySeed(std::int32_t seed) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    auto g = ZorvaGameCore::CreateSinglePlayerGame(ZorvaOptions(), seed, ZorvaPlayTimers::ZeroTimers());
    g->EnableAIBehaviors(std::make_unique<ScriptedPlayer>(*g, seed));
    EventTrace trace(*g);
    g->StartGame();  // zero timers: the whole game runs inside this call
    EXPECT_TRUE(g->IsGameOver()) << "seed " << seed;
    GameDigest d{1469598103934665603ull, trace.lines.size()};
    for (const auto& line : trace.lines) d.hash = Fnv(d.hash, line.data(), line.size() + 1);
    const auto bytes = g->gameHistory()->Serialize();
    d.hash = Fnv(d.hash, bytes.data(), bytes.size());
    g->CancelRecordGameHistory();
    return d;
}
}  // namespace

TEST(ReferenceGames, EverySeededGameRaisesTheRecordedEvents) {
    std::vector<GameDigest> played;
    played.reserve(kGames);
    for (int seed = 1; seed <= kGames; ++seed) played.push_back(PlaySeed(seed));
    if (std::getenv("ZORVA_REGENERATE_GOLDEN")) {
        std::ofstream out(DigestPath, std::ios::trunc);
        for (int i = 0; i < kGames; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "%d %016" PRIx64 " %zu\n", i + 1, played[static_cast<std::size_t>(i)].hash,
                          played[static_cast<std::size_t>(i)].events);
            out << line;
        }
        ASSERT_TRUE(out.good()) << DigestPath;
        GTEST_SKIP() << "regenerated " << DigestPath;
    }
    std::ifstream in(DigestPath);
    ASSERT_TRUE(in.good()) << "missing fixture " << DigestPath;
    std::vector<GameDigest> recorded(kGames);
    int lines = 0;
    for (std::string text; std::getline(in, text); ++lines) {
        std::istringstream row(text);
        int seed = 0;
        std::string hash;
        GameDigest d;
        ASSERT_TRUE(row >> seed >> hash >> d.events) << "bad line " << (lines + 1) << ": " << text;
        ASSERT_TRUE(seed >= 1 && seed <= kGames) << "bad seed on line " << (lines + 1);
        d.hash = std::strtoull(hash.c_str(), nullptr, 16);
        recorded[static_cast<std::size_t>(seed - 1)] = d;
    }
    EXPECT_EQ(lines, kGames);
    int differing = 0;
    for (int i = 0; i < kGames; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (played[u] == recorded[u]) continue;
        if (++differing <= 10)
            ADD_FAILURE() << "seed " << (i + 1) << ": " << played[u].events << " events, digest " << std::hex << played[u].hash
                          << "; recorded " << std::dec << recorded[u].events << " events, digest " << std::hex << recorded[u].hash;
    }
    EXPECT_EQ(differing, 0) << "games that differ from the recorded ones";
}
