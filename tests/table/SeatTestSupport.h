#pragma once
// A headless table for the tests of seats, table widgets and turn views: the shipped texts, the
// static sprites the build draws (suit icons, rank badges), four game seats and the four seat
// widgets built from their template.
#include <filesystem>
#include <string>

#include "../ui/TextTestSupport.h"
#include "app/state/GameAssets.h"
#include "kit/ScreenTest.h"
#include "media/Sprites.h"
#include "rules/zorva/ZorvaPlayer.h"
#include "table/scene/TableTemplates.h"
#include "ui/text/Language.h"

namespace SeatTest {

inline std::filesystem::path BuiltAssets() { return std::filesystem::path(ZORVA_BINARY_DIR) / "assets"; }

inline std::shared_ptr<Engine::Sprite> BuiltSprite(const std::string& file) {
    auto tex = Media::SpriteLibrary::LoadTexture(BuiltAssets() / "Static" / file);
    return tex ? Media::MakeSprite(tex, file) : nullptr;
}

// The suit icons and rank badges the art step writes, as the shell would register them.
inline void LoadStaticSprites() {
    auto& s = Velmo::Frontend::GameAssets::StaticAssets;
    s.cardSuits.clear();
    for (const char* suit : {"hearts", "spades", "diamonds", "clubs"})
        s.cardSuits.push_back(BuiltSprite(std::string("suit-") + suit + ".png"));
    s.rankBadges.rankBadges.clear();
    for (int r = 1; r <= 5; ++r) s.rankBadges.rankBadges.push_back(BuiltSprite("rank-badge-" + std::to_string(r) + ".png"));
}

struct Fixture : Kit::ScreenTest {
    UiTest::LocalizationScope loc{UiTest::ShippedLocalizationFile()};
    Game::Zorva::ZorvaPlayerHandler game;
    Velmo::Frontend::ZorvaUIPlayerHandler* seats = nullptr;

    Fixture() {
        LoadStaticSprites();
        game[0].SetToLocal("Layla", 1);
        game[1].SetToComputer("Falcon", 1);
        game[2].SetToComputer("Pearl Diver", 2);
        game[3].SetToComputer("Merchant", 3);
    }
    ~Fixture() override { Velmo::Frontend::GameAssets::Reset(); }

    Velmo::Frontend::ZorvaUIPlayerHandler& Seats() {
        if (!seats) {
            auto& root = world.Instantiate(
                [](Engine::World& w, Engine::Node* parent) -> Engine::Node& { return Velmo::Frontend::BuildZorvaSeats(w, parent); },
                &canvas);
            seats = root.GetComponent<Velmo::Frontend::ZorvaUIPlayerHandler>();
            seats->Initialize(game.AllPlayers());
        }
        return *seats;
    }
    static void Arabic() { Velmo::Frontend::Language::SetLanguage(Velmo::Frontend::LanguageName::Arabic); }
};

}  // namespace SeatTest
