#pragma once
// The social screens' templates (friends tab, profile and report popups, friendly-match lobby and
// invite popup) and their place in the asset registry, and what a card-table seat opens.
#include <functional>

#include "app/state/GameAssets.h"
#include "engine/World.h"
#include "rules/common/Player.h"

namespace Velmo::Frontend::SocialTemplates {

void Register(Engine::World& world);
void Fill(TemplateAssetsConfig& templates);
// What a table seat's profile button opens: the own profile as it is cached, another player's
// loaded from the back end with the report button.
void OpenSeatProfile(const Game::Common::Player& player, std::function<void()> onReported);

}  // namespace Velmo::Frontend::SocialTemplates
