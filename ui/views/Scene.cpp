/*
 * Builds a view through the base class, then records this scene on it.
 */
#include "ui/views/Scene.h"

namespace Velmo::Frontend {

BaseView& Scene::InstantiateViewFrom(const TemplateRef& tmpl, Engine::Node& parent) {
    BaseView& view = BaseView::InstantiateViewFrom(tmpl, parent);
    view.SetScene(this);
    return view;
}

}  // namespace Velmo::Frontend
