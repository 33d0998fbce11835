#pragma once
// Cells of a scroll view's content (or any list) made from one template and reused: Get re-activates
// a pooled cell or instantiates a new one under the content, Release deactivates one for later, and
// the active cells keep the order they were taken in (their sibling order follows it).
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/Node.h"
#include "engine/World.h"

namespace Kit {

template <class T>
class CellPool {
public:
    CellPool(Engine::Node& content, Engine::World::TemplateBuilder cellTemplate)
        : content_(content.Handle()), template_(std::move(cellTemplate)) {}

    // A cell at the end of the list; throws std::logic_error when the template's root has no T or
    // the content node is gone.
    T& Get() {
        Engine::Node* content = content_.Get();
        if (!content) throw std::logic_error("The cell pool's content node is gone");
        T* cell = nullptr;
        while (!pooled_.empty() && !cell) {
            cell = pooled_.back().Get();
            pooled_.pop_back();
        }
        if (!cell) {
            Engine::Node& root = content->world().Instantiate(template_, content);
            cell = root.GetComponent<T>();
            if (!cell) {
                root.DestroyImmediate();
                throw std::logic_error("The cell template has no component of the requested type on its root");
            }
        }
        cell->node().SetAsLastSibling();
        cell->node().SetActive(true);
        active_.push_back(cell);
        return *cell;
    }
    void Release(T& cell) {
        auto it = std::find_if(active_.begin(), active_.end(), [&](const Engine::Ref<T>& r) { return r.Get() == &cell; });
        if (it == active_.end()) return;
        active_.erase(it);
        cell.node().SetActive(false);
        pooled_.push_back(&cell);
    }
    void ReleaseAll() {
        while (!active_.empty()) {
            T* last = active_.back().Get();
            active_.pop_back();
            if (!last) continue;
            last->node().SetActive(false);
            pooled_.push_back(last);
        }
    }
    // The active cells in the order taken (destroyed ones left out).
    std::vector<T*> Active() const {
        std::vector<T*> out;
        for (const auto& r : active_)
            if (T* c = r.Get()) out.push_back(c);
        return out;
    }
    std::size_t ActiveCount() const { return Active().size(); }
    std::size_t PooledCount() const { return pooled_.size(); }

private:
    Engine::NodeHandle content_;
    Engine::World::TemplateBuilder template_;
    std::vector<Engine::Ref<T>> active_, pooled_;
};

}  // namespace Kit
