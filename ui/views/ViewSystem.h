#pragma once
// The templates the view framework itself instantiates, set once at start-up.
#include "ui/views/Template.h"

namespace Velmo::Frontend {

class Scene;
class LoadingView;
class FadeLayer;

struct ViewSystemConfig {
    Template<Scene> startingScene;
    Template<LoadingView> loadingView;
    Template<FadeLayer> fadeLayerTemplate;       // placed behind popups
    Template<FadeLayer> sceneFadeLayerTemplate;  // the black cross-fade between scenes
};

class ViewSystem {
public:
    static ViewSystemConfig Config;
    static void Initialize(ViewSystemConfig config) { Config = std::move(config); }
};

}  // namespace Velmo::Frontend
