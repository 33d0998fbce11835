#pragma once
// Automatic layout: groups place their children, fitters size their own rectangle, layout
// elements override the sizes a node reports. A change marks the group that places the node (or
// the node itself) dirty; the frame loop lays out each dirty subtree once, after the will-render
// notification (horizontal sizes bottom-up, horizontal placement top-down, then the same for
// vertical), and climbs to the parent's subtree only while what the parent's group reads of the
// node (its rectangle, its reported sizes on the axes the group controls) changed.
#include <unordered_set>
#include <vector>

#include "engine/Component.h"
#include "engine/LayoutInterfaces.h"
#include "engine/Node.h"

namespace Engine {

class World;

class LayoutSystem {
public:
    explicit LayoutSystem(World& world) : world_(world) {}
    void MarkDirty(Node& node);
    void MarkAllDirty() { allDirty_ = true; }
    // Rebuilds the dirty roots (called by the frame loop).
    void Rebuild();
    // Lays out the subtree of `node`'s layout root now.
    void ForceRebuildImmediate(Node& node);
    bool IsRebuilding() const { return rebuilding_; }
    bool HasDirty() const { return allDirty_ || !dirty_.empty(); }

private:
    void RebuildSubtree(Node& root);
    World& world_;
    std::vector<NodeHandle> dirty_;
    // The dirty roots' (index, generation): a new popup of a thousand nodes marks each of them.
    std::unordered_set<std::uint64_t> dirtyKeys_;
    bool allDirty_ = false;
    bool rebuilding_ = false;
};

// Reading the sizes a node reports, as its layout elements of the highest priority say.
namespace LayoutUtility {
float GetMinSize(const Node& node, int axis);
float GetPreferredSize(const Node& node, int axis);  // at least the min size
float GetFlexibleSize(const Node& node, int axis);
bool IgnoresLayout(const Node& node);
}  // namespace LayoutUtility

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

// Base of the groups: it reports the totals it computed and places its children.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool reverseArrangement = false;

    // After changing a field: lay the group out again this frame.
    void SetDirty();

    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    // The children the group arranges: active, not ignoring layout, in (reversed) order. Found
    // in the horizontal input step and reused by the three steps after it.
    const std::vector<Node*>& RectChildren() const { return rectChildren_; }
    void CollectRectChildren();
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(Node& child, int axis, float pos);
    static void SetChildAlongAxis(Node& child, int axis, float pos, float size);

    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
    std::vector<Node*> rectChildren_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool childControlWidth = false, childControlHeight = false;
    bool childScaleWidth = false, childScaleHeight = false;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    void GetChildSizes(const Node& child, int axis, bool controlSize, bool forceExpand, float& min, float& pref,
                       float& flex) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    void CalculateLayoutInputHorizontal() override { CollectRectChildren(); CalcAlongAxis(0, false); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    // The two placement steps are virtual so a subclass (a snapping row) can take them over.
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    void CalculateLayoutInputHorizontal() override { CollectRectChildren(); CalcAlongAxis(0, true); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup {
public:
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);
};

// Overrides the sizes a node reports (negative: no override), or takes it out of layout.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;
    bool ignoreLayoutValue = false;
    int priority = 1;

    void SetPreferredWidth(float v) { preferredWidthValue = v; SetDirty(); }
    void SetPreferredHeight(float v) { preferredHeightValue = v; SetDirty(); }
    void SetMinWidth(float v) { minWidthValue = v; SetDirty(); }
    void SetMinHeight(float v) { minHeightValue = v; SetDirty(); }
    void SetFlexibleWidth(float v) { flexibleWidthValue = v; SetDirty(); }
    void SetFlexibleHeight(float v) { flexibleHeightValue = v; SetDirty(); }
    void SetIgnoreLayout(bool v) { ignoreLayoutValue = v; SetDirty(); }
    void SetDirty();

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
    bool ignoreLayout() const override { return ignoreLayoutValue; }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
};

class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetDirty();
    void SetLayoutHorizontal() override { HandleSelfFittingAlongAxis(0); }
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void HandleSelfFittingAlongAxis(int axis);
};

class AspectRatioFitter : public Component, public ILayoutSelfController {
public:
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;  // width / height
    void SetDirty();
    void SetLayoutHorizontal() override { UpdateRect(); }
    void SetLayoutVertical() override { UpdateRect(); }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void UpdateRect();
};

}  // namespace Engine
