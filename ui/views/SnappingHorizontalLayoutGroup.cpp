/*
 * Keeps a scrolled strip resting with one item in the middle. Layout passes mark the inner width
 * dirty, and the next snap recomputes it together with the end padding. Scroll changes outside a
 * drag lead to SnapToTransformAtIndex once the strip is slow enough, which announces the item and
 * tweens the scroll position to it. snapToIndex_ names the target of the running glide, or -1, and
 * ties these steps together: it holds the target steady and keeps it from being announced twice.
 */
#include "ui/views/SnappingHorizontalLayoutGroup.h"

#include <cmath>

#include "engine/TweenShortcuts.h"
#include "engine/World.h"

namespace Velmo::Frontend {

// Half of each end item plus all of the items between: widths 100, 200 and 300 give 50 + 200 + 150
// = 400. In a scroll view 500 wide the padding becomes 200 on the left and 100 on the right, so
// either end item can rest in the middle.
float SnappingHorizontalLayoutGroup::GetInnerWidth() {
    if (!isInnerWidthDirty_) return innerWidth_;
    const auto items = Items();
    if (items.empty()) {
        innerWidth_ = 0;
    } else {
        const std::size_t n = items.size();
        float width = (WidthOf(*items.front()) + WidthOf(*items.back())) * 0.5f;
        for (std::size_t i = 1; i + 1 < n; ++i) width += WidthOf(*items[i]);
        innerWidth_ = width;
        const float c = scrollRect ? scrollRect->node().rect().rect().width : 0.0f;
        padding.left = std::trunc((c - WidthOf(*items.front())) * 0.5f);
        padding.right = std::trunc((c - WidthOf(*items.back())) * 0.5f);
        world().layout().ForceRebuildImmediate(node());
    }
    // Cleared after the rebuild, since a CalculateLayoutInputHorizontal during it would mark the
    // width dirty again.
    isInnerWidthDirty_ = false;
    return innerWidth_;
}

float SnappingHorizontalLayoutGroup::CalculateNormalizedPos(int index) {
    const auto items = Items();
    const int n = static_cast<int>(items.size());
    if (index <= 0) return 0;
    if (index >= n - 1) return 1;
    const float inner = GetInnerWidth();
    if (inner <= 0) return 0;
    // Sums from the first item's centre to the wanted one's: with widths 100, 200 and 300, index 1
    // gives 50 + 100 = 150, and 150 / 400 = 0.375.
    float pos = WidthOf(*items[0]) * 0.5f;
    for (int i = 1; i < index; ++i) pos += WidthOf(*items[static_cast<std::size_t>(i)]);
    pos += WidthOf(*items[static_cast<std::size_t>(index)]) * 0.5f;
    return pos / inner;
}

int SnappingHorizontalLayoutGroup::GetClosestItemForSnappingIndex() const {
    const auto items = Items();
    if (items.empty()) return 0;
    // "World x" measured from the middle of the scroll view, where a centred item rests.
    float middle = 0;
    if (scrollRect) {
        const auto& rt = scrollRect->node().rect();
        middle = rt.TransformPoint({rt.rect().center(), 0}).x;
    }
    int best = 0;
    float bestDistance = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& rt = items[i]->rect();
        const float x = rt.TransformPoint({rt.rect().center(), 0}).x - middle;
        // The strict comparison lets the lower index win a tie.
        if (i == 0 || std::fabs(x) < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = std::fabs(x);
        }
    }
    return best;
}

void SnappingHorizontalLayoutGroup::SnapToTransformAtIndex(int transformIndex, bool raiseEvent) {
    const auto items = Items();
    if (transformIndex < 0 || transformIndex >= static_cast<int>(items.size())) return;
    // Compared before snapToIndex_ is overwritten; otherwise each snap would look like a repeat
    // and none would be announced.
    const bool suppressed = !raiseEvent || transformIndex == snapToIndex_;
    snapToIndex_ = transformIndex;
    if (scrollRect) scrollRect->StopMovement();
    (void)GetInnerWidth();  // also for the end items, whose position needs no width
    const float target = CalculateNormalizedPos(transformIndex);
    if (!suppressed) OnWillSnapToTransform.Raise(*items[static_cast<std::size_t>(transformIndex)]);
    world().tweens().Kill(this);
    if (!scrollRect) return;
    Engine::Ref<SnappingHorizontalLayoutGroup> self(this);
    Engine::Tweens::HorizontalNormalizedPos(*scrollRect, target, kSnapDuration).SetId(this).OnComplete([self] {
        if (self) self->snapToIndex_ = -1;
    });
}

// Matches by node identity; a node that is not among the items starts no snap.
void SnappingHorizontalLayoutGroup::SnapToTransform(Engine::Node& targetTransform, bool raiseEvent) {
    if (didChildrenChangeSinceLastSnap) CalculateLayoutInputHorizontal();
    const auto items = Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == &targetTransform) return SnapToTransformAtIndex(static_cast<int>(i), raiseEvent);
}

void SnappingHorizontalLayoutGroup::OnScrollPositionChanged() {
    if (isDragging_ || !scrollRect) return;
    // With the default threshold a speed of 149 snaps while 150 keeps coasting, and a strip at
    // rest is left alone. A dirty width snaps at any speed, as positions must be worked out anew.
    // A glide under way keeps its target instead of switching to whichever item is nearest at the
    // moment.
    const float v = std::fabs(scrollRect->velocity.x);
    if ((v >= 0.01f && v < velocityThreshold) || isInnerWidthDirty_)
        SnapToTransformAtIndex(snapToIndex_ >= 0 ? snapToIndex_ : GetClosestItemForSnappingIndex(), true);
}

void SnappingHorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    Engine::HorizontalLayoutGroup::CalculateLayoutInputHorizontal();
    isInnerWidthDirty_ = true;
}

void SnappingHorizontalLayoutGroup::OnStart() {
    Engine::HorizontalLayoutGroup::OnStart();
    if (!scrollRect) return;
    Engine::Ref<SnappingHorizontalLayoutGroup> self(this);
    scrollChanged_ = scrollRect->onValueChanged.Subscribe([self](Engine::Vec2) {
        if (self) self->OnScrollPositionChanged();
    });
}

void SnappingHorizontalLayoutGroup::OnBeginDrag(Engine::PointerEventData& e) {
    // The glide must not pull against the finger. Forgetting its target lets the next snap choose
    // by distance and announce the item, even if it is the same one.
    world().tweens().Kill(this);
    isDragging_ = true;
    snapToIndex_ = -1;
    if (scrollRect) scrollRect->OnBeginDrag(e);
}

void SnappingHorizontalLayoutGroup::OnDrag(Engine::PointerEventData& e) {
    if (scrollRect) scrollRect->OnDrag(e);
}

void SnappingHorizontalLayoutGroup::OnEndDrag(Engine::PointerEventData& e) {
    // Cleared before forwarding, so a scroll change raised inside the call can already snap.
    isDragging_ = false;
    if (scrollRect) scrollRect->OnEndDrag(e);
}

void SnappingHorizontalLayoutGroup::OnTransformChildrenChanged() {
    didChildrenChangeSinceLastSnap = true;
    SetDirty();
}

void SnappingHorizontalLayoutGroup::OnTeardown() {
    scrollChanged_.Unsubscribe();
    Engine::HorizontalLayoutGroup::OnTeardown();
    world().tweens().Kill(this);
}

}  // namespace Velmo::Frontend
