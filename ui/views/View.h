#pragma once
// A view that shows further views inside itself and keeps them, with its popups, in an ordered
// sub-view list. A child is in the list from the moment it is shown until its hide starts.
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "ui/views/BaseView.h"

namespace Velmo::Frontend {

class Popup;

class View : public BaseView {
public:
    // None until the first child is shown. A child destroyed without being hidden stays listed
    // (and reads as null).
    std::optional<std::vector<Engine::Ref<BaseView>>> subviews;
    const std::optional<std::vector<Engine::Ref<BaseView>>>& SubViews() const { return subviews; }

    template <class T>
    T& ShowSubView(const Template<T>& tmpl, Engine::Node* parent = nullptr, std::shared_ptr<ViewTransition> transition = nullptr) {
        EnsureList();
        T& view = ShowView(tmpl, parent, std::move(transition));
        AddSubView(view);
        return view;
    }

    // Popups are made under this view's own node (or `parent`) directly, not through InstantiateView,
    // so a popup's scene stays unset.
    template <class T>
    T& ShowPopup(const Template<T>& tmpl, Engine::Node* parent = nullptr) {
        EnsureList();
        Engine::Node& under = parent ? *parent : node();
        T& popup = tmpl.Instantiate(world(), &under);
        popup.Show();
        AddSubView(popup);
        return popup;
    }

    template <class T>
    T& EnsureSubViewShown(const Template<T>& tmpl, Engine::Node* parent = nullptr, std::shared_ptr<ViewTransition> transition = nullptr) {
        if (T* existing = FindSubView<T>()) return *existing;
        return ShowSubView(tmpl, parent, std::move(transition));
    }

    // Hides the first sub-view whose class is exactly T.
    template <class T>
    void HideSubView() {
        for (BaseView* v : Live())
            if (typeid(*v) == typeid(T)) return v->Hide(true);
    }
    // Hides the first sub-view that is a T (derived classes included).
    template <class T>
    void HidePopup() {
        if (T* v = FindSubView<T>()) v->Hide(true);
    }
    template <class T>
    bool IsPopupActive() const {
        return FindSubView<T>() != nullptr;
    }
    template <class T>
    T* FindSubView() const {
        for (BaseView* v : Live())
            if (auto* t = dynamic_cast<T*>(v)) return t;
        return nullptr;
    }

    int CountActivePopups() const;
    std::vector<Popup*> ActivePopups() const;

    // Hides `currentView` and, when its hide starts, shows a new T in its place (once).
    template <class T>
    void ReplaceView(BaseView& currentView, const Template<T>& tmpl, Engine::Node* parent = nullptr,
                     std::shared_ptr<ViewTransition> transition = nullptr) {
        Engine::NodeHandle under = parent ? parent->Handle() : Engine::NodeHandle{};
        const bool hadParent = parent != nullptr;
        OnceOnWillHide(currentView, [tmpl, under, hadParent, transition](View& self) {
            Engine::Node* p = under.Get();
            if (hadParent && !p) return;  // the chosen parent is gone
            self.ShowSubView(tmpl, p, transition);
        });
        currentView.Hide(true);
    }

    void RemoveSubView(BaseView& view);
    void BringActivePopupsToFront(Engine::Node* sharedParent);

    // The last sub-view that is Visible (children still entering do not count).
    BaseView* GetActiveSubView() override;

protected:
    // The live sub-views in list order.
    std::vector<BaseView*> Live() const;

private:
    void EnsureList();
    void AddSubView(BaseView& view);
    void OnceOnWillHide(BaseView& view, std::function<void(View&)> action);
};

}  // namespace Velmo::Frontend
