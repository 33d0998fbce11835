#pragma once
// Shows exactly one of two or three alternative objects (a panel or its empty state, a plain or
// shadowed background, ...).
#include "engine/Node.h"

namespace Velmo::Frontend {

namespace detail {
template <class T>
void SetActive(const Engine::Ref<T>& ref, bool active) {
    if (T* c = ref.Get()) c->node().SetActive(active);
}
}  // namespace detail

template <class T1, class T2, class T3 = void>
class ObjectSwitcher {
public:
    Engine::Ref<T1> object1;
    Engine::Ref<T2> object2;
    Engine::Ref<T3> object3;

    T1* ActivateFirstObject() { return Activate(1), object1.Get(); }
    T2* ActivateSecondObject() { return Activate(2), object2.Get(); }
    T3* ActivateThirdObject() { return Activate(3), object3.Get(); }

private:
    void Activate(int k) {
        // Deactivate the others first so that `k` ends active even when two share a node.
        if (k != 1) detail::SetActive(object1, false);
        if (k != 2) detail::SetActive(object2, false);
        if (k != 3) detail::SetActive(object3, false);
        if (k == 1) detail::SetActive(object1, true);
        if (k == 2) detail::SetActive(object2, true);
        if (k == 3) detail::SetActive(object3, true);
    }
};

template <class T1, class T2>
class ObjectSwitcher<T1, T2, void> {
public:
    Engine::Ref<T1> object1;
    Engine::Ref<T2> object2;

    T1* ActivateFirstObject() {
        detail::SetActive(object2, false);
        detail::SetActive(object1, true);
        return object1.Get();
    }
    T2* ActivateSecondObject() {
        detail::SetActive(object1, false);
        detail::SetActive(object2, true);
        return object2.Get();
    }
};

}  // namespace Velmo::Frontend
