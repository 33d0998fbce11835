#pragma once
// Base of everything that can be shown and hidden: screens, panels, pages, popups and the loading
// view. It runs the view state machine, shows and hides through an optional transition, blocks
// input while the view leaves, and destroys or deactivates the view once it is hidden.
#include <memory>
#include <string>

#include "core/Event.h"
#include "core/Task.h"
#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "ui/views/Element.h"
#include "ui/views/InteractivityBlocker.h"
#include "ui/views/Template.h"
#include "ui/views/ViewState.h"

namespace Velmo::Frontend {

class Scene;
class ViewTransition;

class BaseView : public Element {
public:
    BaseView();
    ~BaseView() override;

    // Set in the view template; when unset, the canvas group on the view's own node (added if missing).
    Engine::Ref<Engine::CanvasGroup> canvas;
    InteractivityBlocker interactivityBlocker;
    ViewState state = ViewState::Hidden;
    std::shared_ptr<ViewTransition> viewTransition;
    // A node under which this view places the views it shows (template value), or none.
    Engine::NodeHandle overrideViewParent;
    bool destroyAfterHiding = true;

    Core::Event<BaseView&> OnWillHide;
    Core::Event<BaseView&> OnDidHide;
    Core::Event<BaseView&> OnWillDestroy;

    // Start the show or hide sequence and return at once; the sequence runs on the main loop.
    void Show();
    void Hide() { Hide(true); }
    void Hide(bool animate);
    // The leaving half of a hide.
    Core::Task<void> TransitionOut(bool animate);

    bool IsInteractable() const { return !interactivityBlocker.blockerEnabled; }
    void SetInteractable(bool interactable);
    bool isTransitioning() const { return state == ViewState::TransitioningIn || state == ViewState::TransitioningOut; }
    bool isVisible() const { return state == ViewState::Visible; }

    Scene* scene() const;
    void SetScene(Scene* scene);

    Engine::CanvasGroup& Canvas();
    // overrideViewParent when set, else the view's own node.
    Engine::Node& GetViewParent() const;

    // A copy of the template under `parent`; its creation hooks run during the call.
    template <class T>
    T& InstantiateView(const Template<T>& tmpl, Engine::Node& parent) {
        return AsView<T>(InstantiateViewFrom(tmpl, parent), tmpl.name());
    }
    // Creates the view through InstantiateView (under GetViewParent() when no parent is given),
    // gives it `transition` when one is given, shows it and returns it.
    template <class T>
    T& ShowView(const Template<T>& tmpl, Engine::Node* parent = nullptr, std::shared_ptr<ViewTransition> transition = nullptr) {
        Engine::Node& under = parent ? *parent : GetViewParent();
        T& view = InstantiateView(tmpl, under);
        if (transition) view.viewTransition = std::move(transition);
        view.Show();
        return view;
    }

    // The view's currently shown child view, or none.
    virtual BaseView* GetActiveSubView() = 0;

    // The key of the tweens that belong to this view.
    Engine::TweenKey TweenId() const { return static_cast<const BaseView*>(this); }

protected:
    virtual BaseView& InstantiateViewFrom(const TemplateRef& tmpl, Engine::Node& parent);
    virtual void ViewWillShow() {}
    virtual void ViewDidShow() {}
    virtual void ViewWillHide() {}
    virtual void ViewDidHide() {}
    void OnTeardown() override;

    template <class T>
    static T& AsView(BaseView& view, const std::string& templateName) {
        if (auto* t = dynamic_cast<T*>(&view)) return *t;
        view.node().DestroyImmediate();
        throw std::logic_error("The template '" + templateName + "' does not make a view of the requested kind");
    }

private:
    Core::Task<void> ShowSequence();
    Core::Task<void> HideSequence(bool animate);
    Engine::Ref<Scene> scene_;
};

}  // namespace Velmo::Frontend
