#pragma once
// A headless table: the screen harness with the scene host over its canvas, the shipped texts, a
// scratch data folder for the saved game, and the table's templates. The local seat's decisions
// come from a scripted answerer (the first legal answer, one frame after each prompt).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/shell/DialogPopup.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "core/Loop.h"
#include "io/AppPaths.h"
#include "kit/ScreenTest.h"
#include "rules/zorva/ZorvaGameCore.h"
#include "rules/zorva/ZorvaProject.h"
#include "support/TempDir.h"
#include "table/game/ZorvaGameScene.h"
#include "table/game/ZorvaSinglePlayer.h"
#include "table/game/ZorvaSinglePlayerEngine.h"
#include "table/popups/ZorvaGameOverPopup.h"
#include "table/popups/ZorvaRoundOverPopup.h"
#include "ui/text/Language.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewSystem.h"
#include "ui/views/ViewSystemAssets.h"

namespace TableTest {

using namespace Velmo::Frontend;
using namespace Game::Zorva;

// An empty scene that stands in for the main menu.
class MenuStandIn : public Scene {};

// Answers every prompt of the local seat with its first legal answer, a frame later. A bold seat
// bids Hokum whenever it may and declares the best combinations of its hand.
class LocalAnswers {
public:
    explicit LocalAnswers(ZorvaGameCore& game, bool bold = false) : game_(game), bold_(bold) {
        bag_ += game.OnPlayerShouldBid.Subscribe([this](ZorvaPlayer&) {
            Later([this] {
                const std::vector<ZorvaBidType> order =
                    bold_ ? std::vector{ZorvaBidType::Hokum, ZorvaBidType::Pass, ZorvaBidType::San, ZorvaBidType::Ashkal}
                          : std::vector{ZorvaBidType::Pass, ZorvaBidType::Hokum, ZorvaBidType::San, ZorvaBidType::Ashkal};
                for (auto bid : order)
                    if (game_.IsBidLegal(bid)) {
                        game_.Bid(bid);
                        return;
                    }
            });
        });
        bag_ += game.OnPlayerShouldPickSuit.Subscribe([this](ZorvaPlayer&) {
            Later([this] {
                for (int s = 0; s < 4; ++s)
                    if (game_.IsSuitLegal(static_cast<Game::Common::CardSuit>(s))) {
                        game_.SwitchTrump(static_cast<Game::Common::CardSuit>(s));
                        return;
                    }
            });
        });
        bag_ += game.OnPlayerShouldDouble.Subscribe([this](ZorvaPlayer& p) {
            const int seat = p.seatingIndex;
            Later([this, seat] { game_.SkipDouble(seat); });
        });
        bag_ += game.OnPlayerShouldDeclareProject.Subscribe([this](ZorvaPlayer& p) {
            ZorvaPlayer* player = &p;
            Later([this, player] {
                if (holdDeclaration) return;
                if (bold_) DeclareBest(*player);
                else game_.DeclareProject(nullptr, nullptr);
            });
        });
        bag_ += game.OnPlayerShouldAnnounceIkka.Subscribe([this](ZorvaPlayer& p, const Game::Common::Card&) {
            ZorvaPlayer* player = &p;
            Later([this, player] { game_.SkipIkka(*player); });
        });
        bag_ += game.OnPlayerShouldPlayCard.Subscribe([this](ZorvaPlayer&, const Game::Common::CardBundle& playable) {
            if (playable.empty()) return;
            const Game::Common::Card card = playable.front();
            Later([this, card] { game_.PlayCard(card, Game::Common::PlaySource::Unknown); });
        });
    }
    ~LocalAnswers() {
        for (Core::TimerId id : pending_) Core::Loop::Current().Cancel(id);
    }
    int answers = 0;
    // Leaves the local declaration open (its view up) until DeclareBest is called.
    bool holdDeclaration = false;

    // Declares the best one or two combinations of the player's hand (none when it holds none).
    void DeclareBest(ZorvaPlayer& player) {
        std::optional<ZorvaProject> first, second;
        int total = 0;
        const auto cards = player.CardsActuallyInHand();
        ZorvaProject::TryFindBestTwoProjectPartition({cards.begin(), cards.end()}, game_.bidTracker().currentWinningBid,
                                                     game_.currentTrumpSuit(), first, second, total);
        const ZorvaProject* a = ZorvaProject::IsCommittedDeclaration(first) ? &*first : nullptr;
        const ZorvaProject* b = ZorvaProject::IsCommittedDeclaration(second) ? &*second : nullptr;
        if (!game_.DeclareProject(a, b)) game_.DeclareProject(nullptr, nullptr);
    }

private:
    void Later(std::function<void()> answer) {
        pending_.push_back(Core::Loop::Current().NextFrame([this, answer = std::move(answer)] {
            ++answers;
            if (!game_.IsDisposed()) answer();
        }));
    }
    ZorvaGameCore& game_;
    bool bold_;
    Core::SubscriptionBag bag_;
    std::vector<Core::TimerId> pending_;
};

// A brisk pace so a whole game takes a few thousand frames.
inline ZorvaOptions BriskOptions(int winningScore = 152) {
    ZorvaOptions options;
    options.winningScore = winningScore;
    ZorvaVenuePlayTimers t;
    t.delayAfterDealingPhase1 = 0.2f;
    t.delayAfterDealingPhase2 = 0.2f;
    t.delayAIBid = 0.05f;
    t.delayAIPlay = 0.05f;
    t.delayEndTrick = 0.1f;
    t.postRoundDelay = 1.6f;  // a hand's summary comes after its last trick is collected
    t.capotDisplayTimer = 0.3f;
    t.projectDisplayTimer = 0.2f;
    t.delayQuickRestartHand = 0.1f;
    t.postGameOverDelay = 0.2f;
    options.playTimers = t;
    return options;
}

// The scene host over `canvas` with the view system, the dialog, a stand-in main menu and the
// table's templates, as the shell sets them up.
inline SceneState* InstallTableHost(Engine::World& world, Engine::Node& canvas) {
    ViewSystemAssets::RegisterTemplates(world);
    ViewSystem::Initialize(ViewSystemAssets::DefaultConfig());
    DialogPopup::RegisterTemplate(world);
    GameAssets::Templates.Shared.DialogPopup = TemplateRef(DialogPopup::kTemplate);
    world.RegisterTemplate("MenuStandIn", [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
        Engine::Node& n = w.CreateNode("MenuStandIn", parent);
        n.rect().StretchToParent();
        n.AddComponent<MenuStandIn>();
        return n;
    });
    GameAssets::Templates.MainMenu.Scene = TemplateRef("MenuStandIn");
    AppState::Initialize(*canvas.GetComponent<Engine::Canvas>());
    ZorvaSinglePlayer::RegisterTemplates(world);
    return AppState::scene();
}

struct TableFixture : Kit::ScreenTest {
    TestSupport::TempDir dir{"zorva-table-"};
    Io::ScopedAppPaths paths{Io::AppPaths{dir / "data", dir / "cache", dir / "config",
                                          std::filesystem::path(ZORVA_SOURCE_DIR) / "assets"}};
    SceneState* host = nullptr;

    TableFixture() {
        Io::AppPaths::Current().EnsureCreated();
        host = InstallTableHost(world, canvas);
    }
    ~TableFixture() override {
        AppState::Reset();
        GameAssets::Reset();
    }

    std::filesystem::path saveFolder() const { return ZorvaSinglePlayerEngine::SaveFolder(); }
    // Runs frames of 1/20 s until `done` or the limit of virtual seconds.
    template <class Done>
    bool RunUntil(Done done, double maxSeconds) {
        for (double t = 0; t < maxSeconds; t += 1.0 / 20) {
            if (done()) return true;
            world.AdvanceTime(1.0 / 20, 1.0 / 20);
        }
        return done();
    }
    Scene* current() const { return host->currentScene(); }

    template <class T>
    std::vector<T*> Popups(Scene* on = nullptr) const {
        std::vector<T*> out;
        Scene* scene = on ? on : current();
        if (!scene) return out;
        for (Popup* p : scene->ActivePopups())
            if (auto* t = p->node().template GetComponent<T>()) out.push_back(t);
        return out;
    }
};

}  // namespace TableTest
