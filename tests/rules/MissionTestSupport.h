#pragma once
// Shared helpers of the mission-condition tests: compact cards and the log assertion every check obeys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/common/MissionCondition.h"

namespace MissionTest {

using Game::Common::Card;
using Game::Common::CardRank;
using Game::Common::CardSuit;
using Lines = std::vector<std::string>;

constexpr Card C(CardRank r, CardSuit s) { return Card(r, s); }
inline constexpr Card BlackJoker{CardRank::BlackJoker, CardSuit::Jokers};
inline constexpr Card RedJoker{CardRank::RedJoker, CardSuit::Jokers};

// The exact lines, and the rule that a failed check ends with its only "❌" line.
inline void ExpectLog(bool result, const Lines& log, bool expectedResult, const Lines& expected, const std::string& name) {
    EXPECT_EQ(result, expectedResult) << name;
    EXPECT_EQ(log, expected) << name;
    int failures = 0;
    for (const auto& line : log) failures += line.rfind("❌ ", 0) == 0 ? 1 : 0;
    if (result) {
        EXPECT_EQ(failures, 0) << name;
    } else {
        EXPECT_EQ(failures, 1) << name;
        ASSERT_FALSE(log.empty()) << name;
        EXPECT_EQ(log.back().rfind("❌ ", 0), 0u) << name;
    }
}

}  // namespace MissionTest
