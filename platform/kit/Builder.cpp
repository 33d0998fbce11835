/*
 * Turns short declarations into engine nodes and components. Placement setters write straight to
 * the node's rect and return the same builder, so calls chain. The compound widgets create a named
 * child under the parent, place it, add its graphics, then wire up the control that points at
 * them, and return references to the finished parts. Scroll views reuse the row and column helpers
 * for their content. No state is kept here: everything lives in the nodes.
 */
#include "kit/Builder.h"

namespace Kit {

B& B::Anchors(Vec2 min, Vec2 max) {
    node_->rect().SetAnchors(min, max);
    return *this;
}
B& B::Pivot(Vec2 pivot) {
    node_->rect().SetPivot(pivot);
    return *this;
}
B& B::Pos(Vec2 p) {
    node_->rect().SetAnchoredPosition(p);
    return *this;
}
B& B::Size(Vec2 s) {
    node_->rect().SetSizeDelta(s);
    return *this;
}
B& B::Stretch(float inset) { return Stretch(inset, inset, inset, inset); }
// The anchors go to opposite corners first because the offsets are measured from them. Left and
// bottom count inward from the lower corner as they are; right and top are negated because inward
// from the upper corner is the negative direction. Insets of 10, 20, 30 and 40 in a 200 by 100
// parent leave 160 by 40.
B& B::Stretch(float left, float top, float right, float bottom) {
    auto& rt = node_->rect();
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({left, bottom});
    rt.SetOffsetMax({-right, -top});
    return *this;
}
B& B::Euler(Engine::Vec3 degrees) {
    node_->rect().SetLocalEulerAngles(degrees);
    return *this;
}
B& B::Scale(float s) {
    node_->rect().SetLocalScale({s, s, s});
    return *this;
}
B& B::Active(bool active) {
    node_->SetActive(active);
    return *this;
}
// The returned builder is for the new child, so setters chained after this call place the child
// and no longer the parent.
B B::Child(std::string name) const { return B(node_->world().CreateNode(std::move(name), node_)); }

B At(Engine::World& world, std::string name, Engine::Node* parent) { return B(world.CreateNode(std::move(name), parent)); }

Engine::Node& RootCanvas(Engine::World& world, bool letterbox, std::string name, Vec2 reference) {
    Engine::Node& root = world.CreateNode(std::move(name));
    root.AddComponent<Engine::Canvas>();
    auto& scaler = root.AddComponent<Engine::CanvasScaler>();
    scaler.referenceResolution = reference;
    // Zero matches the width alone: a screen 1280 wide shows the 1920 reference at two thirds,
    // whatever its height.
    scaler.matchWidthOrHeight = 0;
    scaler.uiScaleMode = letterbox ? Engine::CanvasScaler::ScaleMode::Letterbox
                                   : Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Comes after the scaler's fields are set, so what follows works from these settings and not
    // from the defaults.
    scaler.Handle();
    Engine::Canvas::UpdateRootCanvases(world);
    return root;
}

Engine::Image& Image(B on, const ImageSpec& spec) {
    auto& image = on.Add<Engine::Image>();
    image.color = spec.color;
    image.SetSprite(spec.sprite);
    image.raycastTarget = spec.raycastTarget;
    image.preserveAspect = spec.preserveAspect;
    image.type = spec.type;
    return image;
}

Engine::TextLabel& Label(B on, std::string text, const LabelSpec& spec) {
    auto& label = on.Add<Engine::TextLabel>();
    label.SetText(std::move(text));
    label.SetFontSize(spec.size);
    label.color = spec.color;
    label.horizontalAlignment = spec.align;
    label.verticalAlignment = spec.valign;
    label.bold = spec.bold;
    label.wordWrap = spec.wrap;
    label.raycastTarget = spec.raycastTarget;
    label.autoSize = spec.autoSize;
    label.fontSizeMin = spec.minSize;
    label.fontSizeMax = spec.maxSize;
    return label;
}

ButtonParts Button(B parent, const ButtonSpec& spec) {
    B b = parent.Child(spec.name);
    b.Size(spec.size).Pos(spec.pos);
    auto& image = Image(b, spec.image);
    auto& button = b.Add<Engine::Button>();
    button.targetGraphic = image;
    // An empty function is not registered as a listener; a caller can add one later through the
    // returned button.
    if (spec.onClick) button.AddListener(spec.onClick);
    Engine::TextLabel* label = nullptr;
    // The label gets its own node, 8 units in from each edge, so a 280 by 90 button leaves it 264
    // by 74. Without text no child is made and the returned pointer is null, so callers must test
    // it.
    if (!spec.text.empty()) label = &Label(b.Child("Label").Stretch(8), spec.text, spec.label);
    return {b.node(), button, image, label};
}

ToggleParts Toggle(B parent, const ToggleSpec& spec) {
    B t = parent.Child(spec.name);
    t.Size(spec.size).Pos(spec.pos);
    // A square as wide as the toggle is high, with anchor and pivot both at the middle of the left
    // edge so that it sits flush there.
    B box = t.Child("Background").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size({spec.size.y, spec.size.y});
    auto& background = Image(box, {.color = spec.background});
    // The inset scales with the height: at 60 it is 10.8 on each side, leaving a 38.4 square for
    // the mark.
    auto& check = Image(box.Child("Checkmark").Stretch(spec.size.y * 0.18f), {.color = spec.checkmark, .raycastTarget = false});
    auto& toggle = t.Add<Engine::Toggle>();
    toggle.targetGraphic = background;
    toggle.graphic = check;
    // Sets the starting state without notifying, so building a toggle that is already on does not
    // count as a user's change.
    toggle.SetIsOnWithoutNotify(spec.isOn);
    if (spec.group) toggle.SetGroup(spec.group);
    Engine::TextLabel* label = nullptr;
    // The left inset clears the box plus a gap of 16. In a 300 by 60 toggle the text starts at 76
    // and has 224 units of width.
    if (!spec.text.empty()) label = &Label(t.Child("Label").Stretch(spec.size.y + 16, 0, 0, 0), spec.text, spec.label);
    return {t.node(), toggle, background, check, label};
}

InputParts InputField(B parent, const InputSpec& spec) {
    B f = parent.Child(spec.name);
    f.Size(spec.size).Pos(spec.pos);
    auto& background = Image(f, {.color = spec.background});
    auto& field = f.Add<Engine::InputField>();
    field.targetGraphic = background;
    field.contentType = spec.contentType;
    field.lineType = spec.lineType;
    field.characterLimit = spec.characterLimit;
    // The hint copies the text's whole spec and changes only the opacity, so both share size and
    // alignment and, with the same padding, cover the same area.
    LabelSpec hint = spec.text;
    hint.color = spec.text.color.WithAlpha(0.45f);
    auto& placeholder = Label(f.Child("Placeholder").Stretch(spec.padding), spec.placeholder, hint);
    auto& text = Label(f.Child("Text").Stretch(spec.padding), "", spec.text);
    field.textComponent = text;
    field.placeholder = placeholder;
    return {f.node(), field, background, text, placeholder};
}

namespace {
// Serves both directions, since the two group types have the same field names. The group is marked
// dirty last, once every field has its final value.
template <class G>
G& Linear(B on, const LayoutSpec& spec) {
    auto& g = on.Add<G>();
    g.spacing = spec.spacing;
    g.padding = spec.padding;
    g.childAlignment = spec.alignment;
    g.childControlWidth = spec.controlWidth;
    g.childControlHeight = spec.controlHeight;
    g.childForceExpandWidth = spec.expandWidth;
    g.childForceExpandHeight = spec.expandHeight;
    g.SetDirty();
    return g;
}
}  // namespace

Engine::HorizontalLayoutGroup& Row(B on, const LayoutSpec& spec) { return Linear<Engine::HorizontalLayoutGroup>(on, spec); }
Engine::VerticalLayoutGroup& Column(B on, const LayoutSpec& spec) { return Linear<Engine::VerticalLayoutGroup>(on, spec); }

Engine::GridLayoutGroup& Grid(B on, Vec2 cellSize, Vec2 spacing, int columns) {
    auto& g = on.Add<Engine::GridLayoutGroup>();
    g.cellSize = cellSize;
    g.spacing = spacing;
    // Zero or a negative count leaves the group's own default constraint in place.
    if (columns > 0) {
        g.constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
        g.constraintCount = columns;
    }
    g.SetDirty();
    return g;
}

Engine::LayoutElement& Prefer(B on, Vec2 size) {
    auto& e = on.Add<Engine::LayoutElement>();
    e.preferredWidthValue = size.x;
    e.preferredHeightValue = size.y;
    e.SetDirty();
    return e;
}

// Nests three nodes: the outer one takes the drags, the viewport clips, and the content inside it
// carries the cells. Only vertical scrolling without horizontal gives a column; every other
// combination, both directions included, gives a row.
ScrollParts ScrollView(B parent, const ScrollSpec& spec) {
    B s = parent.Child(spec.name);
    s.Stretch();
    Image(s, {.color = spec.background});  // catches the drags over empty parts of the view
    auto& scroll = s.Add<Engine::ScrollRect>();
    scroll.vertical = spec.vertical;
    scroll.horizontal = spec.horizontal;
    B viewport = s.Child("Viewport").Stretch();
    viewport.Add<Engine::RectMask>();
    B content = viewport.Child("Content");
    if (spec.vertical && !spec.horizontal) {
        // Full width, growing downward from the top.
        content.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 0});
        // Works on a copy because the spec is const. Spacing, padding and alignment stay the
        // caller's, while these three flags are forced on whatever the caller passed.
        LayoutSpec layout = spec.layout;
        layout.controlWidth = true;
        layout.expandWidth = true;
        layout.controlHeight = true;
        Column(content, layout);
        // The height follows the cells: three cells preferring 100 each, with spacing 10 and no
        // padding, make the content 320 high.
        content.Add<Engine::ContentSizeFitter>().verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    } else {
        // The same arrangement turned sideways: full height, pinned to the left edge and growing
        // to the right as cells are added.
        content.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Size({0, 0});
        LayoutSpec layout = spec.layout;
        layout.controlHeight = true;
        layout.expandHeight = true;
        layout.controlWidth = true;
        Row(content, layout);
        content.Add<Engine::ContentSizeFitter>().horizontalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    }
    // Linked last, when both nodes exist, and by handle instead of by pointer.
    scroll.content = content.node().Handle();
    scroll.viewport = viewport.node().Handle();
    return {s.node(), scroll, viewport.node(), content.node()};
}

}  // namespace Kit
