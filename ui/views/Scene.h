#pragma once
// A top-level screen. Views it creates through InstantiateView know it as their scene.
#include "ui/views/View.h"

namespace Velmo::Frontend {

class Scene : public View {
protected:
    BaseView& InstantiateViewFrom(const TemplateRef& tmpl, Engine::Node& parent) override;
};

}  // namespace Velmo::Frontend
