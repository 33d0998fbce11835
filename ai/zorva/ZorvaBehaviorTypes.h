/*
 * Declares what the trees can say and ask: empty event types, actions that each carry one enum
 * value, and two interfaces of read-only properties. Each interface is generated from a macro
 * list, and the registry code expands the same lists to register the property names. A new
 * property therefore takes one new row plus an implementation in the class behind the interface.
 * The registry reaches actions through their public fields, so field names and enum numbers here
 * must agree with the tables in BuildRegistry.
 */
#pragma once
// The computer player's tree vocabulary: the four event types, the four action classes and the
// condition interfaces whose property names tree files use letter for letter (misspellings such as
// isEligibleForHarts and AreRemaingEnemiesCutting included).
#include <cstdint>

#include "ai/behaviors/TypeRegistry.h"
#include "rules/common/Card.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

namespace Behaviors = Game::Libs::Behaviors;

// Empty on purpose: the events carry no data and act as distinct types to register. What a tree
// needs to know about the moment comes from the condition interfaces instead.
struct BidEvent {};
struct SuitEvent {};
struct DoubleEvent {};
struct PlayEvent {};

// The registry writes bidType through a member pointer, so the field must stay public. An action
// whose field is never set means Pass.
struct BidAction : Behaviors::IActionHandler {
    ZorvaBidType bidType = ZorvaBidType::Pass;
};
// If cardSuit is never written, the action reads as Hearts, the first suit, and cannot be told
// apart from one that asked for Hearts.
struct SuitAction : Behaviors::IActionHandler {
    Common::CardSuit cardSuit = Common::CardSuit::Hearts;
};
struct DoubleAction : Behaviors::IActionHandler {
    // Zero matches none of the registered doubling names, which run from 1 to 5, so a field that
    // was never set stays distinguishable from an explicit "None".
    ZorvaDoublingType doublingType = static_cast<ZorvaDoublingType>(0);
};
struct PlayAction : Behaviors::IActionHandler {
    // The numbers are spelled out because the registry's setter casts a plain integer to this
    // type. A new entry needs the same name and number in the playType table of BuildRegistry,
    // otherwise trees cannot name it. Renumbering an entry on one side only would make a name
    // select a different play.
    enum class PlayType : std::int32_t {
        AnyCard = 0,
        StarterCard = 1,
        LowestWinningCard = 2,
        HighestWinningCard = 3,
        DiscardCard = 4,
        HighestShayi5Card = 5,
        LowestShayi5Card = 6,
        PossibleForFriend = 7,
        BadDiscard = 8,
        GoodDiscard = 9,
        OneAwayFromShayi5ValueCard = 10,
        OneAwayFromShayi5NonValueCard = 11,
        OneAwayFromCutValueCard = 12,
        OneAwayFromCutNonValueCard = 13,
        HighRuler = 14,
        LowRuler = 15,
        HighestShayi5CardNonRuler = 16,
        LowestShayi5CardNonRuler = 17,
        OneAwayFromShayi5ValueCardNonRuler = 18,
        OneAwayFromShayi5NonValueCardNonRuler = 19,
        OneAwayFromCutValueCardNonRuler = 20,
        OneAwayFromCutNonValueCardNonRuler = 21,
    };
    // The default is the least demanding choice, so an action without a stated play type still has
    // a named value.
    PlayType playType = PlayType::AnyCard;
};

// X(type, name): the 38 bid-time properties in declaration order.
#define ZORVA_BID_CONDITIONS(X)                  \
    X(Enum, currentWinningBid)                   \
    X(Bool, isHighestBidderAnEnemy)              \
    X(Bool, isHighestBidderFriend)               \
    X(Bool, isHighestBidderHuman)                \
    X(Bool, isEligibleForAshkal)                 \
    X(Bool, isEligibleForSan)                    \
    X(Bool, isEligibleForHokum)                  \
    X(Bool, isEligibleForHarts)                  \
    X(Bool, isEligibleForSpades)                 \
    X(Bool, isEligibleForClubs)                  \
    X(Bool, isEligibleForDiamonds)               \
    X(Int, cardScoreForSan)                      \
    X(Int, cardScoreForAshkal)                   \
    X(Int, cardScoreForHokum)                    \
    X(Bool, isFirstBiddingRound)                 \
    X(Bool, isAshkalScoreMoreThanSanScore)       \
    X(Int, numValueCardsForShownTrump)           \
    X(Int, numValueCardsForHarts)                \
    X(Int, numValueCardsForSpades)               \
    X(Int, numValueCardsForClubs)                \
    X(Int, numValueCardsForDiamonds)             \
    X(Int, numNonValueCardsForShownTrump)        \
    X(Int, numNonValueCardsForHarts)             \
    X(Int, numNonValueCardsForSpades)            \
    X(Int, numNonValueCardsForClubs)             \
    X(Int, numNonValueCardsForDiamonds)          \
    X(Int, numAcesTotalSan)                      \
    X(Int, numAcesTotalAshkal)                   \
    X(Int, numAcesSequenceSan)                   \
    X(Int, numAcesSequenceAshkal)                \
    X(Int, numAcesNotSequenceSan)                \
    X(Int, numAcesNotSequenceAshkal)             \
    X(Int, numShayi5SequenceSan)                 \
    X(Int, numShayi5SequenceAshkal)              \
    X(Int, numShayi5SequenceNotCountingAceSan)   \
    X(Int, numShayi5SequenceNotCountingAceAshkal) \
    X(Int, numOneAwayFromShayi5San)              \
    X(Int, numOneAwayFromShayi5Ashkal)

// X(type, name): the 44 play-time properties in declaration order.
#define ZORVA_PLAY_CONDITIONS(X)                     \
    X(Bool, isRoundStarter)                          \
    X(Int, numberOfEnemiesNext)                      \
    X(Int, numberOfFriendsNext)                      \
    X(Bool, canWinTrick)                             \
    X(Bool, canOpponentWinTrick)                     \
    X(Enum, currentBid)                              \
    X(Bool, currentBidderFriend)                     \
    X(Bool, AmICurrentBidder)                        \
    X(Bool, isBidStarter)                            \
    X(Int, playerNumber)                             \
    X(Int, numberOfRemainingCards)                   \
    X(Bool, doIHaveShayi5)                           \
    X(Bool, doIHaveShayi5Ruler)                      \
    X(Bool, doIHaveShayi5NonRuler)                   \
    X(Bool, doIHaveShayi5OfTrickSuit)                \
    X(Bool, doIHavePossibleEatForFriend)             \
    X(Bool, doIHaveOneAwayFromShayi5NonValue)        \
    X(Bool, doIHaveOneAwayFromShayi5NonValueNonRuler) \
    X(Bool, doIHaveOneAwayFromShayi5Value)           \
    X(Bool, doIHaveOneAwayFromShayi5ValueNonRuler)   \
    X(Bool, doIHaveOneAwayFromCutNonValue)           \
    X(Bool, doIHaveOneAwayFromCutNonValueNonRuler)   \
    X(Bool, doIHaveOneAwayFromCutValue)              \
    X(Bool, doIHaveOneAwayFromCutValueNonRuler)      \
    X(Bool, isCurrentEaterFriend)                    \
    X(Bool, canEatWithTrickSuit)                     \
    X(Bool, canEatWithCut)                           \
    X(Bool, canEat)                                  \
    X(Bool, shouldIEat)                              \
    X(Bool, isRulerPlay)                             \
    X(Bool, CanFriendTakeThis)                       \
    X(Bool, CanFriendTakeThisSan)                    \
    X(Bool, CanEnemyTakeThisSan)                     \
    X(Bool, AreRemaingEnemiesCutting)                \
    X(Bool, AreThereUnseenCardsHigherThanEatingCard) \
    X(Int, numberOfLegalCards)                       \
    X(Bool, DoRemainingEnemiesHaveHokum)             \
    X(Bool, DidSayIkka)                              \
    X(Bool, doIHaveRulers)                           \
    X(Int, numOfMyRulers)                            \
    X(Bool, AreUnseenRulersMoreThanMine)             \
    X(Bool, areAllMyCardsRulers)                     \
    X(Bool, isCurrentEatingCardRuler)                \
    X(Bool, AmICuttingTrickSuit)

using ConditionBool = bool;
using ConditionInt = std::int32_t;
using ConditionEnum = ZorvaBidType;

// Turns a row into a pure virtual getter: X(Int, playerNumber) becomes "virtual ConditionInt
// playerNumber() const = 0;". The kind selects one of the three aliases above, so an Enum row
// always returns ZorvaBidType.
#define ZORVA_DECLARE_CONDITION(kind, name) virtual Condition##kind name() const = 0;

// Each row is pure virtual, so a row added to the list leaves an implementing class abstract until
// it defines the getter. The getters are const, yet that does not mean free of effects: the
// scoring and counting ones rebuild the card tracker before they answer, which matters to whatever
// reads the tracker next.
class IBidConditions {
public:
    // Virtual so that an implementing object can be destroyed through a pointer to this interface.
    virtual ~IBidConditions() = default;
    ZORVA_BID_CONDITIONS(ZORVA_DECLARE_CONDITION)
};

// Kept apart from the bid interface so the registry can bind it to the play event alone. The two
// lists share no property name, which lets both be registered on the descriptor of the class that
// implements them.
class IPlayConditions {
public:
    virtual ~IPlayConditions() = default;
    ZORVA_PLAY_CONDITIONS(ZORVA_DECLARE_CONDITION)
};

#undef ZORVA_DECLARE_CONDITION

// The closed registry of every type the computer player's trees may name.
const Behaviors::TypeRegistry& ZorvaBehaviorRegistry();

}  // namespace Game::Zorva
