#pragma once
// The rules options of one game, its pacing timers (with venue overrides), their resolution, and the
// byte-exact MessagePack form the saved game embeds.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/MsgPack.h"
#include "rules/common/Deck.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

struct ZorvaPlayTimers {
    float delayAfterDealingPhase1 = 2.2f;
    float delayAfterDealingPhase2 = 2.665f;
    float delayAIBid = 1.5f;
    float delayAIPlay = 0.6f;
    float delayEndTrick = 1.2f;
    float postRoundDelay = 5.f;
    float capotDisplayTimer = 2.f;
    float projectDisplayTimer = 5.f;
    float delayQuickRestartHand = 1.f;
    float postGameOverDelay = 5.f;
    float autoBidTimer = 15.f;
    float autoPlayTimer = 15.f;
    float ikkaTimer = 2.f;
    float autoMiscActTimer = 10.f;
    float kickAfterSecondsOfIdle = 30.f;
    std::int32_t timeoutGracePeriodAmount = 3;

    // The built-in defaults; never changed.
    static const ZorvaPlayTimers& Shared();
    // A fresh record with every value 0.
    static ZorvaPlayTimers ZeroTimers();
    bool operator==(const ZorvaPlayTimers&) const = default;
};

struct ZorvaVenuePlayTimers {
    std::optional<float> delayAfterDealingPhase1;
    std::optional<float> delayAfterDealingPhase2;
    std::optional<float> delayAIBid;
    std::optional<float> delayAIPlay;
    std::optional<float> delayEndTrick;
    std::optional<float> postRoundDelay;
    std::optional<float> capotDisplayTimer;
    std::optional<float> projectDisplayTimer;
    std::optional<float> delayQuickRestartHand;
    std::optional<float> postGameOverDelay;
    std::optional<float> autoBidTimer;
    std::optional<float> autoPlayTimer;
    std::optional<float> ikkaTimer;
    std::optional<float> autoMiscActTimer;
    std::optional<float> kickAfterSecondsOfIdle;
    std::optional<std::int32_t> timeoutGracePeriodAmount;

    bool HasAnyOverride() const;
    bool operator==(const ZorvaVenuePlayTimers&) const = default;
};

class ZorvaOptions {
public:
    enum class DoublingStyle : std::int32_t { Disabled = 0, Enabled = 1 };

    // Throws std::invalid_argument for a winning score that does not fit the saved-game field
    // (1 to 32767): a cut value would make a continued game play to a different score.
    static ZorvaOptions Create(std::int32_t winningScore);

    std::int32_t winningScore = 152;
    DoublingStyle doublingStyle = DoublingStyle::Enabled;
    GhablekMode ghablekMode = GhablekMode::Enabled;
    bool autoSkipComputerDoubling = false;
    bool autoIkka = false;
    std::optional<ZorvaVenuePlayTimers> playTimers;

    bool biddingPrecedenceEnabled() const { return ghablekMode != GhablekMode::Disabled; }
    bool capotEnabled() const { return true; }
    ZorvaPlayTimers ResolvePlayTimers(const Common::GameConfig* venueConfig) const;
    bool operator==(const ZorvaOptions&) const = default;

    static constexpr std::int32_t MinWinningScore = 1;
    static constexpr std::int32_t MaxWinningScore = 32767;
};

// A venue's game-options JSON (member names as keys, enums by name or number, missing or null keys
// keep the default). Throws on malformed text or an out-of-range value.
ZorvaOptions ReadZorvaOptionsJson(const std::string& json);
std::string WriteZorvaOptionsJson(const ZorvaOptions& options);

struct ZorvaPlayTimersResolver {
    static ZorvaPlayTimers Resolve(const ZorvaOptions& options, const Common::GameConfig* venueConfig);
    static ZorvaPlayTimers ResolveFromOptions(const ZorvaOptions& options);
    static void ApplyFastAI(ZorvaPlayTimers& timers);
    static ZorvaVenuePlayTimers ToVenueOverrides(const ZorvaPlayTimers& timers);
};

struct ZorvaDealAnimationTiming {
    static constexpr int PlayerCount = 4;
    static constexpr int Phase1CardsPerPlayer = 5;
    static constexpr int Phase2LeftoverCardCount = 11;
    static constexpr float CardStaggerSeconds = 0.065f;
    static constexpr float CardFlySeconds = 0.4f;
    static constexpr float StackRevealSeconds = 0.15f;
    static constexpr float PublicCardToPileSeconds = 0.35f;
    static constexpr float PublicCardCollectSeconds = 0.45f;
    static constexpr float PublicCardFlyOutLeadInSeconds = 0.15f;
    static constexpr float PublicCardFlyOutSeconds = 0.8f;
    static constexpr float DealStartScale = 0.2f;
    static float Phase1DealSeconds() {
        return 20 * CardStaggerSeconds + CardFlySeconds + StackRevealSeconds + PublicCardToPileSeconds;
    }
    static float Phase2DealSeconds() {
        return 11 * CardStaggerSeconds + CardFlySeconds + StackRevealSeconds + PublicCardCollectSeconds +
               PublicCardFlyOutLeadInSeconds + PublicCardFlyOutSeconds;
    }
    static float ScaleToTarget(float targetSeconds, float referenceSeconds) {
        if (std::min(targetSeconds, referenceSeconds) <= 0) return 0;
        return targetSeconds / referenceSeconds;
    }
};

struct ZorvaVenuePlayTimersSerialization {
    static void Write(Core::MsgPackWriter& writer, const std::optional<ZorvaVenuePlayTimers>& timers);
    static std::optional<ZorvaVenuePlayTimers> Read(Core::MsgPackReader& reader);
    static void WriteNullableFloat(Core::MsgPackWriter& writer, const std::optional<float>& v);
    static void WriteNullableInt(Core::MsgPackWriter& writer, const std::optional<std::int32_t>& v);
    static std::optional<float> ReadNullableFloat(Core::MsgPackReader& reader);
    static std::optional<std::int32_t> ReadNullableInt(Core::MsgPackReader& reader);
};

struct ZorvaOptionsMessagePackFormatter {
    // Writes the six values of the record with no header of their own. Throws std::invalid_argument
    // when a 16-bit field does not fit (never cut silently).
    static void Serialize(Core::MsgPackWriter& writer, const ZorvaOptions& value);
    static ZorvaOptions Deserialize(Core::MsgPackReader& reader);
};

}  // namespace Game::Zorva
