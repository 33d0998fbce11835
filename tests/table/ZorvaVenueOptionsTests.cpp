// A venue's options JSON as rules options and timers; bad records give the defaults with a warning.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/Log.h"
#include "table/game/ZorvaVenueOptions.h"

using namespace Velmo::Frontend;
using Game::Zorva::GhablekMode;
using Game::Zorva::ZorvaOptions;
using Game::Zorva::ZorvaPlayTimers;

namespace {
// The id is fixed because the tests look for "Venue 7" in the log. Passing nullopt gives a venue
// with no options record, which is a different case from an empty JSON object.
API::Contracts::Venue VenueWith(std::optional<std::string> json) {
    API::Contracts::Venue v;
    v.id = 7;
    v.gameOptionsJson = std::move(json);
    return v;
}

struct OptionsCase {
    const char* name;
    std::optional<std::string> json;
    int winningScore;
    // True when the record is bad as a whole; a missing or null score takes the default silently.
    bool warned;
};
class VenueOptions : public ::testing::TestWithParam<OptionsCase> {};
}  // namespace

TEST_P(VenueOptions, GiveTheWinningScoreOrTheDefaults) {
    const OptionsCase c = GetParam();
    Core::LogCapture log;
    const ZorvaOptions options = ZorvaVenueOptions::Deserialize(VenueWith(c.json));
    EXPECT_EQ(options.winningScore, c.winningScore);
    EXPECT_EQ(ZorvaVenueOptions::GetVenueMaxScore(VenueWith(c.json)), c.winningScore);
    // The record has been read twice by now, so the check is for any warning and not for an exact
    // number.
    EXPECT_EQ(log.Count(Core::LogLevel::Warning) > 0, c.warned);
    if (c.warned) {
        EXPECT_TRUE(log.Contains("Venue 7")) << "the warning names the venue";
        // Comparing the whole object shows that a bad record leaves no half-read settings behind.
        EXPECT_EQ(options, ZorvaOptions());
    }
}

// 152 is the default score. An empty object and a null score are valid records that keep it, while
// a score of 0, a score given as text or an unknown style is refused with a warning. The names
// become part of the test names, so they must be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Venues, VenueOptions,
    ::testing::Values(OptionsCase{"WinningScore101", R"({"winningScore":101})", 101, false},
                      OptionsCase{"EmptyObject", "{}", 152, false},
                      OptionsCase{"NullScore", R"({"winningScore":null})", 152, false},
                      OptionsCase{"NoOptions", std::nullopt, 152, true},
                      OptionsCase{"NotJson", "{winningScore: 101", 152, true},
                      OptionsCase{"NotAnObject", "[101]", 152, true},
                      OptionsCase{"ScoreOutOfRange", R"({"winningScore":0})", 152, true},
                      OptionsCase{"ScoreAsText", R"({"winningScore":"101"})", 152, true},
                      OptionsCase{"UnknownDoublingStyle", R"({"doublingStyle":"Sometimes"})", 152, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VenueOptionsRead, EveryKeyReachesTheRulesAndTheTimers) {
    // The two raw strings join into one JSON text. Its futureKey is unknown to the rules and must
    // not cost the venue its other settings.
    const auto options = ZorvaVenueOptions::Deserialize(VenueWith(
        R"({"winningScore":205,"doublingStyle":"Disabled","ghablekMode":"Disabled","autoSkipComputerDoubling":true,)"
        R"("autoIkka":true,"playTimers":{"delayEndTrick":0.5,"postRoundDelay":3,"autoPlayTimer":9},"futureKey":1})"));
    EXPECT_EQ(options.winningScore, 205);
    EXPECT_EQ(options.doublingStyle, ZorvaOptions::DoublingStyle::Disabled);
    EXPECT_EQ(options.ghablekMode, GhablekMode::Disabled);
    EXPECT_TRUE(options.autoSkipComputerDoubling);
    EXPECT_TRUE(options.autoIkka);
    // The three timers named in the record are laid over the shared defaults, so the result is a
    // complete set.
    const ZorvaPlayTimers timers = options.ResolvePlayTimers(nullptr);
    EXPECT_FLOAT_EQ(timers.delayEndTrick, 0.5f);
    EXPECT_FLOAT_EQ(timers.postRoundDelay, 3.f);
    EXPECT_FLOAT_EQ(timers.autoPlayTimer, 9.f);
    // Timers the venue does not name keep their defaults.
    EXPECT_FLOAT_EQ(timers.delayAfterDealingPhase1, ZorvaPlayTimers::Shared().delayAfterDealingPhase1);
    EXPECT_FLOAT_EQ(timers.capotDisplayTimer, ZorvaPlayTimers::Shared().capotDisplayTimer);
}

TEST(VenueOptionsRead, OneBadVenueLeavesTheOthersAlone) {
    Core::LogCapture log;
    int scores = 0;
    for (const char* json : {R"({"winningScore":101})", "not json", R"({"winningScore":205})"})
        scores += ZorvaVenueOptions::GetVenueMaxScore(VenueWith(std::string(json)));
    // The bad record in the middle counts as the default 152 and neither stops the loop nor
    // changes the record after it.
    EXPECT_EQ(scores, 101 + 152 + 205);
    // Each record is read once here, so the single bad one gives exactly one warning.
    EXPECT_EQ(log.Count(Core::LogLevel::Warning), 1u);
}
