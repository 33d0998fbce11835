#pragma once
// Amounts of the two in-game currencies, rewards, and match outcomes with the per-outcome tables a
// venue or a season rank carries (keyed on the wire by the outcome's text form).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/NSJson.h"

namespace API::Contracts {

struct CurrencyAmount {
    std::int32_t coins = 0;
    std::int32_t gems = 0;

    CurrencyAmount() = default;
    CurrencyAmount(std::int32_t c, std::int32_t g) : coins(c), gems(g) {}
    bool IsEmpty() const { return coins == 0 && gems == 0; }
    void Add(const CurrencyAmount& change) {
        coins += change.coins;
        gems += change.gems;
    }
    friend bool operator==(const CurrencyAmount&, const CurrencyAmount&) = default;
};
NSJSON_RECORD(CurrencyAmount, coins, gems)

struct Reward {
    std::optional<CurrencyAmount> currency;
    std::int32_t xp = 0;
    std::optional<std::int32_t> gameItemId;

    // Empty only with a present, empty currency: a reward without a currency record is not empty.
    bool IsEmpty() const { return xp == 0 && !gameItemId && currency && currency->IsEmpty(); }
    friend bool operator==(const Reward&, const Reward&) = default;
};
NSJSON_RECORD(Reward, currency, xp, gameItemId)

struct RewardSettings {
    std::int32_t rewardAmount = 0;
    std::int32_t rewardWaitingMinutes = 0;
};
NSJSON_RECORD(RewardSettings, rewardAmount, rewardWaitingMinutes)

enum class OutcomeType : std::int32_t { Finish = 0, Win = 1, Loss = 2, Abandon = 3, Kick = 4, RejectRejoin = 5, Exit = 6 };
NSJSON_ENUM(OutcomeType, Finish, Win, Loss, Abandon, Kick, RejectRejoin, Exit)

// A match outcome. Outcomes compare by kind (and position for Finish), so they serve as map keys.
class Outcome {
public:
    virtual ~Outcome() = default;
    virtual OutcomeType Type() const = 0;
    virtual std::string ToTypeString() const;
    // A decimal integer gives a FinishOutcome with that position; an OutcomeType name gives FromType;
    // anything else throws std::invalid_argument("Unknown outcome type: " + text).
    static std::shared_ptr<const Outcome> FromTypeString(const std::string& text);
    // Finish gives position 1; another value throws std::invalid_argument("Unknown outcome type.").
    static std::shared_ptr<const Outcome> FromType(OutcomeType type);

    virtual bool Equals(const Outcome& other) const { return Type() == other.Type(); }
    virtual std::size_t Hash() const { return std::hash<int>()(static_cast<int>(Type())); }
    friend bool operator==(const Outcome& a, const Outcome& b) { return a.Equals(b); }
};

class FinishOutcome final : public Outcome {
public:
    FinishOutcome() = default;
    explicit FinishOutcome(std::int32_t p) : position(p) {}
    OutcomeType Type() const override { return OutcomeType::Finish; }
    std::string ToTypeString() const override { return std::to_string(position); }
    bool Equals(const Outcome& other) const override {
        auto* o = dynamic_cast<const FinishOutcome*>(&other);
        return o && o->position == position;
    }
    std::size_t Hash() const override { return std::hash<std::int32_t>()(position) * 31u + 7u; }
    std::int32_t position = 1;
};

template <OutcomeType Kind>
class SimpleOutcome final : public Outcome {
public:
    OutcomeType Type() const override { return Kind; }
};
using WinOutcome = SimpleOutcome<OutcomeType::Win>;
using LossOutcome = SimpleOutcome<OutcomeType::Loss>;
using AbandonOutcome = SimpleOutcome<OutcomeType::Abandon>;
using KickOutcome = SimpleOutcome<OutcomeType::Kick>;
using RejectRejoinOutcome = SimpleOutcome<OutcomeType::RejectRejoin>;
using ExitOutcome = SimpleOutcome<OutcomeType::Exit>;

using OutcomePtr = std::shared_ptr<const Outcome>;

// An insertion-ordered table keyed by outcome; equal outcomes may not appear twice.
template <class V>
class OutcomeMap {
public:
    const V* Find(const Outcome& outcome) const {
        for (const auto& [key, value] : entries_)
            if (*key == outcome) return &value;
        return nullptr;
    }
    // Throws std::invalid_argument for a key equal to one already present.
    void Add(OutcomePtr key, V value) {
        if (Find(*key))
            throw std::invalid_argument("An item with the same key has already been added. Key: " + key->ToTypeString());
        entries_.emplace_back(std::move(key), std::move(value));
    }
    const std::vector<std::pair<OutcomePtr, V>>& Entries() const { return entries_; }
    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<std::pair<OutcomePtr, V>> entries_;
};

struct OutcomeRewards {
    OutcomeMap<Reward> rewards;
    OutcomeRewards() = default;
    explicit OutcomeRewards(OutcomeMap<Reward> r) : rewards(std::move(r)) {}
    std::optional<Reward> GetReward(const Outcome& outcome) const {
        if (auto* r = rewards.Find(outcome)) return *r;
        return std::nullopt;
    }
};

struct OutcomeRankIncrements {
    OutcomeMap<std::int32_t> rankIncrements;
    OutcomeRankIncrements() = default;
    explicit OutcomeRankIncrements(OutcomeMap<std::int32_t> r) : rankIncrements(std::move(r)) {}
    std::optional<std::int32_t> GetRankIncrement(const Outcome& outcome) const {
        if (auto* r = rankIncrements.Find(outcome)) return *r;
        return std::nullopt;
    }
};

// The serializable forms of the three converters keep the wire order.
using OutcomeRewardsForm = Core::Json;
using OutcomeRankIncrementsForm = Core::Json;

class OutcomeJsonConverter final : public Core::IUniversalJsonConverter<OutcomePtr, std::string> {
public:
    std::string ConvertToSerializable(const OutcomePtr& source) const override;
    OutcomePtr ConvertToSource(const std::string& serializable) const override;
};
class OutcomeRankIncrementsJsonConverter final
    : public Core::IUniversalJsonConverter<OutcomeRankIncrements, OutcomeRankIncrementsForm> {
public:
    OutcomeRankIncrementsForm ConvertToSerializable(const OutcomeRankIncrements& source) const override;
    OutcomeRankIncrements ConvertToSource(const OutcomeRankIncrementsForm& serializable) const override;
};
class OutcomeRewardsJsonConverter final : public Core::IUniversalJsonConverter<OutcomeRewards, OutcomeRewardsForm> {
public:
    OutcomeRewardsForm ConvertToSerializable(const OutcomeRewards& source) const override;
    OutcomeRewards ConvertToSource(const OutcomeRewardsForm& serializable) const override;
};

// Registers the three converters in their order (the facade does this when it is made); idempotent.
void RegisterOutcomeConverters();

void to_json(Core::Json& j, const OutcomePtr& o);
void from_json(const Core::Json& j, OutcomePtr& o);
void to_json(Core::Json& j, const OutcomeRewards& r);
void from_json(const Core::Json& j, OutcomeRewards& r);
void to_json(Core::Json& j, const OutcomeRankIncrements& r);
void from_json(const Core::Json& j, OutcomeRankIncrements& r);

}  // namespace API::Contracts
