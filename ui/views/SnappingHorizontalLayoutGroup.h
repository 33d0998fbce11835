#pragma once
// The horizontal layout of a scrolled strip whose items snap to the middle: it pads the content so
// that the first and last item can be centred, works out the scroll position that centres any
// item, and when a fling slows down glides to the nearest item, announcing it first.
#include "core/Event.h"
#include "engine/EventSystem.h"
#include "engine/Layout.h"
#include "engine/ScrollRect.h"

namespace Velmo::Frontend {

class SnappingHorizontalLayoutGroup : public Engine::HorizontalLayoutGroup,
                                      public Engine::IBeginDragHandler,
                                      public Engine::IDragHandler,
                                      public Engine::IEndDragHandler {
public:
    static constexpr double kSnapDuration = 0.25;

    Engine::Ref<Engine::ScrollRect> scrollRect;
    float velocityThreshold = 150;
    bool didChildrenChangeSinceLastSnap = false;
    Core::Event<Engine::Node&> OnWillSnapToTransform;

    void SnapToTransform(Engine::Node& targetTransform, bool raiseEvent);
    void SnapToTransformAtIndex(int transformIndex, bool raiseEvent);

    // The distance between the centres of the first and last item (recomputed when dirty).
    float GetInnerWidth();
    float CalculateNormalizedPos(int index);
    // The item whose centre lies nearest the middle of the scroll view; 0 without items.
    int GetClosestItemForSnappingIndex() const;
    int snapToIndex() const { return snapToIndex_; }
    bool isInnerWidthDirty() const { return isInnerWidthDirty_; }
    bool isDragging() const { return isDragging_; }

    void CalculateLayoutInputHorizontal() override;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

protected:
    void OnStart() override;
    void OnTransformChildrenChanged() override;
    void OnTeardown() override;

private:
    void OnScrollPositionChanged();
    std::vector<Engine::Node*> Items() const { return RectChildren(); }
    static float WidthOf(const Engine::Node& item) { return item.rect().sizeDelta().x; }

    float innerWidth_ = 0;
    bool isInnerWidthDirty_ = true;
    bool isDragging_ = false;
    int snapToIndex_ = -1;
    Core::Subscription scrollChanged_;
};

}  // namespace Velmo::Frontend
