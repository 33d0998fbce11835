/*
 * Builds the registry that lets tree data refer to events, enums, condition properties and actions
 * by name. BuildRegistry registers the events and enums first, then hands the addresses of their
 * descriptors to the condition sources and actions that refer to them. The templates above it turn
 * a C++ field or a macro list into named accessors, so tree code can read and write values without
 * knowing the concrete type. ZorvaBehaviorRegistry runs the build on its first call and returns
 * the same instance afterwards.
 */
#include "ai/zorva/ZorvaBehaviorTypes.h"

#include "ai/zorva/ZorvaAIBehavior.h"

namespace Game::Zorva {
namespace {

using Behaviors::TypeDescriptor;
using Behaviors::TypeKind;
using Behaviors::ValueKind;

// Erases the field's type behind two lambdas that capture the member pointer: reading widens the
// enum to int64, writing converts back. A must be the class that the descriptor was registered
// for.
template <class A, class F>
void AddEnumMember(TypeDescriptor& action, const char* name, const TypeDescriptor& enumType, F field) {
    action.members.push_back(
        {0, name, ValueKind::Enum, &enumType,
         [field](const Behaviors::IActionHandler& a) {
             // The downcast has no runtime check, so this accessor may only be given a handler
             // that really is an A.
             return static_cast<std::int64_t>(static_cast<const A&>(a).*field);
         },
         [field](Behaviors::IActionHandler& a, std::int64_t v) {
             using T = std::remove_reference_t<decltype(static_cast<A&>(a).*field)>;
             // The number is converted as it comes, without a look at enumMembers; 14 written to a
             // PlayAction becomes HighRuler.
             static_cast<A&>(a).*field = static_cast<T>(v);
         }});
}

// Registers an action that answers exactly one event. "BidAction" is stored under the full name
// "Game.Zorva.BidAction, Game.Zorva" with the bare name beside it. The descriptor is returned so
// that the caller can attach the action's member.
template <class A>
TypeDescriptor& AddAction(Behaviors::TypeRegistry& r, const char* name, const TypeDescriptor& event) {
    auto& t = r.Add<A>(std::string("Game.Zorva.") + name + ", Game.Zorva", name, TypeKind::Action);
    // Keeps a pointer, so the event descriptor must stay at the same address for as long as the
    // registry lives.
    t.eventTypes = {&event};
    t.hasActionHandlerAttribute = true;
    // Each call makes a new object holding its in-class defaults, for example AnyCard in a
    // PlayAction, until a member setter overwrites them.
    t.factory = [] { return std::make_unique<A>(); };
    return t;
}

// Property getters read the condition interface that declares them, whatever the declaring type
// named in the file.
template <class I>
void AddProperties(TypeDescriptor& t, const TypeDescriptor& bidType);

// Expands the bid list into one AddProperty call per row. Name and getter come from the same
// token, so the registered string cannot drift from the method it calls.
template <>
void AddProperties<IBidConditions>(TypeDescriptor& t, const TypeDescriptor& bidType) {
#define ZORVA_ADD_Bool(name) \
    t.AddProperty(#name, ValueKind::Bool, nullptr, Behaviors::BoolGetter<IBidConditions>([](const IBidConditions& s) { return s.name(); }));
#define ZORVA_ADD_Int(name) \
    t.AddProperty(#name, ValueKind::Int32, nullptr, Behaviors::IntGetter<IBidConditions>([](const IBidConditions& s) { return s.name(); }));
// Enum rows are all tied to the bid type descriptor, so a property of another enum type would need
// a kind of its own.
#define ZORVA_ADD_Enum(name)                                          \
    t.AddProperty(#name, ValueKind::Enum, &bidType,                   \
                  Behaviors::EnumGetter<IBidConditions>(&bidType, [](const IBidConditions& s) { return s.name(); }));
// Pastes the row's kind onto the macro name: X(Int, cardScoreForSan) ends up in ZORVA_ADD_Int.
// This dispatcher stays defined for the play list below, while the three kind macros are undefined
// and written again for the other interface.
#define ZORVA_ADD(kind, name) ZORVA_ADD_##kind(name)
    ZORVA_BID_CONDITIONS(ZORVA_ADD)
#undef ZORVA_ADD_Bool
#undef ZORVA_ADD_Int
#undef ZORVA_ADD_Enum
}

template <>
void AddProperties<IPlayConditions>(TypeDescriptor& t, const TypeDescriptor& bidType) {
// Same three kinds as above, but the lambdas take IPlayConditions, because the interface type is
// fixed inside each macro body.
#define ZORVA_ADD_Bool(name) \
    t.AddProperty(#name, ValueKind::Bool, nullptr, Behaviors::BoolGetter<IPlayConditions>([](const IPlayConditions& s) { return s.name(); }));
#define ZORVA_ADD_Int(name) \
    t.AddProperty(#name, ValueKind::Int32, nullptr, Behaviors::IntGetter<IPlayConditions>([](const IPlayConditions& s) { return s.name(); }));
#define ZORVA_ADD_Enum(name)                                          \
    t.AddProperty(#name, ValueKind::Enum, &bidType,                   \
                  Behaviors::EnumGetter<IPlayConditions>(&bidType, [](const IPlayConditions& s) { return s.name(); }));
    ZORVA_PLAY_CONDITIONS(ZORVA_ADD)
#undef ZORVA_ADD_Bool
#undef ZORVA_ADD_Int
#undef ZORVA_ADD_Enum
#undef ZORVA_ADD
}

// References returned by Add are held across later Add calls and stored as pointers, so this
// relies on descriptors never moving. Anything referred to must be registered before its user.
Behaviors::TypeRegistry* BuildRegistry() {
    auto* r = new Behaviors::TypeRegistry();
    auto& bidEvent = r->Add<BidEvent>("Game.Zorva.BidEvent, Game.Zorva", "BidEvent", TypeKind::Event);
    auto& suitEvent = r->Add<SuitEvent>("Game.Zorva.SuitEvent, Game.Zorva", "SuitEvent", TypeKind::Event);
    auto& doubleEvent = r->Add<DoubleEvent>("Game.Zorva.DoubleEvent, Game.Zorva", "DoubleEvent", TypeKind::Event);
    auto& playEvent = r->Add<PlayEvent>("Game.Zorva.PlayEvent, Game.Zorva", "PlayEvent", TypeKind::Event);

    auto& bidType = r->Add<ZorvaBidType>("Game.Zorva.ZorvaBidType, Game.Zorva", "ZorvaBidType", TypeKind::Enumeration);
    bidType.enumMembers = {{"Pass", 0}, {"Hokum", 1}, {"San", 2}, {"Ashkal", 3}};
    auto& suit = r->Add<Common::CardSuit>("Game.Common.CardSuit, Game.Common", "CardSuit", TypeKind::Enumeration);
    suit.enumMembers = {{"Hearts", 0}, {"Spades", 1}, {"Diamonds", 2}, {"Clubs", 3}, {"Jokers", 4}};
    auto& doubling = r->Add<ZorvaDoublingType>("Game.Zorva.ZorvaDoublingType, Game.Zorva", "ZorvaDoublingType",
                                               TypeKind::Enumeration);
    // Numbering starts at 1 here, so the 0 that a new DoubleAction holds has no name in this
    // table.
    doubling.enumMembers = {{"None", 1}, {"Double", 2}, {"Triple", 3}, {"Quad", 4}, {"Gahwa", 5}};
    auto& playType = r->Add<PlayAction::PlayType>("Game.Zorva.PlayAction+PlayType, Game.Zorva", "PlayType",
                                                  TypeKind::Enumeration);
    // Repeats the names and numbers of PlayAction::PlayType. The compiler does not compare the two
    // lists, so a change to one must be made in the other.
    playType.enumMembers = {{"AnyCard", 0},
                            {"StarterCard", 1},
                            {"LowestWinningCard", 2},
                            {"HighestWinningCard", 3},
                            {"DiscardCard", 4},
                            {"HighestShayi5Card", 5},
                            {"LowestShayi5Card", 6},
                            {"PossibleForFriend", 7},
                            {"BadDiscard", 8},
                            {"GoodDiscard", 9},
                            {"OneAwayFromShayi5ValueCard", 10},
                            {"OneAwayFromShayi5NonValueCard", 11},
                            {"OneAwayFromCutValueCard", 12},
                            {"OneAwayFromCutNonValueCard", 13},
                            {"HighRuler", 14},
                            {"LowRuler", 15},
                            {"HighestShayi5CardNonRuler", 16},
                            {"LowestShayi5CardNonRuler", 17},
                            {"OneAwayFromShayi5ValueCardNonRuler", 18},
                            {"OneAwayFromShayi5NonValueCardNonRuler", 19},
                            {"OneAwayFromCutValueCardNonRuler", 20},
                            {"OneAwayFromCutNonValueCardNonRuler", 21}};

    auto& bidConditions = r->Add<IBidConditions>("Game.Zorva.IBidConditions, Game.Zorva", "IBidConditions",
                                                 TypeKind::ConditionSource);
    // Bid conditions are offered to all four events, so a play tree can test them as well; play
    // conditions are limited to the play event.
    bidConditions.eventTypes = {&bidEvent, &suitEvent, &doubleEvent, &playEvent};
    AddProperties<IBidConditions>(bidConditions, bidType);
    auto& playConditions = r->Add<IPlayConditions>("Game.Zorva.IPlayConditions, Game.Zorva", "IPlayConditions",
                                                   TypeKind::ConditionSource);
    playConditions.eventTypes = {&playEvent};
    AddProperties<IPlayConditions>(playConditions, bidType);
    // Files may name the implementing class as the declaring type; the tree source never does
    // (it lists no events), so authored trees always use the interfaces.
    auto& behavior = r->Add<ZorvaAIBehavior>("Game.Zorva.ZorvaAIBehavior, Game.Zorva", "ZorvaAIBehavior",
                                             TypeKind::ConditionSource);
    AddProperties<IBidConditions>(behavior, bidType);
    AddProperties<IPlayConditions>(behavior, bidType);

    // Three things share a name here: the string is what trees use, the local bidType describes
    // the enum, and the member pointer says where the setter writes.
    AddEnumMember<BidAction>(AddAction<BidAction>(*r, "BidAction", bidEvent), "bidType", bidType, &BidAction::bidType);
    AddEnumMember<SuitAction>(AddAction<SuitAction>(*r, "SuitAction", suitEvent), "cardSuit", suit,
                              &SuitAction::cardSuit);
    AddEnumMember<DoubleAction>(AddAction<DoubleAction>(*r, "DoubleAction", doubleEvent), "doublingType", doubling,
                                &DoubleAction::doublingType);
    AddEnumMember<PlayAction>(AddAction<PlayAction>(*r, "PlayAction", playEvent), "playType", playType,
                              &PlayAction::playType);
    return r;
}

}  // namespace

// The function-local static is initialised once, even when several threads make the first call
// together. The registry is never deleted, so references to it stay valid through program exit.
const Behaviors::TypeRegistry& ZorvaBehaviorRegistry() {
    static const Behaviors::TypeRegistry* registry = BuildRegistry();
    return *registry;
}

}  // namespace Game::Zorva
