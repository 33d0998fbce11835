#pragma once
// A review table for the card views: a seeded deal of the 32 cards, the local hand fanned at the
// bottom, three concealed hands around the table and the trick pile in the middle. Cards played
// from the local hand land on the pile; with `autoPlay` the other seats answer with a card each and
// the trick is collected to its taker. No rules: any card may be played. Not part of the game.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "table/cards/UIDeck.h"
#include "table/hand/UICardLayout.h"
#include "table/pile/UIPile.h"

namespace Velmo::Frontend {

class GameItemCatalog;

// One place at the review table: its hand and a small panel with the seat's name.
class SandboxSeat final : public Engine::Component, public IPileSeat {
public:
    int seat = 0;
    bool local = false;
    Engine::Ref<ZorvaUICardLayout> hand;
    Engine::NodeHandle panel;

    int PileSeatIndex() const override { return seat; }
    bool IsLocalSeat() const override { return local; }
    UICardLayout* SeatCardLayout() const override { return hand.Get(); }
    Engine::Node* SeatPanelImage() const override { return panel.Get(); }
    Engine::Node& SeatNode() const override { return node(); }
};

struct SandboxOptions {
    std::uint32_t seed = 7;
    int localSeat = 0;
    bool autoPlay = false;   // the other seats answer and tricks are collected
    bool animated = true;    // cards fly into the pile
    std::shared_ptr<UIDeckConfig> faces;  // required
    std::shared_ptr<Engine::Sprite> back;
    std::shared_ptr<Engine::Sprite> tableSprite;  // the felt; none: a plain colour
};

class SandboxTable {
public:
    SandboxTable(Engine::World& world, Engine::Node& canvas, SandboxOptions options);

    UIDeck& deck;
    ZorvaUIPile& pile;
    std::array<SandboxSeat*, 4> seats{};  // by seat number
    ZorvaUICardLayout& hand() const { return *seats[static_cast<std::size_t>(options_.localSeat)]->hand; }
    // "play <card>" for each card played from the local hand, "take <seat>" for each collection.
    std::vector<std::string> journal;

    // Plays a card of another seat (concealed: the next card of the deal is shown).
    void PlayOtherSeat(int seat);
    // Collects the trick to the seat whose card ranks highest in the led suit.
    Core::Task<void> CollectTrick(double collectAfterSeconds);

private:
    bool OnLocalCardPlayed(UICard& card);
    Core::Task<void> AnswerAndCollect();

    Engine::World& world_;
    SandboxOptions options_;
    std::vector<Card> concealed_;  // the other seats' cards, revealed as they are played
    std::size_t nextConcealed_ = 0;
    std::vector<int> trickSeats_;
    Core::CancellationSource cancel_;
};

// The Classic card-front set and the first card back of the catalogue as a deck's faces and back
// (none when the catalogue lacks them).
std::shared_ptr<UIDeckConfig> CatalogueFaces(const GameItemCatalog& catalog);
std::shared_ptr<Engine::Sprite> CatalogueBack(const GameItemCatalog& catalog);
std::shared_ptr<Engine::Sprite> CatalogueTable(const GameItemCatalog& catalog);

// Fills the shared catalogue from the shipped items under `assets` (the build's asset folder),
// copying them into the persistent-data folder of the current paths first.
Core::Task<void> LoadShippedItems();

}  // namespace Velmo::Frontend
