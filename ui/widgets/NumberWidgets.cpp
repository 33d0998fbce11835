/*
 * Writes numbers into labels, counts them up or down with a pulse of the scale, and drives a bar
 * chart and a star selector. TextNumberAnimator wraps the LabelNumberExtensions functions for one
 * label and passes itself as the tween id, so teardown can stop them. For a chart, SetChartData
 * only stores values; BarChart::UpdateChart then picks one maximum for its axes, each axis
 * staggers its bars, and a growing bar's label appears when its height tween completes. The star
 * selector turns clicks into a rating and raises an event when that changes.
 */
#include "ui/widgets/NumberWidgets.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/TweenShortcuts.h"
#include "engine/World.h"

namespace Velmo::Frontend {

// The whole text must be one decimal int; leading whitespace, a sign and trailing blanks are
// allowed. "+5 " reads as 5, while "", "3/10" and "max" give the default.
int LabelNumberExtensions::GetNumber(const Engine::TextLabel& textField, int defaultValue) {
    const std::string& text = textField.text();
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno only on failure, so it must be cleared first. The int limits are checked
    // as well because long can be wider.
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return defaultValue;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0' ? static_cast<int>(v) : defaultValue;
}

void LabelNumberExtensions::SetNumber(Engine::TextLabel& textField, int value, bool alwaysShowSign, bool hideZero,
                                      std::optional<int> maxValue) {
    // The first match wins: with alwaysShowSign a zero shows as "+0" even when hideZero is set,
    // and no maximum is appended. A negative number falls through, so -3 with a maximum of 10
    // shows "-3/10".
    if (value >= 0 && alwaysShowSign) textField.SetText("+" + std::to_string(value));
    else if (value == 0 && hideZero) textField.SetText("");
    else if (maxValue) textField.SetText(std::to_string(value) + "/" + std::to_string(*maxValue));
    else textField.SetText(std::to_string(value));
}

// Ties go to the even neighbour, where std::round alone goes away from zero: 2.5 gives 2 *
// round(1.25) = 2 and 3.5 gives 2 * round(1.75) = 4.
int LabelNumberExtensions::RoundHalfEven(double v) {
    const double r = v - std::floor(v) == 0.5 ? 2.0 * std::round(v / 2.0) : std::round(v);
    return static_cast<int>(r);
}

Engine::Sequence LabelNumberExtensions::PunchScale(Engine::RectTransform& transform, float scaleUpFactor,
                                                   double scaleUpDuration, double scaleDownDuration) {
    auto& tweens = transform.node().world().tweens();
    Engine::Sequence s = tweens.NewSequence();
    s.Append(Engine::Tweens::Scale(transform, scaleUpFactor, scaleUpDuration).SetEase(Engine::Ease::Linear));
    // Ends at scale 1, not at the scale the element had before.
    s.Append(Engine::Tweens::Scale(transform, 1.0f, scaleDownDuration).SetEase(Engine::Ease::Linear));
    return s;
}

Engine::Tween LabelNumberExtensions::AnimateNumber(Engine::TextLabel& textField, Engine::TweenKey tweenId, int startingNumber,
                                                   int targetNumber, bool scale, double duration, Engine::Ease ease,
                                                   float scaleUpFactor, double scaleUpDuration, double scaleDownDuration,
                                                   std::optional<int> maxValue) {
    auto& tweens = textField.world().tweens();
    textField.SetText(std::to_string(startingNumber));
    // Nothing to count, but the caller still gets a tween to chain on.
    if (startingNumber == targetNumber) return tweens.NewSequence();

    auto punch = std::make_shared<Engine::Sequence>();
    if (scale) {
        *punch = PunchScale(textField.rectTransform(), scaleUpFactor, scaleUpDuration, scaleDownDuration);
        // Paused until the first number is written, and kept after finishing so it can be
        // restarted for later ones. It shares the counter's id, so killing that id ends both.
        punch->SetId(tweenId).SetAutoKill(false).Pause();
    }
    Engine::Ref<Engine::TextLabel> label(&textField);
    // The last number shown. It sits behind a pointer because the lambda's own copies are const,
    // and it starts empty so the first update gets written.
    auto last = std::make_shared<std::optional<int>>();
    return tweens
        .VirtualFloat(0.0f, 1.0f, duration,
                      [=](float progress) {
                          Engine::TextLabel* l = label.Get();
                          if (!l) return;
                          // An ease that overshoots would otherwise count past the target.
                          const double p = std::clamp(static_cast<double>(progress), 0.0, 1.0);
                          // From 10 to 20, p = 0.25 gives 12.5, shown as 12.
                          const int n = RoundHalfEven(startingNumber + (targetNumber - startingNumber) * p);
                          // Many frames round to the same number; they leave the text and the
                          // punch alone.
                          if (*last == n) return;
                          *last = n;
                          l->SetText(maxValue && n == *maxValue ? std::string("max") : std::to_string(n));
                          if (!scale || !punch->IsValid()) return;
                          // A punch still playing is left to finish, so numbers in quick
                          // succession don't cut it short.
                          if (!punch->IsPlaying()) punch->Restart();
                          if (n == targetNumber) punch->SetAutoKill(true);  // released once it finishes
                      })
        .SetEase(ease)
        .SetId(tweenId);
}

void TextNumberAnimator::Set(int value, std::optional<int> maxValue) {
    if (Engine::TextLabel* l = textField.Get()) LabelNumberExtensions::SetNumber(*l, value, alwaysShowSign, hideZero, maxValue);
}

void TextNumberAnimator::SetText(std::string text) {
    if (Engine::TextLabel* l = textField.Get()) l->SetText(std::move(text));
}

Engine::Tween TextNumberAnimator::Animate(int startingNumber, int targetNumber, bool scale, double duration, bool linear,
                                          std::optional<int> maxValue) {
    Engine::TextLabel* l = textField.Get();
    if (!l) return {};
    // Passing this as the id is what lets OnTeardown kill the count. OutQuad slows down towards
    // the target.
    return LabelNumberExtensions::AnimateNumber(*l, this, startingNumber, targetNumber, scale, duration,
                                                linear ? Engine::Ease::Linear : Engine::Ease::OutQuad, scaleUpFactor,
                                                scaleUpDuration, scaleDownDuration, maxValue);
}

void TextNumberAnimator::SetOrAnimate(std::optional<int>& currentNumber, int targetNumber, bool scale, double duration,
                                      bool linear, std::optional<int> maxValue, std::optional<double> delay) {
    // currentNumber belongs to the caller and moves to the target at once, not when the count
    // ends. Repeating a call with the same target therefore does nothing, even while the label is
    // still counting.
    if (currentNumber == targetNumber) return;
    // With no earlier number there is nothing to count from, so the target is written directly and
    // any delay is ignored.
    if (!currentNumber) {
        if (Engine::TextLabel* l = textField.Get()) LabelNumberExtensions::SetNumber(*l, targetNumber);
    } else if (delay && *delay > 0) {
        // Copied because currentNumber changes below, before the delayed call runs.
        const int from = *currentNumber;
        Engine::Ref<TextNumberAnimator> self(this);
        world().tweens().DelayedCall(*delay, [=] {
            if (self) self->Animate(from, targetNumber, scale, duration, linear, maxValue);
        }, false).SetId(this);
    } else {
        Animate(*currentNumber, targetNumber, scale, duration, linear, maxValue);
    }
    currentNumber = targetNumber;
}

void TextNumberAnimator::OnTeardown() { world().tweens().Kill(this); }

// ---- bar chart

void Bar::AnimateToHeight(BarChartAxis& axis, double delay, int maxValue) {
    Engine::Node* node = rectTransform.Get();
    if (!node) return;
    Engine::RectTransform& rt = node->rect();
    auto& tweens = axis.world().tweens();
    tweens.Kill(&rt);
    if (Engine::TextLabel* l = valueLabel.Get()) tweens.Kill(l);
    // With the top offset at 0, the bar's height depends on its anchors alone, as a fraction of
    // its parent.
    rt.SetOffsetMax({rt.offsetMax().x, 0});
    if (maxValue > 0 && value >= 0) {
        axis.PrepareLabel(*this, false);
        // A value of 15 with a maximum of 20 fills 0.75 of the height; a value above the maximum
        // stops at full height.
        const float ratio = std::min(1.0f, static_cast<float>(value) / static_cast<float>(maxValue));
        // A zero bar starts no tween whose completion could reveal the label, so the label is
        // refreshed right here.
        if (ratio == 0) {
            rt.SetAnchorMax({rt.anchorMax().x, 0});
            axis.RefreshLabel(*this);
            return;
        }
        Engine::Ref<BarChartAxis> axisRef(&axis);
        // By index: the axis's bar list may be replaced while the tween waits.
        const auto index = static_cast<std::size_t>(this - axis.xAxisBars.data());
        Engine::Tweens::AnchorMaxY(rt, ratio, axis.barAnimationDuration)
            .SetDelay(delay)
            .SetEase(axis.barEase)
            .SetTarget(axis.node(), &axis)
            .OnComplete([axisRef, index] {
                if (axisRef && index < axisRef->xAxisBars.size()) axisRef->ShowLabel(axisRef->xAxisBars[index]);
            });
        return;
    }
    // No usable maximum, or a negative value: the bar is flattened and its label refreshed without
    // waiting.
    axis.PrepareLabel(*this, false);
    rt.SetAnchorMax({rt.anchorMax().x, 0});
    axis.RefreshLabel(*this);
}

void BarChartAxis::SetChartData(const std::vector<int>& heights, const std::vector<int>* displayValues) {
    // Bars beyond the end of heights keep their old values. Where displayValues is missing or too
    // short, the label shows the height itself.
    const std::size_t n = std::min(xAxisBars.size(), heights.size());
    for (std::size_t i = 0; i < n; ++i) {
        xAxisBars[i].value = heights[i];
        xAxisBars[i].displayValue = displayValues && displayValues->size() > i ? (*displayValues)[i] : heights[i];
    }
}

void BarChartAxis::ConfigureValueLabels(Engine::Color color, std::shared_ptr<Engine::Font> font, float fontSize) {
    labelColor = color;
    showValueLabels = true;
    // A null font, or a size of 0 or less, keeps the current setting.
    if (font) labelFont = std::move(font);
    if (fontSize > 0) labelFontSize = fontSize;
    RefreshAllLabels();
}

void BarChartAxis::UpdateBars(int maxValue) {
    // Each bar starts BarStagger later than the one before it.
    for (std::size_t i = 0; i < xAxisBars.size(); ++i)
        xAxisBars[i].AnimateToHeight(*this, BaseBarDelay + BarStagger * static_cast<double>(i), maxValue);
}

int BarChartAxis::GetMaxValue() const {
    // Starting from 0 means an axis with no bars, or only negative values, reports 0.
    int m = 0;
    for (const Bar& b : xAxisBars) m = std::max(m, b.value);
    return m;
}

void BarChartAxis::RefreshAllLabels() {
    for (Bar& b : xAxisBars) RefreshLabel(b);
}

// The label is created on first use as a child of the bar, then found again through
// bar.valueLabel. Callers must handle null, which means the bar's node is gone.
Engine::TextLabel* BarChartAxis::EnsureLabel(Bar& bar) {
    if (Engine::TextLabel* l = bar.valueLabel.Get()) return l;
    Engine::Node* barNode = bar.rectTransform.Get();
    if (!barNode) return nullptr;
    // Borrows the font of the nearest label above the axis and keeps it for the bars that follow.
    if (!labelFont)
        if (Engine::Node* parent = node().parent())
            if (auto* text = parent->GetComponentInParent<Engine::TextLabel>()) labelFont = text->font();
    Engine::Node& n = world().CreateNode("ValueLabel", barNode);
    auto& label = n.AddComponent<Engine::TextLabel>();
    label.SetFont(labelFont);
    label.bold = true;
    label.horizontalAlignment = Engine::HorizontalAlignment::Center;
    label.verticalAlignment = Engine::VerticalAlignment::Middle;
    label.raycastTarget = false;
    label.autoSize = true;
    bar.valueLabel = &label;
    StyleLabel(label);
    return &label;
}

void BarChartAxis::StyleLabel(Engine::TextLabel& label) const {
    label.SetFontSize(labelFontSize);
    // Auto-sizing may shrink the text by 6 but not below 12: a size of 24 allows 18, and 16 allows
    // 12.
    label.fontSizeMin = std::max(labelFontSize - 6, 12.0f);
    label.fontSizeMax = labelFontSize;
    label.SetMargins(labelMarginLeft, labelMarginTop, labelMarginRight, labelMarginBottom);
    Engine::RectTransform& rt = label.rectTransform();
    // Ties the label's bottom centre to the bar's top centre, so it rides up as the bar grows.
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetPivot({0.5f, 0});
    rt.SetAnchoredPosition(labelOffset);
    rt.SetSizeDelta(labelSize);
}

void BarChartAxis::PrepareLabel(Bar& bar, bool visible) {
    // An unwanted label is hidden if it exists, but none is created just to be hidden.
    if (!WantsLabel(bar)) {
        if (Engine::TextLabel* l = bar.valueLabel.Get()) l->node().SetActive(false);
        return;
    }
    Engine::TextLabel* l = EnsureLabel(bar);
    if (!l) return;
    l->node().SetActive(visible);
    l->SetText(std::to_string(bar.displayValue));
    Engine::Color c = labelColor;
    if (!visible) c.a = 0;
    l->color = c;
}

void BarChartAxis::ShowLabel(Bar& bar) {
    if (!WantsLabel(bar)) return PrepareLabel(bar, false);
    Engine::TextLabel* l = EnsureLabel(bar);
    if (!l) return;
    l->node().SetActive(true);
    l->SetText(std::to_string(bar.displayValue));
    Engine::Color c = labelColor;
    // Starts transparent and fades to labelColor; giving the axis as the tween's target lets
    // OnTeardown kill it.
    c.a = 0;
    l->color = c;
    Engine::Tweens::Color(*l, labelColor, labelFadeDuration).SetTarget(node(), this);
}

// Restyles the label and shows it at once, without a fade. It serves bars that have no height
// tween to wait for and changes to the label settings.
void BarChartAxis::RefreshLabel(Bar& bar) {
    if (!WantsLabel(bar)) return PrepareLabel(bar, false);
    Engine::TextLabel* l = EnsureLabel(bar);
    if (!l) return;
    StyleLabel(*l);
    l->node().SetActive(true);
    l->SetText(std::to_string(bar.displayValue));
    l->color = labelColor;
}

void BarChartAxis::OnTeardown() {
    auto& tweens = world().tweens();
    tweens.Kill(this);
    for (Bar& b : xAxisBars) {
        if (Engine::Node* n = b.rectTransform.Get()) tweens.Kill(&n->rect());
        if (Engine::TextLabel* l = b.valueLabel.Get()) tweens.Kill(l);
    }
}

void BarChart::UpdateChart() {
    int max = maximumValue;
    // Without a fixed maximum, the largest value across the axes is used, so they share one scale:
    // with peaks of 8 and 20, the 8 is drawn at 0.4. If the result is still 0, the bars are
    // flattened.
    if (max <= 0) {
        max = 0;
        for (auto& axis : axes)
            if (axis) max = std::max(max, axis->GetMaxValue());
    }
    for (auto& axis : axes)
        if (axis) axis->UpdateBars(max);
}

// ---- star rating

void StarRatingSelector::OnCreate() {
    // Star i stands for rating i + 1, so a rating of 0 needs a button of its own.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (Engine::Button* b = stars[i].button.Get())
            subscriptions_ += b->onClick.Subscribe([this, i] { Choose(static_cast<int>(i) + 1); });
    if (Engine::Button* zero = setZeroStarsButton.Get()) subscriptions_ += zero->onClick.Subscribe([this] { Choose(0); });
}

void StarRatingSelector::Choose(int rating) {
    // Redrawn before the comparison, so the stars match the rating even when it is unchanged; a
    // rating of 3 fills stars 0 to 2.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (Engine::Image* img = stars[i].filledStarImage.Get()) img->node().SetActive(static_cast<int>(i) < rating);
    if (rating == StarRating) return;
    // Stored before the event is raised, so a listener that reads StarRating sees the new value.
    StarRating = rating;
    OnStarRatingChanged.Raise(rating);
}

}  // namespace Velmo::Frontend
