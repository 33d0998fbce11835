/*
 * Finds the event node for an event type and walks its children depth first until an action node
 * is reached. Without a listener RunEvent uses the plain pair ChildrenStep and NodeStep; with one
 * it goes through RunTraced and Tracer, which choose the same node and send trace records on the
 * way. In both routes a returned true means an action node was reached and stops the callers
 * above. A change to the rules in NodeStep needs the same change in Tracer::Visit, or tools would
 * show other decisions than a plain run makes.
 */
#include "ai/behaviors/BehaviorTree.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ai/behaviors/BehaviorTreeSerializer.h"
#include "core/Loop.h"

namespace Game::Libs::Behaviors {
namespace {

bool ChildrenStep(const NodeList& children, const IConditionSource& source, const ActionCallback& callback);

// True means an action node was reached, not that its action succeeded, since the callback returns
// nothing. False lets the caller try the next sibling.
bool NodeStep(const Node* node, const IConditionSource& source, const ActionCallback& callback) {
    if (!node) return false;
    switch (node->Kind()) {
        case NodeKind::Condition: {
            auto* c = static_cast<const ConditionNode*>(node);
            if (!c->condition) return false;
            PropertyValue value;
            if (c->condition->propertyInfo) value = c->condition->propertyInfo->Read(source);
            if (!c->condition->DoesMeetCondition(value)) return false;
            // A condition that holds does not commit the walk: if nothing below it reaches an
            // action, this returns false and the next sibling is tried. With a first child that
            // holds but has no children and a second that holds an action, the second one's action
            // is chosen.
            return ChildrenStep(c->Children(), source, callback);
        }
        case NodeKind::Action:
            callback(static_cast<const ActionNode*>(node)->actionHandler.get());
            return true;
        // Root and event nodes are not entered below an event, so one nested there is passed over
        // with its whole branch.
        default:
            return false;
    }
}

// List order is priority: the first child that reaches an action hides those after it. An empty
// list gives false.
bool ChildrenStep(const NodeList& children, const IConditionSource& source, const ActionCallback& callback) {
    for (const auto& child : children)
        if (NodeStep(child.get(), source, callback)) return true;
    return false;
}

BehaviorTreeDebugNodeKind DebugKind(const Node* node) {
    if (!node) return BehaviorTreeDebugNodeKind::Other;
    switch (node->Kind()) {
        case NodeKind::Root: return BehaviorTreeDebugNodeKind::Root;
        case NodeKind::Event: return BehaviorTreeDebugNodeKind::Event;
        case NodeKind::Condition: return BehaviorTreeDebugNodeKind::Condition;
        case NodeKind::Action: return BehaviorTreeDebugNodeKind::Action;
    }
    return BehaviorTreeDebugNodeKind::Other;
}

// Looks up the dynamic class of the handler, not the interface. A class the registry does not know
// falls back to the implementation-defined typeid name.
std::string ShortTypeName(const IActionHandler* action, const TypeRegistry* registry) {
    if (!action) return {};
    if (registry)
        if (auto* t = registry->FindByCppType(std::type_index(typeid(*action)))) return t->shortName;
    return typeid(*action).name();
}

// One traced run; decides exactly as the plain walk and reports every step.
struct Tracer {
    // The reference members point at what RunTraced was given, so a Tracer must not outlive that
    // call.
    const BehaviorTree& tree;
    std::type_index eventType;
    std::string eventTypeName;
    const IConditionSource& source;
    const ActionCallback& callback;
    IBehaviorTreeDebugListener& listener;
    IBehaviorTreeDebugActionController* controller;
    std::int64_t runId;

    BehaviorTreeDebugTrace Make(BehaviorTreeDebugTraceKind kind, const Node* node, const std::string& path) const {
        BehaviorTreeDebugTrace t;
        t.RunId = runId;
        t.TraceKind = kind;
        t.NodeKind = DebugKind(node);
        t.Path = path;
        t.EventTypeName = eventTypeName;
        t.NodeTypeName = node ? node->ClassName() : "";
        if (node && node->Kind() == NodeKind::Action)
            t.ActionTypeName = ShortTypeName(static_cast<const ActionNode*>(node)->actionHandler.get(),
                                             tree.registry);
        t.VersionIdentity = tree.DebugVersionIdentity;
        t.UtcTimestamp = Core::UtcNow();
        if (auto* loop = Core::Loop::CurrentOrNull()) t.Frame = loop->Clock().FrameCount();
        return t;
    }
    void Report(BehaviorTreeDebugTraceKind kind, const Node* node, const std::string& path) const {
        listener.OnBehaviorTreeTrace(Make(kind, node, path));
    }

    bool Children(const Node& parent, const std::string& path) const {
        const auto& children = parent.Children();
        // The child's index is appended to the parent's path: child 1 of the event at 0/2 becomes
        // 0/2/1. Null entries count too, so indexes match the stored list.
        for (std::size_t j = 0; j < children.size(); ++j)
            if (Visit(children[j].get(), path + "/" + std::to_string(j))) return true;
        return false;
    }

    bool Visit(const Node* node, const std::string& path) const {
        Report(BehaviorTreeDebugTraceKind::NodeEntered, node, path);
        bool result = false;
        if (node && node->Kind() == NodeKind::Condition) {
            auto* c = static_cast<const ConditionNode*>(node);
            PropertyValue value;
            if (c->condition && c->condition->propertyInfo) value = c->condition->propertyInfo->Read(source);
            bool met = c->condition && c->condition->DoesMeetCondition(value);
            auto t = Make(BehaviorTreeDebugTraceKind::ConditionEvaluated, node, path);
            if (c->condition && c->condition->propertyInfo) t.ConditionName = c->condition->propertyInfo->name;
            t.ExpectedValue = c->condition ? c->condition->ExpectedValueText() : "";
            // Uses the value that was already tested, so the report and the decision cannot
            // differ.
            t.ActualValue = PropertyValueText(value);
            t.ConditionResult = met;
            listener.OnBehaviorTreeTrace(t);
            if (met) result = Children(*node, path);
        } else if (node && node->Kind() == NodeKind::Action) {
            Report(BehaviorTreeDebugTraceKind::ActionSelected, node, path);
            IActionHandler* action = static_cast<const ActionNode*>(node)->actionHandler.get();
            if (action) {
                // Built now but sent after the callback returns, so its timestamp and frame are
                // those of the selection, even when a controller holds the action for later.
                auto trace = Make(BehaviorTreeDebugTraceKind::ActionInvoked, node, path);
                // The callback is copied because the pending action may outlive this call. Tree,
                // source, action, listener and controller are kept as raw pointers, so they must
                // stay alive as long as the pending action can be used.
                auto pending = std::make_shared<BehaviorTreePendingAction>(
                    runId, path, eventTypeName, trace.ActionTypeName, tree.DebugVersionIdentity, action,
                    [cb = callback, action, trace, l = &listener] {
                        cb(action);
                        l->OnBehaviorTreeTrace(trace);
                    },
                    [t = &tree, et = eventType, s = &source, cb = callback, l = &listener, c = controller] {
                        BehaviorTreeDebugOptions options{l, c};
                        t->RunEvent(et, *s, cb, &options);
                    });
                if (controller && !controller->TryHandleAction(pending))
                    Report(BehaviorTreeDebugTraceKind::ActionPaused, node, path);
            }
            // Also set for a held action and for a node without a handler: reaching the action
            // node ends the walk, as in NodeStep.
            result = true;
        }
        Report(BehaviorTreeDebugTraceKind::NodeExited, node, path);
        return result;
    }
};

}  // namespace

// Searches only direct children of the root and takes the first match, so a second node for the
// same event type is not reached. The index counts all children: for a null entry followed by the
// event it is 1.
const EventNode* BehaviorTree::FindEventNode(std::type_index eventType, std::size_t* index) const {
    if (!rootNode) return nullptr;
    const auto& children = rootNode->Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Node* n = children[i].get();
        if (!n || n->Kind() != NodeKind::Event) continue;
        auto* e = static_cast<const EventNode*>(n);
        if (e->eventType && e->eventType->cppType == eventType) {
            if (index) *index = i;
            return e;
        }
    }
    return nullptr;
}

void BehaviorTree::RunEvent(std::type_index eventType, const IConditionSource& source, const ActionCallback& callback,
                            const BehaviorTreeDebugOptions* debugOptions) const {
    // A listener, from the options or the global hook, switches to the traced route; an action
    // controller alone does not.
    if (auto* listener = BehaviorTreeDebug::ResolveListener(debugOptions)) {
        RunTraced(eventType, source, callback, *listener, BehaviorTreeDebug::ResolveActionController(debugOptions));
        return;
    }
    if (const EventNode* e = FindEventNode(eventType, nullptr)) ChildrenStep(e->Children(), source, callback);
}

void BehaviorTree::RunTraced(std::type_index eventType, const IConditionSource& source, const ActionCallback& callback,
                             IBehaviorTreeDebugListener& listener,
                             IBehaviorTreeDebugActionController* controller) const {
    std::string eventName;
    if (registry)
        if (auto* t = registry->FindByCppType(eventType)) eventName = t->shortName;
    std::size_t index = 0;
    const EventNode* e = FindEventNode(eventType, &index);
    if (e && e->eventType) eventName = e->eventType->shortName;
    Tracer tracer{*this, eventType, eventName, source, callback, listener, controller, BehaviorTreeDebug::NextRunId()};
    // Sent even when no event node matches, so such a run shows as EventStarted and EventEnded
    // alone.
    tracer.Report(BehaviorTreeDebugTraceKind::EventStarted, rootNode.get(), "0");
    if (e) {
        std::string path = "0/" + std::to_string(index);
        tracer.Report(BehaviorTreeDebugTraceKind::EventMatched, e, path);
        // The event node is reported here because Children starts below it and Visit does not see
        // it.
        tracer.Report(BehaviorTreeDebugTraceKind::NodeEntered, e, path);
        tracer.Children(*e, path);
        tracer.Report(BehaviorTreeDebugTraceKind::NodeExited, e, path);
    }
    tracer.Report(BehaviorTreeDebugTraceKind::EventEnded, rootNode.get(), "0");
}

std::unique_ptr<BehaviorTree> BehaviorTree::LoadFromFile(
    const std::string& path, const TypeRegistry& registry,
    const std::function<void(BehaviorTreeSerializerConfig&)>& configure) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Could not open behaviour tree file '" + path + "'.");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return BehaviorTreeSerializer::Deserialize(bytes, registry, configure);
}

}  // namespace Game::Libs::Behaviors
