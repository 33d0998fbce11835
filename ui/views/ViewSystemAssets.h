#pragma once
// The view-system configuration the program ships: the builders of the fade layers and the
// loading view, and the configuration naming them with the starting scene.
#include "engine/World.h"
#include "ui/views/ViewSystem.h"

namespace Velmo::Frontend::ViewSystemAssets {

constexpr const char* kFadeLayer = "FadeLayer";
constexpr const char* kSceneFadeLayer = "SceneFadeLayer";
constexpr const char* kLoadingView = "LoadingView";
// Registered by the sign-in screens of the application shell.
constexpr const char* kStartingScene = "AuthenticationScene";

// Registers the framework's own templates with the world.
void RegisterTemplates(Engine::World& world);
// The configuration naming them (and the starting scene).
ViewSystemConfig DefaultConfig();

}  // namespace Velmo::Frontend::ViewSystemAssets
