#include "ui/views/View.h"

#include <algorithm>

#include "ui/views/Popup.h"

namespace Velmo::Frontend {

void View::EnsureList() {
    if (!subviews) subviews.emplace();
}

void View::AddSubView(BaseView& view) {
    Engine::Ref<View> self(this);
    Engine::Ref<BaseView> child(&view);
    view.OnWillHide.SubscribeForever([self, child](BaseView&) {
        if (self && child) self->RemoveSubView(*child);
    });
    subviews->push_back(child);
    BringActivePopupsToFront(view.node().parent());
}

void View::OnceOnWillHide(BaseView& view, std::function<void(View&)> action) {
    // The handler ends itself on its first call: a view that is only deactivated by its hide
    // and shown again must not bring another replacement with every later hide.
    auto subscription = std::make_shared<Core::Subscription>();
    Engine::Ref<View> self(this);
    *subscription = view.OnWillHide.Subscribe([subscription, self, action = std::move(action)](BaseView&) {
        subscription->Unsubscribe();
        if (self) action(*self);
    });
}

std::vector<BaseView*> View::Live() const {
    std::vector<BaseView*> out;
    if (!subviews) return out;
    out.reserve(subviews->size());
    for (const auto& ref : *subviews)
        if (BaseView* v = ref.Get()) out.push_back(v);
    return out;
}

int View::CountActivePopups() const {
    int count = 0;
    for (BaseView* v : Live())
        if (dynamic_cast<Popup*>(v)) ++count;
    return count;
}

std::vector<Popup*> View::ActivePopups() const {
    std::vector<Popup*> out;
    for (BaseView* v : Live())
        if (auto* p = dynamic_cast<Popup*>(v)) out.push_back(p);
    return out;
}

void View::RemoveSubView(BaseView& view) {
    if (!subviews) return;
    auto& list = *subviews;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->Get() == &view) {
            list.erase(std::next(it).base());
            return;
        }
    }
}

void View::BringActivePopupsToFront(Engine::Node* sharedParent) {
    if (!sharedParent) return;
    for (Popup* popup : ActivePopups())
        if (popup->node().parent() == sharedParent) popup->node().SetAsLastSibling();
}

BaseView* View::GetActiveSubView() {
    const auto live = Live();
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if ((*it)->state == ViewState::Visible) return *it;
    return nullptr;
}

}  // namespace Velmo::Frontend
