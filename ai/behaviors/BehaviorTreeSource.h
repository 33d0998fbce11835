#pragma once
// The readable source form of a behaviour tree (JSON), used by the build-time tree compiler and
// the dump tool:
//   {"events": [{"event": "BidEvent", "rules": [
//       {"if": "isEligibleForHokum == true", "then": [ ...rules... ]},
//       {"if": ["numValueCardsForShownTrump >= 3", "cardScoreForHokum >= 50"], "then": [...]},
//       {"do": {"BidAction": "Hokum"}},
//       ...]}]}
// An "if" with a list of tests nests one condition node per test. Names are checked against the
// registry: the event, each property (among the condition sources declared for that event) with
// the operators its kind allows, enumeration members, and action classes declared for the event.
// Every event's rule list must end with an unconditional action, so a run always reaches one.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ai/behaviors/BehaviorTree.h"

namespace Game::Libs::Behaviors {

class TreeSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::unique_ptr<BehaviorTree> CompileTreeSource(const nlohmann::ordered_json& source, const TypeRegistry& registry);
std::unique_ptr<BehaviorTree> CompileTreeSourceText(std::string_view text, const TypeRegistry& registry);
// Prints a tree back as source. Damaged parts (empty entries, unknown modifiers, missing
// properties) are printed as they are, so the result may not compile again.
nlohmann::ordered_json DumpTreeSource(const BehaviorTree& tree, const TypeRegistry& registry);

}  // namespace Game::Libs::Behaviors
