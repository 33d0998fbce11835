#pragma once
// How a view enters and leaves: fade, pop-up and slide transitions, and one built from two tween
// factories. Each of the first three kills the view's running tweens first, gives its own the view
// as id and returns the wait of its tween, which ends on completion or kill.
#include <functional>
#include <optional>
#include <string>

#include "core/Task.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace Velmo::Frontend {

class BaseView;

enum class SlideDirection : std::int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

class IViewTransition {
public:
    virtual ~IViewTransition() = default;
    virtual Core::Task<void> TransitionIn(BaseView& view) = 0;
    virtual Core::Task<void> TransitionOut(BaseView& view) = 0;
};

class ViewTransition : public IViewTransition {
public:
    ViewTransition(float duration, Engine::Ease ease) : duration(duration), ease(ease) {}
    float duration;
    Engine::Ease ease;
    std::optional<float> inDelay;
    std::optional<float> outDelay;

protected:
    // Kills the view's tweens, then gives `tween` the view as id and the delay when set.
    static void Prepare(BaseView& view);
    static Engine::Tween& Own(BaseView& view, Engine::Tween& tween, const std::optional<float>& delay);
};

class FadeTransition : public ViewTransition {
public:
    FadeTransition(float duration, Engine::Ease ease) : ViewTransition(duration, ease) {}
    bool initializeBeforeAnimatingIn = true;
    Core::Task<void> TransitionIn(BaseView& view) override;
    Core::Task<void> TransitionOut(BaseView& view) override;
};

class PopUpTransition : public ViewTransition {
public:
    PopUpTransition(float duration, Engine::Ease scaleEase, Engine::Ease ease)
        : ViewTransition(duration, ease), scaleEase(scaleEase) {}
    bool initializeBeforeAnimatingIn = true;
    Engine::Ease scaleEase;
    Core::Task<void> TransitionIn(BaseView& view) override;
    Core::Task<void> TransitionOut(BaseView& view) override;
};

class SlideTransition : public ViewTransition {
public:
    static constexpr float kMargin = 10;
    SlideTransition(SlideDirection fromDirection, float duration, Engine::Ease ease)
        : ViewTransition(duration, ease), fromDirection(fromDirection) {}
    SlideDirection fromDirection;
    Engine::Vec2 slideOffset{0, 0};
    Core::Task<void> TransitionIn(BaseView& view) override;
    Core::Task<void> TransitionOut(BaseView& view) override;
};

// Not a ViewTransition, so it can't be a view's own transition; kills nothing and sets no id.
class CustomTransition : public IViewTransition {
public:
    using Tweener = std::function<Engine::Tween()>;
    CustomTransition(Tweener inTween, Tweener outTween) : inTweener(std::move(inTween)), outTweener(std::move(outTween)) {}
    static CustomTransition In(Tweener factory) { return {std::move(factory), nullptr}; }
    static CustomTransition Out(Tweener factory) { return {nullptr, std::move(factory)}; }
    Tweener inTweener, outTweener;
    Core::Task<void> TransitionIn(BaseView& view) override;
    Core::Task<void> TransitionOut(BaseView& view) override;
    // "[CustomTransition] in {0} out {1}" with the two factories.
    std::string ToString() const;
};

}  // namespace Velmo::Frontend
