#pragma once
// The starting scene: the game's branded start screen over its background, with the environment
// badge outside production. Signing in and loading the user's data start from here.
#include "engine/Graphics.h"
#include "ui/views/Scene.h"

namespace Velmo::Frontend {

class AuthenticationScene : public Scene {
public:
    Engine::Ref<Engine::Image> background;
    Engine::Ref<Engine::TextLabel> title;
    Engine::Ref<Engine::Image> spinner;

    // Registers the scene's template under the view system's starting-scene name.
    static void RegisterTemplate(Engine::World& world);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    double spinTime_ = 0;
};

}  // namespace Velmo::Frontend
