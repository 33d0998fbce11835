#pragma once
// A reference to a view or widget template: the name of a builder registered with the world, or a
// builder function itself. Instantiating it under a parent runs the builder and then the creation
// hooks of the new subtree, and yields the component of type T on the new root.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/Node.h"
#include "engine/World.h"

namespace Velmo::Frontend {

class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(std::string name) : name_(std::move(name)) {}  // NOLINT: a template is named like its builder
    TemplateRef(const char* name) : name_(name) {}            // NOLINT
    explicit TemplateRef(Engine::World::TemplateBuilder builder, std::string name = "template")
        : name_(std::move(name)), builder_(std::move(builder)) {}

    const std::string& name() const { return name_; }
    bool IsSet() const { return builder_ || !name_.empty(); }
    explicit operator bool() const { return IsSet(); }

    // Creates the subtree under `parent`; throws std::invalid_argument for an unset or unknown template.
    Engine::Node& InstantiateNode(Engine::World& world, Engine::Node* parent) const {
        if (builder_) return world.Instantiate(builder_, parent);
        if (name_.empty()) throw std::invalid_argument("The template is not set");
        return world.Instantiate(name_, parent);
    }

private:
    std::string name_;
    Engine::World::TemplateBuilder builder_;
};

template <class T>
class Template : public TemplateRef {
public:
    using TemplateRef::TemplateRef;
    Template() = default;
    explicit Template(const TemplateRef& ref) : TemplateRef(ref) {}
    // A template of a derived kind serves where a base kind is asked for.
    template <class U>
        requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
    Template(const Template<U>& other) : TemplateRef(other) {}  // NOLINT: implicit like a reference upcast

    // The T on the root of a new copy under `parent`; throws std::logic_error when the root has none.
    T& Instantiate(Engine::World& world, Engine::Node* parent) const { return ComponentOf<T>(InstantiateNode(world, parent), name()); }

    template <class U>
    static U& ComponentOf(Engine::Node& root, const std::string& templateName) {
        if (auto* c = root.GetComponent<U>()) return *c;
        root.DestroyImmediate();
        throw std::logic_error("The template '" + templateName + "' has no component of the requested type on its root");
    }
};

}  // namespace Velmo::Frontend
