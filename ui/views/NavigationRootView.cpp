/*
 * Runs a stack of pages over a root view. Pushing fades out and disables the view on top, then
 * shows the new page; going back raises the page's onBack, whose root handler pops the stack and
 * reveals what lies below. Pages forward their own pushes to the root, so they all share one
 * stack. References on the stack may have gone null, so the top is looked up through TopOrSelf.
 */
#include "ui/views/NavigationRootView.h"

#include "engine/World.h"
#include "engine/TweenShortcuts.h"
#include "ui/views/NavigationView.h"

namespace Velmo::Frontend {

namespace {
constexpr double kRevealDelay = 0.25;
constexpr double kRevealFade = 0.2;
constexpr float kPageFade = 0.2f;
}  // namespace

NavigationRootView::NavigationRootView() : navTransition(std::make_shared<FadeTransition>(kPageFade, Engine::Ease::Linear)) {
    navViews.reserve(3);
    navTransition->initializeBeforeAnimatingIn = true;
}

// Dropping dead references here means a page destroyed without being hidden is never taken for the
// top.
BaseView& NavigationRootView::TopOrSelf() {
    while (!navViews.empty() && !navViews.back()) navViews.pop_back();  // a page destroyed unhidden
    if (!navViews.empty()) return *navViews.back();
    return *this;
}

BaseView& NavigationRootView::PushNavigationView(const TemplateRef& tmpl) {
    Scene* owner = scene();
    if (!owner) throw std::logic_error("A navigation root must be shown by its scene before it pushes a page");
    BaseView& covered = TopOrSelf();
    Engine::CanvasGroup& group = covered.Canvas();
    // Input goes off at once, while the fade is still running; BackStep turns it on again.
    group.interactable = false;
    group.blocksRaycasts = false;
    (void)navTransition->TransitionOut(covered);

    Engine::Node& parent = owner->GetViewParent();
    BaseView& created = InstantiateViewFrom(tmpl, parent);
    auto* page = dynamic_cast<NavigationView*>(&created);
    if (!page) {
        created.node().DestroyImmediate();
        throw std::logic_error("The template '" + tmpl.name() + "' does not make a navigation page");
    }
    page->viewTransition = std::make_shared<FadeTransition>(kPageFade, Engine::Ease::Linear);
    page->Show();
    page->rootView = Engine::Ref<NavigationRootView>(this);
    Engine::Ref<NavigationRootView> self(this);
    // Subscribed after Show, so handlers the page adds while being created or shown run before the
    // stack is popped.
    page->onBack.SubscribeForever([self] {
        if (self) self->BackStep();
    });
    navViews.push_back(Engine::Ref<NavigationView>(page));
    return *page;
}

// Expects the page that is leaving to be on top. With an empty stack it reveals the root itself,
// which NavigateToRoot relies on.
void NavigationRootView::BackStep() {
    if (!navViews.empty()) navViews.pop_back();
    BaseView& revealed = TopOrSelf();
    Engine::Ref<Engine::CanvasGroup> group(&revealed.Canvas());
    Engine::Sequence seq = world().tweens().NewSequence();
    // Input returns at 0.25 s, as the fade starts, and the view is fully opaque at 0.45 s. The
    // reference is tested because the view may be destroyed during the wait.
    seq.InsertCallback(kRevealDelay, [group] {
        if (!group) return;
        group->interactable = true;
        group->blocksRaycasts = true;
    });
    seq.Insert(kRevealDelay, Engine::Tweens::Fade(*group, 1, kRevealFade));
    seq.SetTarget(revealed.node());
}

void NavigationRootView::NavigateBackOnce() {
    if (navViews.empty()) return;
    NavigationView* top = navViews.back().Get();
    // A page still appearing or already leaving is skipped, so a quick second press does not pop
    // another page.
    if (top && top->state == ViewState::Visible) top->NavigateBack();
}

void NavigationRootView::NavigateToRoot() {
    if (navViews.empty()) return;
    bool first = true;
    while (!navViews.empty()) {
        NavigationView* page = navViews.back().Get();
        navViews.pop_back();
        // Only the top page gets true; with pages A, B and C stacked, C gets true and B and A get
        // false. onBack is not raised here, so the single BackStep below reveals the root once.
        if (page) page->Hide(first);
        first = false;
    }
    BackStep();
}

BaseView* NavigationRootView::GetActiveSubView() {
    BaseView& top = TopOrSelf();
    return &top == this ? nullptr : &top;
}

void NavigationRootView::ViewWillHide() {
    BaseView::ViewWillHide();
    while (!navViews.empty()) {
        NavigationView* page = navViews.back().Get();
        navViews.pop_back();
        if (!page) continue;
        // The pages leave with the root's own transition instead of their page fade.
        page->viewTransition = viewTransition;
        page->Hide(true);
    }
}

void NavigationView::OnCreate() {
    NavigationRootView::OnCreate();
    if (!backButton) return;
    Engine::Ref<NavigationView> self(this);
    backButton->onClick.SubscribeForever([self] {
        if (self) self->OnBackButtonClicked();
    });
}

void NavigationView::NavigateBack() {
    // Raised before Hide, so the stack is already popped when the page starts to leave.
    onBack.Raise();
    Hide(true);
}

BaseView& NavigationView::PushNavigationView(const TemplateRef& tmpl) {
    NavigationRootView* root = rootView.Get();
    if (!root) throw std::logic_error("A navigation page without a root cannot push a page");
    return root->PushNavigationView(tmpl);
}

}  // namespace Velmo::Frontend
