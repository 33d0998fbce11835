// Whole games on the wired table where a pilot plays the local seat as a player would: through
// pointer input on the turn views' buttons, the Ikka button and the card views of the local hand
// (double taps, a tap then a tap on the pile, drags onto the pile), with the table checked every
// frame against the engine.
#include "TableGameFixture.h"

#include "engine/TestInput.h"
#include "table/cards/UICard.h"
#include "table/game/ZorvaTable.h"

using namespace TableTest;
using Game::Common::Card;
using Game::Common::CardSuit;

namespace {

struct PilotCase {
    int seed;
    bool animations;
};

class TablePilot : public TableFixture, public ::testing::WithParamInterface<PilotCase> {
protected:
    ZorvaGameScene* scene = nullptr;
    ZorvaTable* table = nullptr;
    int localPlays = 0, pilotPlays = 0, buttonTaps = 0, ikkaTaps = 0, gesture = 0;
    std::size_t maxCardViews = 0;
    std::optional<std::pair<UICard*, Engine::Vec3>> lastSeen;
    int playsInTrick = 0;
    bool collectionDue = false, gesturing = false;

    ZorvaGameScene& Start(const PilotCase& c) {
        ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
        s.SetEnableAnimations(c.animations);
        s.InitializeSinglePlayerGame(BriskOptions(61), c.seed);
        scene = &s;
        table = s.table();
        return s;
    }
    ZorvaGameCore& game() const { return *scene->game(); }
    ZorvaPlayer& local() const {
        for (ZorvaPlayer* p : game().Players().AllPlayers())
            if (p->isLocal()) return *p;
        throw std::logic_error("no local seat");
    }

    bool TapButton(const Engine::Ref<Engine::Button>& button) {
        if (!button || !button->node().activeInHierarchy()) return false;
        ++buttonTaps;
        return screen.Tap(button->node());
    }

    // One decision of the local seat when a turn view or the Ikka button waits for it.
    bool AnswerTurnView() {
        if (auto* v = table->bidView(); v && v->isVisible()) {
            const std::pair<ZorvaBidType, Engine::Ref<Engine::Button>*> order[] = {
                {ZorvaBidType::Hokum, &v->hokumButton}, {ZorvaBidType::Pass, &v->passButton}, {ZorvaBidType::San, &v->sanButton},
                {ZorvaBidType::Ashkal, &v->ashkalButton}};
            // Hokum now and then, so the trump choice and doubling come up too.
            const bool bold = (game().roundSummaries().size() % 3) == 1;
            for (auto [bid, button] : order) {
                if (bid == ZorvaBidType::Hokum && !bold) continue;
                if (game().IsBidLegal(bid)) return TapButton(*button);
            }
            return false;
        }
        if (auto* v = table->suitView(); v && v->isVisible()) {
            for (int s = 0; s < 4; ++s)
                if (game().IsSuitLegal(static_cast<CardSuit>(s))) return TapButton(v->suitButtons[static_cast<std::size_t>(s)]);
            return false;
        }
        if (auto* v = table->doublingView(); v && v->isVisible()) return TapButton(v->skipButton);
        if (auto* v = table->declareView(); v && v->isVisible()) return TapButton(v->skipButton);
        ZorvaIkkaHud* ikka = table->parts().ikka.Get();
        if (ikka && ikka->state == ZorvaIkkaHud::HudState::Offered && ikka->ikkaButton) {
            ++ikkaTaps;
            return screen.Tap(ikka->ikkaButton->node());
        }
        return false;
    }

    // A legal card of the local hand played by a gesture, the three gestures in turn.
    bool PlayACard() {
        UICardLayout* hand = table->Seat(local().seatingIndex)->cardLayout.Get();
        if (!hand || !hand->isPlayingEnabled || game().state() != ZorvaGameState::Playing) return false;
        const CardBundle legal = game().GetLegalCards(local());
        if (legal.empty()) return false;
        const Card card = legal[static_cast<std::size_t>(gesture) % legal.size()];
        UICard* view = hand->GetCard(card);
        EXPECT_NE(view, nullptr) << "no view of the legal " << card.ToString();
        if (!view) return false;
        // A card still easing into its slot is waited for, as a player's eye would.
        const Engine::Vec3 now = view->rectTransform().position();
        const bool settled = lastSeen && lastSeen->first == view && (lastSeen->second - now).Length() < 0.5f;
        lastSeen = std::make_pair(view, now);
        if (!settled) return false;
        const auto at = screen.VisiblePoint(view->node());
        if (!at) return false;
        Engine::Node& area = *table->parts().pile->playArea.Get();
        const Engine::Vec2 pile = Engine::Testing::ScreenCenter(area);
        // A tap on the pile away from its card slots reaches the pile itself.
        const Engine::Rect r = area.rect().rect();
        const Engine::Vec2 pileTap = area.rect().TransformPoint({Engine::Vec2{r.x + r.width * 0.1f, r.y + r.height * 0.9f}, 0}).xy();
        gesturing = true;
        switch (gesture++ % 3) {
            case 0:
                Engine::Testing::DoubleTap(world, *at, 0.15);
                break;
            case 1:
                if (!hand->HasCardSelected() || &hand->SelectedCard() != view) Engine::Testing::Tap(world, *at);
                screen.Frames(3);
                Engine::Testing::Tap(world, pileTap);
                break;
            default:
                Engine::Testing::DragInFrames(world, *at, pile, 12, 2);
                break;
        }
        gesturing = false;
        return true;
    }

    // What must hold on every frame.
    void CheckTable() {
        const ZorvaGameState state = game().state();
        std::vector<UICard*> views = scene->node().GetComponentsInChildren<UICard>(true);
        maxCardViews = std::max(maxCardViews, views.size());
        ZorvaUIPile& pile = *table->parts().pile;
        const ZorvaTrick* trick = game().currentTrick();
        if (state == ZorvaGameState::Playing) {
            for (ZorvaPlayer* p : game().Players().AllPlayers()) {
                UICardLayout& hand = *table->Seat(p->seatingIndex)->cardLayout;
                ASSERT_EQ(hand.CardCount(), p->GetActualCardCount()) << "seat " << p->seatingIndex;
                if (p->isLocal()) {
                    for (const Card& c : p->CardsActuallyInHand()) ASSERT_NE(hand.GetCard(c), nullptr) << c.ToString();
                }
            }
            // A full trick stays on the pile until the engine ends it; between tricks the pile is empty.
            const std::size_t played = collectionDue ? 4 : trick ? trick->cards.size() : 0;
            ASSERT_EQ(pile.cards.size(), played) << "the pile shows the trick's cards; " << game().roundTricks().size()
                                                 << " tricks done, " << localPlays << " local plays";
        }
        ASSERT_LE(pile.cards.size(), 4u);
    }
};

TEST_P(TablePilot, PlaysWholeGamesThroughThePointer) {
    const PilotCase c = GetParam();
    ZorvaGameScene& s = Start(c);
    ASSERT_NE(table, nullptr);
    Core::SubscriptionBag watch;
    int bubbles = 0, previousTricks = 0;
    watch += game().OnTrickDidEnd.Subscribe([&](ZorvaPlayer&) {
        collectionDue = false;
        // The trick just taken shows as the previous trick.
        Core::Loop::Current().NextFrame([&] {
            if (auto* previous = table->parts().previousRound.Get(); previous && previous->node().activeInHierarchy()) ++previousTricks;
        });
    });
    watch += game().OnPlayerDidBid.Subscribe([&](ZorvaPlayer& p, ZorvaBidType) {
        if (table->Seat(p.seatingIndex)->IsBidIndicatorVisible()) ++bubbles;
    });
    watch += game().OnPlayerDidPlayCard.Subscribe([&](ZorvaPlayer& p, const Card&) {
        playsInTrick = (playsInTrick + 1) % 4;
        collectionDue = playsInTrick == 0;
        if (!p.isLocal()) return;
        ++localPlays;
        if (gesturing) ++pilotPlays;
    });
    for (int frame = 0; frame < 200000 && !s.gameOverPopupShown(); ++frame) {
        if (!AnswerTurnView() && !PlayACard()) screen.Frames(1);
        CheckTable();
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(s.gameOverPopupShown()) << "seed " << c.seed;
    EXPECT_GT(buttonTaps, 0);
    EXPECT_GT(bubbles, 4) << "every bid shows in its seat's bubble";
    EXPECT_GT(previousTricks, 8);
    EXPECT_GT(localPlays, 8);
    // The last card of a hand plays itself; every other local card came from a gesture.
    const int hands = static_cast<int>(game().roundSummaries().size());
    EXPECT_GE(pilotPlays + hands, localPlays) << pilotPlays << " of " << localPlays << " in " << hands << " hands";
    EXPECT_LE(maxCardViews, 64u);
    EXPECT_FALSE(screen.log.Contains("already absent"));
    EXPECT_EQ(screen.log.Count(Core::LogLevel::Exception), 0u);
    EXPECT_EQ(screen.log.Count(Core::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TablePilot,
                         ::testing::Values(PilotCase{3, true}, PilotCase{3, false}, PilotCase{11, true}, PilotCase{26, false}));

}  // namespace

// ---- pictures of the wired table for review

#include "../ui/TextTestSupport.h"
#include "ui/text/Language.h"
#include "SeatTestSupport.h"
#include "TableTestSupport.h"

namespace {

struct TablePictures : TableFixture {
    TableTest::ShippedArt art;
    UiTest::LocalizationScope loc{UiTest::ShippedLocalizationFile()};
    std::unique_ptr<LocalAnswers> answers;

    ZorvaGameScene& Start(int seed) {
        SeatTest::LoadStaticSprites();
        EXPECT_TRUE(art.Load([this] { screen.Frames(1); }));
        ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
        // The shipped pace: the deal and the collection run as a player sees them.
        s.InitializeSinglePlayerGame(ZorvaOptions{}, seed);
        answers = std::make_unique<LocalAnswers>(*s.game());
        return s;
    }
    template <class Done>
    bool RunUntil(Done done, double maxSeconds) {
        for (double t = 0; t < maxSeconds && !done(); t += Kit::ScreenHarness::kFrame) screen.Frames(1);
        return done();
    }
};

class WiredTablePictures : public TablePictures, public ::testing::WithParamInterface<const char*> {
protected:
    ~WiredTablePictures() override { Velmo::Frontend::Language::SetLanguage("en"); }
};

TEST_P(WiredTablePictures, ADealInFlightAndATrickBeingCollected) {
    const std::string lang = GetParam();
    Velmo::Frontend::Language::SetLanguage(lang);
    ZorvaGameScene& s = Start(5);
    ZorvaTable& table = *s.table();
    // Phase 1 mid-flight: some hands have cards, the stack still holds the rest.
    ASSERT_TRUE(RunUntil([&] { return table.StackCount() > 0 && table.StackCount() < 12; }, 10));
    EXPECT_TRUE(std::filesystem::exists(screen.SavePicture(Kit::PicturePath("table-wired-deal-" + lang))));
    EXPECT_TRUE(screen.log.Texts(Core::LogLevel::Warning).empty() || !screen.log.Contains("blank faces"));

    bool ended = false;
    Core::Subscription end = s.game()->OnTrickDidEnd.Subscribe([&](ZorvaPlayer&) { ended = true; });
    ASSERT_TRUE(RunUntil([&] { return ended; }, 120));
    screen.Seconds(0.35);  // the winner's card lit, the others fading
    EXPECT_TRUE(std::filesystem::exists(screen.SavePicture(Kit::PicturePath("table-wired-collect-" + lang))));
    EXPECT_TRUE(table.parts().previousRound->node().activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Languages, WiredTablePictures, ::testing::Values("en", "ar"));

}  // namespace

namespace {

struct TableVoice : TableFixture {};

TEST_F(TableVoice, ASeatsLineMovesItsAvatarsMouthAndEndsWithTheClip) {
    ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
    s.InitializeSinglePlayerGame(BriskOptions(), 4);
    std::vector<std::string> loaded;
    auto bundle = std::make_shared<DynamicVoiceBundle>(
        std::vector<std::pair<std::string, std::string>>{{"Hokum", "hokum.wav"}},
        [&loaded](const std::string& file) -> Core::Task<AudioClipRef> {
            loaded.push_back(file);
            return Core::FromResult(Media::AudioClip::FromSamples(std::vector<float>(22050, 0.2f), 1, 44100, "line"));
        });
    const int seat = (s.table()->Seat(0)->player->seatingIndex + 1) % 4;
    AnimatedAvatar* avatar = s.table()->Seat(seat)->avatar.Get();
    ASSERT_NE(avatar, nullptr);
    auto line = s.PlayVoiceCueAsync(seat, ZorvaVoiceCue::Hokum, bundle);
    screen.Frames(1);
    EXPECT_EQ(loaded, std::vector<std::string>{"hokum.wav"});
    EXPECT_TRUE(avatar->IsMouthRoutineRunning()) << "the seat speaks with lip sync";
    EXPECT_FALSE(line.IsCompleted());
    screen.Seconds(0.6);
    EXPECT_TRUE(line.IsCompleted());
}

}  // namespace
