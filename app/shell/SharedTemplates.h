#pragma once
// Builders of the shared templates the shell ships for the framework's own widgets: the info
// bubble, the environment badge and the full-screen loading view.
#include "app/state/GameAssets.h"
#include "engine/World.h"

namespace Velmo::Frontend::SharedTemplates {

constexpr const char* kInfoPanel = "InfoPanel";
constexpr const char* kStagingIndicator = "StagingIndicator";
constexpr const char* kLoadingView = "ShellLoadingView";

void Register(Engine::World& world);
// The shared group with these two templates filled in.
SharedAssets WithSharedTemplates(SharedAssets shared);

}  // namespace Velmo::Frontend::SharedTemplates
