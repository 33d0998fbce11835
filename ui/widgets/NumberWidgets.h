/*
 * Declares static helpers that work on a text label, plus the components that use numbers: an
 * animator for one label, a chart made of axes and bars, and a star selector. A chart refers to
 * its axes, each axis stores its bars by value, and a bar carries the handles of its own node and
 * label. Timing, easing and label style sit on the axis, so a bar needs that axis passed in when
 * it animates. Numbers travel from the caller into the widgets; the star selector alone sends one
 * back, through its event.
 */
#pragma once
// Widgets that show or take numbers: number labels that count to a new value with a punch of
// scale, animated bar charts with value labels, and a star rating.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "engine/Tween.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

// Keeps no state of its own: a number is either read from the label's text or passed in by the
// caller.
struct LabelNumberExtensions {
    // The label's text as a whole number, or defaultValue.
    static int GetNumber(const Engine::TextLabel& textField, int defaultValue);
    static void SetNumber(Engine::TextLabel& textField, int value, bool alwaysShowSign = false, bool hideZero = false,
                          std::optional<int> maxValue = std::nullopt);
    static Engine::Tween AnimateNumber(Engine::TextLabel& textField, Engine::TweenKey tweenId, int startingNumber,
                                       int targetNumber, bool scale, double duration, Engine::Ease ease,
                                       float scaleUpFactor, double scaleUpDuration, double scaleDownDuration,
                                       std::optional<int> maxValue = std::nullopt);
    static Engine::Sequence PunchScale(Engine::RectTransform& transform, float scaleUpFactor, double scaleUpDuration,
                                       double scaleDownDuration);
    // The whole number nearest to v, halves to the even neighbour.
    static int RoundHalfEven(double v);
};

class TextNumberAnimator : public Engine::Component {
public:
    Engine::Ref<Engine::TextLabel> textField;
    float scaleUpFactor = 1.25f;
    // With these defaults a punch spends 0.06 going up and 0.06 coming back, 0.12 in all.
    double scaleUpDuration = 0.06, scaleDownDuration = 0.06;
    bool alwaysShowSign = false, hideZero = false;

    // Test the pointer before use, as the callers of Ref::Get() do; the label may not be there.
    Engine::TextLabel* TextField() const { return textField.Get(); }
    void Set(int value, std::optional<int> maxValue = std::nullopt);
    void SetText(std::string text);
    // The caller supplies the starting number, so it must remember the last one shown, as
    // OnlinePlayersIndicator does with lastPlayerCount.
    Engine::Tween Animate(int startingNumber, int targetNumber, bool scale = true, double duration = 1.0,
                          bool linear = false, std::optional<int> maxValue = std::nullopt);
    // currentNumber is the caller's remembered number; it becomes the target.
    void SetOrAnimate(std::optional<int>& currentNumber, int targetNumber, bool scale = true, double duration = 1.0,
                      bool linear = false, std::optional<int> maxValue = std::nullopt,
                      std::optional<double> delay = std::nullopt);

protected:
    void OnTeardown() override;
};

class BarChartAxis;

// Lives by value inside xAxisBars, so a pointer or reference to a bar is invalid once that vector
// reallocates.
struct Bar {
    Engine::NodeHandle rectTransform;
    Engine::Ref<Engine::TextLabel> valueLabel;
    int value = 0;
    // Kept apart from value, so the printed number can differ from the one given as the height;
    // the label test looks at this field.
    int displayValue = 0;

    void AnimateToHeight(BarChartAxis& axis, double delay, int maxValue);
};

class BarChartAxis : public Engine::Component {
public:
    static constexpr double BaseBarDelay = 0.35;
    static constexpr double BarStagger = 0.03;

    std::vector<Bar> xAxisBars;
    bool showValueLabels = true;
    Engine::Color labelColor = Engine::Color::White();
    std::shared_ptr<Engine::Font> labelFont;
    float labelFontSize = 28;
    Engine::Vec2 labelOffset{0, 0};
    Engine::Vec2 labelSize{45, 40};
    float labelMarginLeft = -12, labelMarginTop = -12, labelMarginRight = -12, labelMarginBottom = -12;
    double barAnimationDuration = 0.65;
    Engine::Ease barEase = Engine::Ease::OutCubic;
    double labelFadeDuration = 0.2;

    void SetChartData(const std::vector<int>& heights, const std::vector<int>* displayValues = nullptr);
    void ConfigureValueLabels(Engine::Color color, std::shared_ptr<Engine::Font> font = nullptr, float fontSize = 0);
    // The maximum comes from outside, which lets several axes be drawn to one common scale instead
    // of each to its own.
    void UpdateBars(int maxValue);
    int GetMaxValue() const;
    void RefreshAllLabels();

    // The label steps of one bar.
    void PrepareLabel(Bar& bar, bool visible);
    void ShowLabel(Bar& bar);
    void RefreshLabel(Bar& bar);

protected:
    void OnTeardown() override;

private:
    Engine::TextLabel* EnsureLabel(Bar& bar);
    void StyleLabel(Engine::TextLabel& label) const;
    // Tests displayValue, not value: a bar with value 5 and displayValue 0 gets no label, and
    // neither does a negative one.
    bool WantsLabel(const Bar& bar) const { return showValueLabels && bar.displayValue > 0; }
};

class BarChart : public Engine::Component {
public:
    std::vector<Engine::Ref<BarChartAxis>> axes;
    int maximumValue = 0;
    void UpdateChart();
};

class StarRatingSelector : public Engine::Component {
public:
    struct Star {
        Engine::Ref<Engine::Button> button;
        Engine::Ref<Engine::Image> filledStarImage;
    };
    std::vector<Star> stars;
    Engine::Ref<Engine::Button> setZeroStarsButton;
    // A plain field: assigning it directly raises no OnStarRatingChanged.
    int StarRating = 0;
    Core::Event<int> OnStarRatingChanged;

protected:
    void OnCreate() override;

private:
    void Choose(int rating);
    Core::SubscriptionBag subscriptions_;
};

}  // namespace Velmo::Frontend
