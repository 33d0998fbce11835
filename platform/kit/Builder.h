#pragma once
// The template kit: a view template reads as a short declaration. `Kit::At` places a node (anchors,
// pivot, position, size) and returns a builder for it; the widget functions build the usual parts
// (image, label, button, toggle, input field, scroll view, layout groups) under a builder and return
// their components, which the template stores in the view's builder-set references (the fields
// the engine's editor would have set). Everything is plain nodes and components: a template built
// with the kit can be cloned (World::Instantiate of a node) like any other.
//
//   Node& BuildBadge(World& w, Node* parent) {
//       Kit::B root = Kit::At(w, "Badge", parent).Size({320, 90});
//       auto& badge = root.Add<Badge>();
//       badge.label = Kit::Label(root.Child("Text").Stretch(), "0", {.size = 40});
//       badge.button = Kit::Button(root, Kit::ButtonSpec{.text = "Add"}).button;
//       return root;
//   }
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/InputField.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"
#include "engine/World.h"

namespace Kit {

using Engine::Color;
using Engine::Vec2;

// A node under construction. Setters return the builder, so a placement reads as one line.
class B {
public:
    B(Engine::Node& node) : node_(&node) {}  // NOLINT: any node can be built on

    Engine::Node& node() const { return *node_; }
    operator Engine::Node&() const { return *node_; }  // NOLINT
    Engine::Node* operator->() const { return node_; }
    Engine::World& world() const { return node_->world(); }

    B& Anchors(Vec2 min, Vec2 max);
    B& Anchor(Vec2 both) { return Anchors(both, both); }
    B& Pivot(Vec2 pivot);
    B& Pos(Vec2 anchoredPosition);
    B& Size(Vec2 sizeDelta);
    // Fills the parent, inset by `inset` units on every side.
    B& Stretch(float inset = 0);
    // Fills the parent with separate insets.
    B& Stretch(float left, float top, float right, float bottom);
    B& Euler(Engine::Vec3 degrees);
    B& Scale(float uniform);
    B& Active(bool active);

    template <class T, class... Args>
    T& Add(Args&&... args) {
        return node_->AddComponent<T>(std::forward<Args>(args)...);
    }
    // A child placed at the parent's centre (100 × 100 until sized).
    B Child(std::string name) const;

private:
    Engine::Node* node_;
};

// A new node under `parent` (null: a root).
B At(Engine::World& world, std::string name, Engine::Node* parent);
inline B At(B parent, std::string name) { return parent.Child(std::move(name)); }

// A root canvas for screens: scaled to the 1920 × 1080 reference (matching the width, as the
// client's canvas does), or letterboxed into it.
Engine::Node& RootCanvas(Engine::World& world, bool letterbox = false, std::string name = "Canvas",
                         Vec2 reference = {1920, 1080});

// ---- graphics

struct ImageSpec {
    Color color = Color::White();
    std::shared_ptr<Engine::Sprite> sprite{};
    bool raycastTarget = true;
    bool preserveAspect = false;
    Engine::ImageType type = Engine::ImageType::Simple;
};
Engine::Image& Image(B on, const ImageSpec& spec = {});

struct LabelSpec {
    float size = 36;
    Color color = Color::White();
    Engine::HorizontalAlignment align = Engine::HorizontalAlignment::Center;
    Engine::VerticalAlignment valign = Engine::VerticalAlignment::Middle;
    bool bold = false;
    bool wrap = true;
    bool raycastTarget = false;
    bool autoSize = false;
    float minSize = 18, maxSize = 72;
};
Engine::TextLabel& Label(B on, std::string text, const LabelSpec& spec = {});

// ---- controls

struct ButtonSpec {
    std::string name = "Button";
    Vec2 size{280, 90};
    Vec2 pos{};
    std::string text{};  // empty: no label child
    std::function<void()> onClick{};  // a builder-set listener (copied with clones)
    LabelSpec label{};
    ImageSpec image{};
};
struct ButtonParts {
    Engine::Node& node;
    Engine::Button& button;
    Engine::Image& image;
    Engine::TextLabel* label;
};
ButtonParts Button(B parent, const ButtonSpec& spec);

struct ToggleSpec {
    std::string name = "Toggle";
    Vec2 size{60, 60};
    Vec2 pos{};
    bool isOn = false;
    std::string text{};
    LabelSpec label{.align = Engine::HorizontalAlignment::Left};
    Color background{0.9f, 0.9f, 0.9f, 1};
    Color checkmark{0.15f, 0.6f, 0.25f, 1};
    Engine::ToggleGroup* group = nullptr;
};
struct ToggleParts {
    Engine::Node& node;
    Engine::Toggle& toggle;
    Engine::Image& background;
    Engine::Image& checkmark;
    Engine::TextLabel* label;
};
ToggleParts Toggle(B parent, const ToggleSpec& spec);

struct InputSpec {
    std::string name = "InputField";
    Vec2 size{600, 80};
    Vec2 pos{};
    std::string placeholder{};
    LabelSpec text{.size = 34, .color = Color::Black(), .align = Engine::HorizontalAlignment::Left, .wrap = false};
    Color background = Color::White();
    Engine::InputField::ContentType contentType = Engine::InputField::ContentType::Standard;
    Engine::InputField::LineType lineType = Engine::InputField::LineType::SingleLine;
    int characterLimit = 0;
    float padding = 16;
};
struct InputParts {
    Engine::Node& node;
    Engine::InputField& field;
    Engine::Image& background;
    Engine::TextLabel& text;
    Engine::TextLabel& placeholder;
};
InputParts InputField(B parent, const InputSpec& spec);

// ---- layout

struct LayoutSpec {
    float spacing = 0;
    Engine::Padding padding{};
    Engine::TextAnchor alignment = Engine::TextAnchor::UpperLeft;
    bool controlWidth = false, controlHeight = false;
    bool expandWidth = false, expandHeight = false;
};
Engine::HorizontalLayoutGroup& Row(B on, const LayoutSpec& spec = {});
Engine::VerticalLayoutGroup& Column(B on, const LayoutSpec& spec = {});
Engine::GridLayoutGroup& Grid(B on, Vec2 cellSize, Vec2 spacing = {}, int columns = 0);
// The node reports this preferred size to its layout group (negative: none).
Engine::LayoutElement& Prefer(B on, Vec2 size);

struct ScrollSpec {
    std::string name = "Scroll";
    bool vertical = true, horizontal = false;
    // The content's own layout: a column (vertical scroll) or a row (horizontal), fitted to its cells.
    LayoutSpec layout{};
    Color background = Color::Clear();
};
struct ScrollParts {
    Engine::Node& node;
    Engine::ScrollRect& scroll;
    Engine::Node& viewport;
    Engine::Node& content;
};
// Fills `parent` (place it with the builder of the returned node).
ScrollParts ScrollView(B parent, const ScrollSpec& spec);

// Finds a component on the node at a path below `root` ('/'-separated names); null when absent.
template <class T>
T* Find(const Engine::Node& root, std::string_view path) {
    Engine::Node* n = root.Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace Kit
