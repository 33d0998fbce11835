#pragma once
// The node graph of a behaviour tree. Nodes are built by the reader (or an authoring tool) and
// never change afterwards. A null entry in a child list stands for "no node" (an unknown union
// key in a file) and counts as a failed child.
#include <memory>
#include <vector>

#include "ai/behaviors/Conditions.h"
#include "ai/behaviors/TypeRegistry.h"

namespace Game::Libs::Behaviors {

class Node;
using NodeList = std::vector<std::unique_ptr<Node>>;

enum class NodeKind { Root = 0, Event = 1, Condition = 2, Action = 3 };

class Node {
public:
    virtual ~Node() = default;
    virtual NodeKind Kind() const = 0;
    virtual const char* ClassName() const = 0;
    virtual const NodeList& Children() const;
    bool HasChildren() const { return !Children().empty(); }
};

// The three nodes that own a growable child list.
class ITreeNode {
public:
    virtual ~ITreeNode() = default;
    virtual NodeList& children() = 0;
};

class RootNode : public Node, public ITreeNode {
public:
    NodeList childNodes;
    NodeKind Kind() const override { return NodeKind::Root; }
    const char* ClassName() const override { return "RootNode"; }
    const NodeList& Children() const override { return childNodes; }
    NodeList& children() override { return childNodes; }
};

class EventNode : public Node, public ITreeNode {
public:
    const TypeDescriptor* eventType = nullptr;
    NodeList childNodes;
    NodeKind Kind() const override { return NodeKind::Event; }
    const char* ClassName() const override { return "EventNode"; }
    const NodeList& Children() const override { return childNodes; }
    NodeList& children() override { return childNodes; }
};

class ConditionNode : public Node, public ITreeNode {
public:
    NodeList childNodes;
    std::unique_ptr<Condition> condition;
    NodeKind Kind() const override { return NodeKind::Condition; }
    const char* ClassName() const override { return "ConditionNode"; }
    const NodeList& Children() const override { return childNodes; }
    NodeList& children() override { return childNodes; }
};

class ActionNode : public Node {
public:
    std::unique_ptr<IActionHandler> actionHandler;  // may be empty
    NodeKind Kind() const override { return NodeKind::Action; }
    const char* ClassName() const override { return "ActionNode"; }
};

}  // namespace Game::Libs::Behaviors
