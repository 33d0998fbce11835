#pragma once
// Layout pieces the engine's layout lacks: fitters that size from chosen children, a content-size
// fitter capped at the screen's width, the canvas scaler between phone and tablet shapes, and a
// dimming overlay with a clear window over one element.
#include <array>
#include <vector>

#include "core/Event.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/Tween.h"

namespace Velmo::Frontend {

// The summed or largest size deltas of listed children (inactive ones skipped on request).
Engine::Vec2 MeasureChildren(const std::vector<Engine::NodeHandle>& children, bool ignoreInactive, bool additiveX,
                             bool additiveY);

class ChildContentFitter : public Engine::Component {
public:
    std::vector<Engine::NodeHandle> targetChildren;
    bool ignoreInactiveChildren = true;
    bool additiveHorizontalSize = false, additiveVerticalSize = false;
    Engine::Vec2 transformMinSize{0, 0}, transformMaxSize{0, 0};
    Engine::Vec2 margin{0, 0};

    // Measures and sets the own size (run before every canvas render while enabled).
    void Fit();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Core::Subscription renderSubscription_;
};

enum class SizeStyle { None = 0, Additive = 1, Maximum = 2 };

class ChildElementFitter : public Engine::Component {
public:
    std::vector<Engine::NodeHandle> targetChildren;
    bool ignoreInactiveChildren = true;
    Engine::Vec2 margin{0, 0};
    Engine::Ref<Engine::LayoutElement> layoutElem;
    float minimumWidth = 0, minimumHeight = 0;
    SizeStyle horizontalSizeStyle = SizeStyle::None, verticalSizeStyle = SizeStyle::None;

    void Fit();
    virtual void SetPreferredWidthAndHeight(float preferredWidth, float preferredHeight);
    virtual void SetPreferredWidth(float preferredWidth);
    virtual void SetPreferredHeight(float preferredHeight);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Core::Subscription renderSubscription_;
};

class ContentSizeFitterEx : public Engine::ContentSizeFitter {
public:
    float paddingXFromTargetEdge = 0;
    Engine::NodeHandle targetSizeTransform;
    void SetLayoutHorizontal() override;
};

class AspectCanvasScaler : public Engine::CanvasScaler {
public:
    static constexpr float iPhoneAspectRatio = 1.7777778f;
    static constexpr float iPadAspectRatio = 1.3339844f;
    static constexpr float TableScaleFactor = 1.15f;

    float aspect = 0;
    float targetAspect = 0;

    static float PhoneToTabletRatio() { return phoneToTabletRatio_; }
    static void SetPhoneToTabletRatio(float v) { phoneToTabletRatio_ = v; }
    static float DeviceSpecificScale();
    // The width-or-height weight for an aspect ratio: 0 at tablet proportions, 1 at phone ones.
    static float MatchFor(float aspectRatio);

protected:
    void HandleScaleWithScreenSize() override;

private:
    static inline float phoneToTabletRatio_ = 0;
};

class SpotlightFadeLayer : public Engine::Component {
public:
    enum class BorderPosition { Top = 0, Left = 1, Right = 2, Bottom = 3 };

    Engine::Ref<Engine::Image> spotlightImage;
    std::array<Engine::Ref<Engine::Image>, 4> spotlightBorders;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::NodeHandle followTarget;
    float followTargetSizeOffsetX = 0, followTargetSizeOffsetY = 0;

    Engine::CanvasGroup* canvasGroup() const { return _canvasGroup.Get(); }
    float alpha() const;
    void SetAlpha(float value);

    void MoveTo(Engine::RectTransform& target, float sizeOffsetX, float sizeOffsetY);
    void LayoutBorders();
    void Show(Engine::RectTransform& target, float sizeOffsetX, float sizeOffsetY);
    void ShowAndFollow(Engine::RectTransform& target, float sizeOffsetX, float sizeOffsetY);
    void Hide();

protected:
    void OnLateUpdate() override;
    void OnTeardown() override;

private:
    Engine::Tween Fade(float to);
};

}  // namespace Velmo::Frontend
