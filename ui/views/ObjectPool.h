#pragma once
// Reuses list cells instead of creating and destroying them. A returned cell keeps its parent
// and content; its owner refills it after the next Get.
#include <algorithm>
#include <vector>

#include "core/Event.h"
#include "core/Log.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "ui/views/Template.h"

namespace Velmo::Frontend {

template <class T>
class IObjectPool {
public:
    virtual ~IObjectPool() = default;
    // The handed-out cells in the order handed out (a cell destroyed meanwhile is left out).
    virtual std::vector<T*> ActiveObjects() const = 0;
};

template <class T>
class ObjectPool : public IObjectPool<T> {
public:
    ObjectPool() {
        activeObjects.reserve(12);
        pooledObjects.reserve(6);
    }
    ObjectPool(Template<T> cell, Engine::Node& parent) : ObjectPool() {
        cellTemplate = std::move(cell);
        defaultParent = parent.Handle();
    }

    Template<T> cellTemplate;
    Engine::NodeHandle defaultParent;
    Core::Event<T&> OnPooled;

    std::vector<T*> ActiveObjects() const override {
        std::vector<T*> out;
        out.reserve(activeObjects.size());
        for (const auto& ref : activeObjects)
            if (T* c = ref.Get()) out.push_back(c);
        return out;
    }

    // The most recently returned cell, reactivated, or a new copy of the template.
    T& Get() {
        T* cell = nullptr;
        while (!cell && !pooledObjects.empty()) {
            Engine::Ref<T> ref = pooledObjects.back();
            pooledObjects.pop_back();
            cell = ref.Get();  // a pooled cell destroyed with its parent is skipped
        }
        if (cell) {
            cell->node().SetActive(true);
        } else {
            Engine::Node* parent = defaultParent.Get();
            if (!parent) throw std::logic_error("The pool's parent is gone");
            cell = &cellTemplate.Instantiate(parent->world(), parent);
        }
        activeObjects.push_back(Engine::Ref<T>(cell));
        return *cell;
    }

    void Pool(T& component) {
        if (Find(component) == activeObjects.end()) {
            // Returning a cell twice would hand it out twice later.
            Core::Log::Warning("ObjectPool: the cell '" + component.node().name + "' is not handed out");
            return;
        }
        component.node().SetActive(false);
        OnPooled.Raise(component);
        if (auto it = Find(component); it != activeObjects.end()) activeObjects.erase(it);
        pooledObjects.push_back(Engine::Ref<T>(&component));
    }

    void PoolAll() {
        while (!activeObjects.empty()) {
            if (T* cell = activeObjects.back().Get()) Pool(*cell);
            else activeObjects.pop_back();
        }
    }

private:
    typename std::vector<Engine::Ref<T>>::iterator Find(T& component) {
        return std::find_if(activeObjects.begin(), activeObjects.end(), [&](const Engine::Ref<T>& r) { return r.Get() == &component; });
    }
    std::vector<Engine::Ref<T>> activeObjects;
    std::vector<Engine::Ref<T>> pooledObjects;
};

}  // namespace Velmo::Frontend
