#pragma once
// Right-to-left mirroring of designed-left-to-right layouts. Each component remembers the direction
// its element is laid out for and toggles it when the language's direction differs; toggling twice
// restores the design.
#include <memory>

#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/RectTransform.h"
#include "engine/Selectable.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

class LocalizedLayout : public Element {
public:
    bool isRTL = false;
    bool autoChangeLayout = true;

    virtual void UpdateLayout();
    virtual void ToggleRTL();
    // Mirrors one rectangle horizontally inside its parent.
    static void FlipLayout(Engine::RectTransform& rect);
    // Brings every localized layout on an active object of the current world to the language's direction.
    static void UpdateAll();
    // Toggles this object's layouts and those of its active descendants, whatever the language.
    void ToggleComponentAndChildren();

protected:
    virtual void FlipLayout();
    void OnEnable() override;
    // Moves the last child to each position in turn, reversing the children.
    static void ReverseChildOrder(Engine::Node& node);
};

class LocalizedGroupLayout : public LocalizedLayout {
public:
    bool dontLocalizeLayout = false;
    void ToggleRTL() override;
};

class LocalizedParentLayout : public LocalizedLayout {
public:
    void ToggleRTL() override;
};

class LocalizedLayoutGroup : public LocalizedLayout {
public:
    Engine::Ref<Engine::LayoutGroup> layoutGroup;
    bool dontLocalizeLayout = false;
    bool localizeChildOrder = true;
    bool localizeLayoutPadding = true;
    void ToggleRTL() override;
    static Engine::TextAnchor MirrorAlignment(Engine::TextAnchor anchor);
};

class LocalizedLayoutGroupV2 : public LocalizedLayout {
public:
    Engine::Ref<Engine::HorizontalOrVerticalLayoutGroup> layoutGroup;
    bool reverseArrangement = false;
    bool localizeLayoutPadding = false;
    bool dontLocalizeLayout = false;

protected:
    void FlipLayout() override;
};

class LocalizedSlider : public LocalizedLayout {
public:
    Engine::Ref<Engine::Slider> _slider;
    Engine::Slider::Direction defaultDirection = Engine::Slider::Direction::LeftToRight;
    bool dontLocalizeLayout = false;
    void UpdateLayout() override;

protected:
    void FlipLayout() override;
};

class LocalizedSpriteLayout : public LocalizedLayout {
public:
    Engine::Ref<Engine::Image> image;
    std::shared_ptr<Engine::Sprite> englishSprite, arabicSprite;
    bool dontLocalizeLayout = false;
    void ToggleRTL() override;

protected:
    void FlipLayout() override;
};

class LocalizedImageLayout : public LocalizedLayout {
public:
    Engine::Ref<Engine::Image> image;
    std::shared_ptr<Engine::Sprite> onSprite, offSprite;
    bool dontLocalizeLayout = false;
    // Shows the image mirrored (negative horizontal scale) while the layout is right to left.
    bool flipObjectHorizonatlly = false;
    void UpdateLayout() override;
    void ToggleRTL() override;
};

class LocalizedTextLayout : public LocalizedLayout {
public:
    Engine::Ref<Engine::TextLabel> text;
    bool localizeMargins = false;
    bool dontLocalizeLayout = false;
    void ToggleRTL() override;
    // Swaps left and right alignments (cap-line and centred ones stay) and, on request, the side margins.
    static void ToggleTextAlignment(Engine::TextLabel& text, bool localizeMargins);

protected:
    // A layout placed without a label takes the one of its own object.
    void OnCreate() override;
};

}  // namespace Velmo::Frontend
