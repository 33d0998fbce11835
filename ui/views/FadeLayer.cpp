/*
 * Animates one image's colour: in from clear on start, out to alpha 0 before the node is
 * destroyed. Both tweens carry the layer as their id, so teardown can kill whichever is running.
 * Every method that touches the image finds it through ImageOf, which looks it up once and copes
 * with a layer that has none.
 */
#include "ui/views/FadeLayer.h"

#include "engine/TweenShortcuts.h"
#include "engine/World.h"

namespace Velmo::Frontend {

namespace {
Engine::Image* ImageOf(FadeLayer& layer) {
    if (!layer.fadeImage) layer.fadeImage = Engine::Ref<Engine::Image>(layer.GetComponent<Engine::Image>());
    return layer.fadeImage.Get();
}
}  // namespace

void FadeLayer::OnStart() {
    Engine::Image* image = ImageOf(*this);
    if (!image) return;
    // Read before the image is cleared, or the layer would fade towards transparent.
    const Engine::Color fadeIn = targetColor ? *targetColor : image->color;
    image->color = Engine::Color::Clear();
    auto tween = Engine::Tweens::Color(*image, fadeIn, kFadeDuration).SetId(this);
    if (onShown) tween.OnComplete(onShown);
}

void FadeLayer::SetAlpha(float alpha) {
    if (Engine::Image* image = ImageOf(*this)) image->color.a = alpha;
}

void FadeLayer::HideThenDestroy() {
    Engine::Image* image = ImageOf(*this);
    if (!image) {
        node().Destroy();
        return;
    }
    // The callback holds a handle, not the node, which may be gone by then.
    Engine::NodeHandle self = node().Handle();
    Engine::Tweens::Fade(*image, 0, kFadeDuration).SetId(this).OnComplete([self] {
        if (Engine::Node* n = self.Get()) n->Destroy();
    });
}

void FadeLayer::SetInteractAction(std::function<void()> action) {
    if (!interactButton) {
        auto& button = node().AddComponent<Engine::Button>();
        button.transition = Engine::Selectable::Transition::None;
        interactButton = Engine::Ref<Engine::Button>(&button);
    }
    // Listeners add up: a second action runs beside the first.
    interactButton->onClick.SubscribeForever(std::move(action));
}

void FadeLayer::OnTeardown() { world().tweens().Kill(this); }

}  // namespace Velmo::Frontend
