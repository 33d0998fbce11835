/*
 * Runs the show and hide sequences as coroutines that move a view through its four states. Show
 * and Hide start them without waiting, so a view with a transition is still entering or leaving
 * when the call returns. Hooks, event listeners and transitions run in between and may destroy the
 * view, which is why both sequences hold a weak reference and test it before they touch members
 * again.
 */
#include "ui/views/BaseView.h"

#include "core/Log.h"
#include "engine/World.h"
#include "ui/views/Scene.h"
#include "ui/views/ViewHelpers.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

const char* ToString(ViewState state) {
    switch (state) {
        case ViewState::Hidden: return "Hidden";
        case ViewState::Visible: return "Visible";
        case ViewState::TransitioningIn: return "TransitioningIn";
        case ViewState::TransitioningOut: return "TransitioningOut";
    }
    return "Unknown";
}

BaseView::BaseView() = default;
BaseView::~BaseView() = default;

void BaseView::Show() { Core::FireAndForget(ShowSequence(), "BaseView.Show"); }

void BaseView::Hide(bool animate) { Core::FireAndForget(HideSequence(animate), "BaseView.Hide"); }

Core::Task<void> BaseView::ShowSequence() {
    if (state == ViewState::Visible) {
        Core::Log::Info("Can't show the view '" + node().name + "' (" + ClassName() + ") because it is already visible.");
        co_return;
    }
    // A second Show while the first is still entering is dropped silently, so the hooks run once
    // per entrance.
    if (state == ViewState::TransitioningIn) co_return;
    Engine::Ref<BaseView> self(this);
    ViewWillShow();
    if (!self) co_return;
    interactivityBlocker.DisableBlocker();
    state = ViewState::TransitioningIn;
    // Activation comes after the state change, so a Show call made by code that activation runs
    // finds TransitioningIn and returns.
    if (!node().activeSelf()) node().SetActive(true);
    if (!self) co_return;
    // The local copy keeps the transition alive across the await even if viewTransition is
    // replaced meanwhile. Without a transition the view becomes Visible with no wait.
    if (auto transition = viewTransition) {
        auto entering = transition->TransitionIn(*this);
        co_await entering;
        if (!self) co_return;  // destroyed while entering
    }
    state = ViewState::Visible;
    ViewDidShow();
}

Core::Task<void> BaseView::HideSequence(bool animate) {
    if (state == ViewState::Hidden) {
        Core::Log::Info("Can't hide the view '" + node().name + "' (" + ClassName() + ") because it is already hidden.");
        co_return;
    }
    if (state == ViewState::TransitioningOut) co_return;
    Engine::Ref<BaseView> self(this);
    ViewWillHide();
    if (!self) co_return;
    // Listeners run before TransitionOut changes the state, so a fully shown view still reports
    // Visible to them.
    OnWillHide.Raise(*this);
    if (!self) co_return;
    {
        auto leaving = TransitionOut(animate);
        co_await leaving;
    }
    if (!self) co_return;
    ViewDidHide();
    if (!self) co_return;
    OnDidHide.Raise(*this);
    if (!self) co_return;
    // A deactivated view can be shown again, as ShowSequence reactivates its node; a destroyed one
    // has to be instantiated anew.
    if (!destroyAfterHiding) node().SetActive(false);
    else if (!IsDestroyed()) node().Destroy();
}

// Blocks input and ends in Hidden, but raises no events and neither deactivates nor destroys the
// node; HideSequence adds those steps. With animate false it skips the transition and reaches
// Hidden at once.
Core::Task<void> BaseView::TransitionOut(bool animate) {
    Engine::Ref<BaseView> self(this);
    interactivityBlocker.EnableBlocker(node());
    state = ViewState::TransitioningOut;
    if (animate) {
        if (auto transition = viewTransition) {
            auto leaving = transition->TransitionOut(*this);
            co_await leaving;
            if (!self) co_return;
        }
    }
    state = ViewState::Hidden;
}

void BaseView::SetInteractable(bool interactable) {
    if (interactable) interactivityBlocker.DisableBlocker();
    else interactivityBlocker.EnableBlocker(node());
}

Scene* BaseView::scene() const { return scene_.Get(); }
void BaseView::SetScene(Scene* s) { scene_ = Engine::Ref<Scene>(s); }

Engine::CanvasGroup& BaseView::Canvas() {
    if (!canvas) canvas = Engine::Ref<Engine::CanvasGroup>(&EnsureCanvasGroup(node()));
    return *canvas;
}

Engine::Node& BaseView::GetViewParent() const {
    if (Engine::Node* n = overrideViewParent.Get()) return *n;
    return node();
}

BaseView& BaseView::InstantiateViewFrom(const TemplateRef& tmpl, Engine::Node& parent) {
    Engine::Node& root = tmpl.InstantiateNode(world(), &parent);
    return Template<BaseView>::ComponentOf<BaseView>(root, tmpl.name());
}

void BaseView::OnTeardown() {
    Element::OnTeardown();
    // The tween key is this view's address, so its tweens are killed while that address is still
    // valid.
    world().tweens().Kill(TweenId());
    OnWillDestroy.Raise(*this);
}

}  // namespace Velmo::Frontend
