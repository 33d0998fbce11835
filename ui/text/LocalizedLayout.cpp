/*
 * Mirrors parts of the screen horizontally between left-to-right and right-to-left. isRTL records
 * which way a component now lies; UpdateLayout compares it with the interface language and toggles
 * on a mismatch. Many toggle steps are relative, such as swapping sides or reversing children, so
 * they must run once per change of isRTL or the layout no longer fits its record. Slider
 * direction, sprites and image scale are instead set from isRTL, so repeating them changes
 * nothing.
 */
#include "ui/text/LocalizedLayout.h"

#include <cmath>

#include "engine/World.h"
#include "ui/text/Language.h"

namespace Velmo::Frontend {

using Engine::TextAnchor;

void LocalizedLayout::UpdateLayout() {
    if (Language::IsRight2Left() != isRTL) ToggleRTL();
}

void LocalizedLayout::ToggleRTL() {
    FlipLayout();
    isRTL = !isRTL;
}

void LocalizedLayout::FlipLayout() { FlipLayout(rectTransform()); }

void LocalizedLayout::FlipLayout(Engine::RectTransform& rect) {
    // Both anchors are read first, since each new one comes from the opposite old one: 0.1 to 0.3
    // becomes 0.7 to 0.9. An x position of 20 becomes -20 and a pivot of 0 becomes 1. A second
    // flip restores the original.
    const float a = rect.anchorMin().x, b = rect.anchorMax().x;
    const Engine::Vec2 pos = rect.anchoredPosition();
    rect.SetAnchorMax({1 - a, rect.anchorMax().y});
    rect.SetAnchorMin({1 - b, rect.anchorMin().y});
    rect.SetAnchoredPosition({-pos.x, pos.y});
    rect.SetPivot({1 - rect.pivot().x, rect.pivot().y});
}

void LocalizedLayout::UpdateAll() {
    Engine::World* world = Engine::World::CurrentOrNull();
    if (!world) return;
    // Inactive layouts are left out here; those with autoChangeLayout catch up in OnEnable.
    for (LocalizedLayout* layout : world->FindAll<LocalizedLayout>(false)) {
        if (Language::IsRight2Left() != layout->isRTL) layout->ToggleRTL();
        // isRTL matches the language by now, so this does not toggle a second time.
        layout->UpdateLayout();
    }
}

void LocalizedLayout::ToggleComponentAndChildren() {
    // Toggles whatever the language is, unlike UpdateLayout.
    for (LocalizedLayout* layout : node().GetComponentsInChildren<LocalizedLayout>(false)) layout->ToggleRTL();
}

void LocalizedLayout::OnEnable() {
    Element::OnEnable();
    if (autoChangeLayout) UpdateLayout();
}

void LocalizedLayout::ReverseChildOrder(Engine::Node& node) {
    const std::size_t n = node.childCount();
    // Moves the last child to place i: A B C becomes C A B, then C B A. With no children the loop
    // does not run, so n - 1 cannot wrap.
    for (std::size_t i = 0; i < n; ++i) node.GetChild(n - 1)->SetSiblingIndex(static_cast<int>(i));
}

void LocalizedGroupLayout::ToggleRTL() {
    ReverseChildOrder(node());
    if (!dontLocalizeLayout) FlipLayout();
    isRTL = !isRTL;
}

void LocalizedParentLayout::ToggleRTL() {
    // Mirrors the direct children, not the component's own rectangle.
    for (Engine::Node* child : node().children()) LocalizedLayout::FlipLayout(child->rect());
    isRTL = !isRTL;
}

TextAnchor LocalizedLayoutGroup::MirrorAlignment(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::UpperLeft: return TextAnchor::UpperRight;
        case TextAnchor::UpperRight: return TextAnchor::UpperLeft;
        case TextAnchor::MiddleLeft: return TextAnchor::MiddleRight;
        case TextAnchor::MiddleRight: return TextAnchor::MiddleLeft;
        case TextAnchor::LowerLeft: return TextAnchor::LowerRight;
        case TextAnchor::LowerRight: return TextAnchor::LowerLeft;
        default: return anchor;
    }
}

namespace {
void SwapPadding(Engine::LayoutGroup& group) {
    Engine::Padding p = group.padding;
    std::swap(p.left, p.right);
    group.padding = p;
    group.SetDirty();
}
}  // namespace

void LocalizedLayoutGroup::ToggleRTL() {
    if (Engine::LayoutGroup* group = layoutGroup.Get()) {
        group->childAlignment = MirrorAlignment(group->childAlignment);
        group->SetDirty();
    }
    if (localizeChildOrder) ReverseChildOrder(node());
    if (localizeLayoutPadding)
        if (Engine::LayoutGroup* group = layoutGroup.Get()) {
            group->SetEnabled(false);
            SwapPadding(*group);
            group->SetEnabled(true);  // ends enabled, as the designed toggle does
        }
    // Either way isRTL changes exactly once; the base toggle does it together with the flip.
    if (!dontLocalizeLayout) LocalizedLayout::ToggleRTL();
    else isRTL = !isRTL;
}

// Leaves isRTL alone, as LocalizedLayout::ToggleRTL changes it after its flip.
void LocalizedLayoutGroupV2::FlipLayout() {
    Engine::HorizontalOrVerticalLayoutGroup* group = layoutGroup.Get();
    if (group && reverseArrangement) {
        group->reverseArrangement = !group->reverseArrangement;
        group->SetDirty();
    }
    if (group && localizeLayoutPadding) {
        // Unlike LocalizedLayoutGroup, this leaves a disabled group disabled.
        const bool wasEnabled = group->enabled();
        group->SetEnabled(false);
        SwapPadding(*group);
        if (wasEnabled) group->SetEnabled(true);
    }
    if (!dontLocalizeLayout) LocalizedLayout::FlipLayout(rectTransform());
}

void LocalizedSlider::UpdateLayout() {
    LocalizedLayout::UpdateLayout();
    using D = Engine::Slider::Direction;
    // Starts from the default direction, not the slider's present one, so repeated updates do not
    // turn it back and forth. Vertical sliders are reversed too.
    D direction = defaultDirection;
    if (isRTL) {
        switch (direction) {
            case D::LeftToRight: direction = D::RightToLeft; break;
            case D::RightToLeft: direction = D::LeftToRight; break;
            case D::BottomToTop: direction = D::TopToBottom; break;
            case D::TopToBottom: direction = D::BottomToTop; break;
        }
    }
    if (Engine::Slider* slider = _slider.Get()) {
        slider->direction = direction;
        slider->UpdateVisuals();
    }
}

void LocalizedSlider::FlipLayout() {
    if (!dontLocalizeLayout) LocalizedLayout::FlipLayout(rectTransform());
}

void LocalizedSpriteLayout::ToggleRTL() {
    LocalizedLayout::ToggleRTL();
    // Comes after the base toggle, so isRTL already has its new value.
    if (Engine::Image* img = image.Get()) img->SetSprite(isRTL ? arabicSprite : englishSprite);
}

void LocalizedSpriteLayout::FlipLayout() {
    if (!dontLocalizeLayout) LocalizedLayout::FlipLayout(rectTransform());
}

void LocalizedImageLayout::ToggleRTL() {
    if (!dontLocalizeLayout) LocalizedLayout::ToggleRTL();
    else isRTL = !isRTL;
}

void LocalizedImageLayout::UpdateLayout() {
    LocalizedLayout::UpdateLayout();
    Engine::Image* img = image.Get();
    if (img && onSprite && offSprite) img->SetSprite(isRTL ? offSprite : onSprite);
    if (flipObjectHorizonatlly) {
        Engine::RectTransform& rt = img ? img->rectTransform() : rectTransform();
        Engine::Vec3 s = rt.localScale();
        // The absolute value keeps the size and makes repeats harmless: 2 or -2 gives -2 in
        // right-to-left and 2 otherwise.
        s.x = std::fabs(s.x) * (isRTL ? -1.0f : 1.0f);
        rt.SetLocalScale(s);
    }
}

void LocalizedTextLayout::ToggleTextAlignment(Engine::TextLabel& label, bool localizeMargins) {
    using H = Engine::HorizontalAlignment;
    // Capline labels keep their alignment, and centred ones match neither case.
    if (label.verticalAlignment != Engine::VerticalAlignment::Capline) {
        if (label.horizontalAlignment == H::Left) label.horizontalAlignment = H::Right;
        else if (label.horizontalAlignment == H::Right) label.horizontalAlignment = H::Left;
    }
    // The right margin goes in first and the left one third, so side margins of 10 and 4 become 4
    // and 10.
    if (localizeMargins)
        label.SetMargins(label.marginRight, label.marginTop, label.marginLeft, label.marginBottom);
    label.SetLayoutDirty();
}

void LocalizedTextLayout::OnCreate() {
    LocalizedLayout::OnCreate();
    // A label that is already assigned wins over the one found on the component's node.
    if (!text) text = GetComponent<Engine::TextLabel>();
}

void LocalizedTextLayout::ToggleRTL() {
    if (Engine::TextLabel* label = text.Get()) ToggleTextAlignment(*label, localizeMargins);
    if (!dontLocalizeLayout) LocalizedLayout::ToggleRTL();
    else isRTL = !isRTL;
}

}  // namespace Velmo::Frontend
