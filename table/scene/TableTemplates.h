#pragma once
// The table's widget and turn-view templates, built with the screen kit on the 1920 × 1080 table:
// seats with their hands, the score header, the Ikka button, the previous-trick view, the table
// background and the four turn views. The sprites they need beyond the item content and the static
// assets (team discs, marks, the computer icon) are drawn here.
#include <memory>

#include "engine/Node.h"
#include "engine/World.h"
#include "table/seats/ZorvaUIPlayer.h"
#include "ui/views/Template.h"

namespace Velmo::Frontend {

class ZorvaBidView;
class ZorvaChooseSuitView;
class ZorvaDeclareProjectView;
class ZorvaDoublingView;

struct TableStyle {
    static constexpr Engine::Color kPanel{0.07f, 0.09f, 0.14f, 0.82f};
    static constexpr Engine::Color kText{0xF4 / 255.0f, 0xF1 / 255.0f, 0xEA / 255.0f, 1};
    static constexpr Engine::Color kMuted{0xA9 / 255.0f, 0xB2 / 255.0f, 0xC3 / 255.0f, 1};
    static constexpr Engine::Color kGold{0xE8 / 255.0f, 0xB5 / 255.0f, 0x4A / 255.0f, 1};
    static constexpr Engine::Color kInk{0x1C / 255.0f, 0x1C / 255.0f, 0x1C / 255.0f, 1};
    static constexpr Engine::Color kBlue{0x4C / 255.0f, 0x8D / 255.0f, 0xF6 / 255.0f, 1};
    static constexpr Engine::Color kCoral{0xF0 / 255.0f, 0x71 / 255.0f, 0x4F / 255.0f, 1};
    static constexpr Engine::Color kSecondary{0x3A / 255.0f, 0x46 / 255.0f, 0x63 / 255.0f, 1};

    // A small sprite of one colour (images round it with their corner radius).
    static std::shared_ptr<Engine::Sprite> Solid(Engine::Color color, const char* name);
    // The computer-player icon: a white robot head, tinted by the team colour.
    static std::shared_ptr<Engine::Sprite> BotIcon();
    // The two team discs by colour index (team 0 blue, team 1 coral).
    static const std::vector<std::shared_ptr<Engine::Sprite>>& TeamDiscs();
    // The team colours of the score widgets.
    static std::shared_ptr<ZorvaTeamColors> TeamColors();
};

// Where a seat sits: its screen index 0 (the local player, bottom), 1 (right), 2 (top), 3 (left).
Engine::Node& BuildZorvaSeat(Engine::World& world, Engine::Node* parent, int screenIndex, Engine::Node* handParent);
// The four seats in screen order under one handler, their hands under `handParent` (or the handler).
Engine::Node& BuildZorvaSeats(Engine::World& world, Engine::Node* parent, Engine::Node* handParent = nullptr);
Engine::Node& BuildIkkaHud(Engine::World& world, Engine::Node* parent);
Engine::Node& BuildScoreHeader(Engine::World& world, Engine::Node* parent);
Engine::Node& BuildPreviousRoundCards(Engine::World& world, Engine::Node* parent);
Engine::Node& BuildTableBackground(Engine::World& world, Engine::Node* parent);
Engine::Node& BuildBidView(Engine::World& world, Engine::Node* parent);
Engine::Node& BuildChooseSuitView(Engine::World& world, Engine::Node* parent);
Engine::Node& BuildDeclareProjectView(Engine::World& world, Engine::Node* parent);
Engine::Node& BuildDoublingView(Engine::World& world, Engine::Node* parent);

// The turn views' templates by name (the game's template group).
struct ZorvaTurnViewTemplates {
    static constexpr const char* BidView = "ZorvaBidView";
    static constexpr const char* ChooseSuitView = "ZorvaChooseSuitView";
    static constexpr const char* DeclareProjectView = "ZorvaDeclareProjectView";
    static constexpr const char* DoublingView = "ZorvaDoublingView";
    // Registers the four builders with the world under the names above.
    static void Register(Engine::World& world);
};

}  // namespace Velmo::Frontend
