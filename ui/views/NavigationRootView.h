#pragma once
// A root panel with a stack of pages. A pushed page lies beside the root at the level of the
// scene and covers it; the covered view is faded out and made non-interactive but keeps its state.
#include <memory>
#include <vector>

#include "ui/views/BaseView.h"
#include "ui/views/Scene.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

class NavigationView;

class NavigationRootView : public BaseView {
public:
    NavigationRootView();

    std::vector<Engine::Ref<NavigationView>> navViews;
    std::shared_ptr<FadeTransition> navTransition;

    // Pushes a new page made from the template (T a kind of NavigationView).
    template <class T>
    T& ShowNavigationView(const Template<T>& tmpl) {
        return AsView<T>(PushNavigationView(tmpl), tmpl.name());
    }

    bool IsInRootView() const { return navViews.empty(); }
    // The top page navigates back when it is Visible; otherwise nothing.
    void NavigateBackOnce();
    void NavigateToRoot();
    // The top page, or none.
    BaseView* GetActiveSubView() override;

protected:
    virtual BaseView& PushNavigationView(const TemplateRef& tmpl);
    void ViewWillHide() override;
    // Pops the top page and fades the revealed view back in after 0.25 s.
    void BackStep();
    BaseView& TopOrSelf();
    friend class NavigationView;
};

}  // namespace Velmo::Frontend
