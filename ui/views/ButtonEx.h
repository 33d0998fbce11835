#pragma once
// The client's button: every press plays the interface click, it can shrink while pressed, its
// tint reaches further graphics, and a click can run an asynchronous handler during which the
// button cannot be pressed again.
#include <functional>
#include <memory>
#include <vector>

#include "core/Task.h"
#include "engine/Selectable.h"
#include "engine/Tween.h"
#include "media/Audio.h"

namespace Velmo::Frontend {

class ButtonEx : public Engine::Button {
public:
    using AsyncListener = std::function<Core::Task<void>()>;
    using ClickSoundPlayer = std::function<void(const std::shared_ptr<Media::AudioClip>& clip)>;

    float animateScale = 1;
    std::vector<Engine::Ref<Engine::Graphic>> otherTargetGraphics;
    AsyncListener asyncOnClickListener;

    // Replaces the single asynchronous handler; the first call adds the click listener that runs it.
    void SetAsyncOnClickListener(AsyncListener listener);
    // Plays the asset registry's button click through the interface click player.
    void PlayClickSound();
    // Whether an asynchronous handler is running.
    bool IsRunningAsyncHandler() const { return asyncRunning_; }

    // The interface click player (the sound player installs itself here); none plays nothing.
    static ClickSoundPlayer uiClickPlayer;

    void OnPointerDown(Engine::PointerEventData& e) override;

protected:
    void DoStateTransition(Engine::SelectionState state, bool instant) override;
    void OnTeardown() override;
    Engine::TweenKey TweenId() const { return static_cast<const ButtonEx*>(this); }

private:
    Core::Task<void> RunAsyncClick();
    void Tint(Engine::Graphic& graphic, Engine::Color color, double duration);
    std::vector<Engine::Tween> tints_;
    bool asyncRunning_ = false;
};

}  // namespace Velmo::Frontend
