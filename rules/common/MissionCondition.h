#pragma once
// The game-independent model of a mission's condition: the scopes, the card and bid sub-conditions,
// the closed registry of condition classes and the JSON converter that picks a class by the member
// "conditionTypeName". Mission JSON comes from the back end, so a condition is only ever created from
// a registered name, never from an arbitrary one.
//
// Every check appends one "✅ ..." line per passed step and stops at the first failed step, whose
// "❌ ..." line is then the last line it appended; the mission-check record of the game history keeps
// these lines.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/NSJson.h"
#include "rules/common/CardJson.h"
#include "rules/common/Eat.h"

namespace Game::Common {

enum class CardSuitFilter : std::int32_t {
    NotSet = -1, Hearts = 0, Spades = 1, Diamonds = 2, Clubs = 3, Jokers = 4, Trump = 5, NonTrump = 6,
};
enum class CallMask : std::int32_t { SelfOnly = 0, TeamMemberOnly = 1, OwnTeam = 2, OpponentTeam = 3 };
enum class BidMaskSelfOrOwnTeam : std::int32_t { SelfOnly = 0, OwnTeam = 2 };

NSJSON_ENUM(CardSuitFilter, NotSet, Hearts, Spades, Diamonds, Clubs, Jokers, Trump, NonTrump)
NSJSON_ENUM(CallMask, SelfOnly, TeamMemberOnly, OwnTeam, OpponentTeam)
NSJSON_ENUM(BidMaskSelfOrOwnTeam, SelfOnly, OwnTeam)

using MissionLog = std::vector<std::string>;

// "✅ text" / "❌ text"; returns `passed` so a step reads `if (!Step(log, ok, "...")) return false;`.
bool LogMissionStep(MissionLog& log, bool passed, std::string_view text);

class MissionCondition {
public:
    virtual ~MissionCondition() = default;
    // The simple name of the condition's own class; the JSON discriminator.
    virtual std::string conditionTypeName() const = 0;
    // The condition's own members (not the discriminator), as JSON object members.
    virtual void WriteJsonMembers(Core::Json& j) const = 0;
    // A missing member keeps its default; a member of the wrong kind throws.
    virtual void ReadJsonMembers(const Core::Json& j) = 0;
};

// Tested on one trick.
class RoundBoundMissionCondition : public MissionCondition {};
// Tested on one hand: both teams' tricks, the bidder and whether the bidder's side won.
class GameBoundMissionCondition : public MissionCondition {};
// Tested on a finished match.
class MatchBoundCondition : public MissionCondition {};

struct CardCondition {
    CardRank rank = CardRank::NotSet;
    CardSuitFilter suit = CardSuitFilter::NotSet;

    // Trump / NonTrump are taken relative to the eat's ruler suit.
    bool ValidateCard(const Eat& eat, const Card& card) const;
    // First position of the eat whose card passes (and was played by `optionalPlayer` when given).
    bool ValidateEatCards(const Eat& eat, int& cardIndex, const Player* optionalPlayer = nullptr) const;
    bool operator==(const CardCondition&) const = default;
};
NSJSON_RECORD(CardCondition, rank, suit)

struct CallCondition {
    // -1 accepts every amount; absent accepts none.
    std::optional<std::int32_t> call;
    // Absent accepts every suit.
    std::optional<CardSuit> suit;

    bool CheckCondition(int callAmount, CardSuit callRulerSuit) const;
    bool operator==(const CallCondition&) const = default;
};
NSJSON_RECORD(CallCondition, call, suit)

// One registered condition class.
struct MissionConditionType {
    std::string name;
    std::type_index type;
    std::shared_ptr<MissionCondition> (*create)();

    template <class D>
    static MissionConditionType Of() {
        static_assert(std::is_base_of_v<MissionCondition, D>);
        return MissionConditionType{D::TypeName, typeid(D), [] { return std::shared_ptr<MissionCondition>(std::make_shared<D>()); }};
    }
};

// The closed name -> class map. The common classes are registered when the registry is first used;
// the first registration of a name stays. Safe to use from several threads.
class MissionConditionTypes {
public:
    static void Register(const std::vector<MissionConditionType>& types);
    static void RegisterCommonConditionTypes();
    // PlayCard, Eat, Cut, PlayGame, PlayMatch, in this order.
    static const std::vector<MissionConditionType>& CommonConditionTypes();
    static std::vector<MissionConditionType> AllTypes();
    static bool IsConditionType(std::type_index type);
    static std::optional<MissionConditionType> GetConditionType(std::string_view conditionTypeName);
};

// Reads and writes a condition by its "conditionTypeName".
class MissionConditionJsonConverter {
public:
    static constexpr const char* TypeNameKey = "conditionTypeName";

    // Null, an empty object, an object without the key or with an unregistered name give nullptr (the
    // last also logs "Could not find Mission Condition type <name>"). A value that is not an object, or
    // a member of the wrong kind, throws Core::JsonException.
    static std::shared_ptr<MissionCondition> Read(const Core::Json& j);
    // Null for nullptr; otherwise the discriminator followed by the condition's members.
    static void Write(Core::Json& j, const MissionCondition* value);

    // Text forms with the shared JSON settings; malformed text throws Core::JsonException.
    static std::shared_ptr<MissionCondition> Deserialize(std::string_view json);
    static std::string Serialize(const MissionCondition* value);
};

}  // namespace Game::Common

// Defines a condition class's WriteJsonMembers / ReadJsonMembers through its NSJSON_RECORD functions.
#define MISSION_CONDITION_JSON_MEMBERS(T)                                              \
    void T::WriteJsonMembers(::Core::Json& j) const { to_json(j, *this); }              \
    void T::ReadJsonMembers(const ::Core::Json& j) { from_json(j, *this); }

// A condition held by a record reads and writes through the converter.
namespace nlohmann {
template <>
struct adl_serializer<std::shared_ptr<Game::Common::MissionCondition>> {
    template <class J>
    static void to_json(J& j, const std::shared_ptr<Game::Common::MissionCondition>& v) {
        Core::Json out;
        Game::Common::MissionConditionJsonConverter::Write(out, v.get());
        if constexpr (std::is_same_v<J, Core::Json>) j = std::move(out);
        else j = J::parse(out.dump());
    }
    template <class J>
    static void from_json(const J& j, std::shared_ptr<Game::Common::MissionCondition>& v) {
        if constexpr (std::is_same_v<J, Core::Json>) v = Game::Common::MissionConditionJsonConverter::Read(j);
        else v = Game::Common::MissionConditionJsonConverter::Read(Core::Json::parse(j.dump()));
    }
};
}  // namespace nlohmann
