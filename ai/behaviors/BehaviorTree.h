#pragma once
// A behaviour tree: one event node per kind of decision under the root. Running it for an event
// walks that event's branch depth first; the first path whose conditions all hold and that ends in
// an action hands that action to the callback, synchronously, and the walk stops.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "ai/behaviors/BehaviorTreeDebug.h"
#include "ai/behaviors/Nodes.h"

namespace Game::Libs::Behaviors {

class TypeRegistry;
struct BehaviorTreeSerializerConfig;

using ActionCallback = std::function<void(IActionHandler*)>;

class BehaviorTree {
public:
    std::unique_ptr<RootNode> rootNode = std::make_unique<RootNode>();
    BehaviorTreeDebugVersionIdentity DebugVersionIdentity;
    // The registry the tree's types came from; names action classes in traces.
    const TypeRegistry* registry = nullptr;

    template <class TEvent>
    void RunEvent(const IConditionSource& source, const ActionCallback& callback,
                  const BehaviorTreeDebugOptions* debugOptions = nullptr) const {
        RunEvent(std::type_index(typeid(TEvent)), source, callback, debugOptions);
    }
    void RunEvent(std::type_index eventType, const IConditionSource& source, const ActionCallback& callback,
                  const BehaviorTreeDebugOptions* debugOptions = nullptr) const;

    // Reads the whole file and deserializes it; null for a file that holds no tree.
    static std::unique_ptr<BehaviorTree> LoadFromFile(
        const std::string& path, const TypeRegistry& registry,
        const std::function<void(BehaviorTreeSerializerConfig&)>& configure = {});

private:
    const EventNode* FindEventNode(std::type_index eventType, std::size_t* index) const;
    void RunTraced(std::type_index eventType, const IConditionSource& source, const ActionCallback& callback,
                   IBehaviorTreeDebugListener& listener, IBehaviorTreeDebugActionController* controller) const;
};

}  // namespace Game::Libs::Behaviors
