// The real table scene at the three review sizes in English and Arabic, with the shipped art: the
// declaration view (its prompt while nothing is chosen, then a combination with its mini cards) and
// the first trick of a Hokum hand the local seat bid (bubbles, declared types, the Ikka button, the
// hand fan, the corner buttons), checked for overlaps and written as pictures for a look; the bid
// view's labels of both rounds fit their buttons; the corner buttons read in the language's order.
#include "TableLayoutSupport.h"

#include "rules/zorva/ZorvaProject.h"
#include "table/game/ZorvaTable.h"
#include "table/scene/TableTemplates.h"
#include "table/turns/ZorvaTurnViews.h"
#include "table/widgets/ZorvaIkkaHud.h"

using namespace TableTest;
using Game::Common::Card;

namespace {

// Computers answer briskly; the first trick stays on the pile long enough to be looked at and the
// declared types stay up with it.
ZorvaOptions LayoutOptions() {
    // The timers are copied out, changed and assigned back as a whole, so the brisk values not
    // named here stay as they were.
    ZorvaOptions options = BriskOptions(152);
    ZorvaVenuePlayTimers t = *options.playTimers;
    // Must outlast the 1.5 seconds the test waits before its picture, or the four cards would
    // leave the pile first.
    t.delayEndTrick = 30.f;
    // Longer than the 120 seconds the test allows for reaching the first full trick, so the
    // declared types are still up when it is checked.
    t.projectDisplayTimer = 600.f;
    options.playTimers = t;
    return options;
}

// A null node is allowed and adds nothing, which lets the callers below pass optional widgets
// straight in.
void AddShown(std::vector<ShownPart>& out, const std::string& owner, const std::string& name, const Engine::Node* node) {
    if (Shown(node)) out.push_back({owner, name, ScreenQuad(*node)});
}

// Everything of the table that the player must be able to tell apart, by owner.
std::vector<ShownPart> ShownParts(ZorvaGameScene& scene) {
    // The owner string decides what may overlap. Avatar, name and dealer mark share "seat0", and
    // the fan's cards share "seat0-hand", so they may cover each other. The bubble and each
    // declared type have owners of their own, so a bubble over its own seat's avatar is reported.
    std::vector<ShownPart> out;
    ZorvaTable& table = *scene.table();
    for (int s = 0; s < 4; ++s) {
        ZorvaUIPlayer* seat = table.Seat(s);
        if (!seat) continue;
        const std::string owner = "seat" + std::to_string(s);
        AddShown(out, owner, "avatar", seat->playerPanelImage ? &seat->playerPanelImage->node() : nullptr);
        AddShown(out, owner, "name", seat->namePanel ? &seat->namePanel->node() : nullptr);
        AddShown(out, owner, "dealer", seat->dealerIndicator.Get());
        AddShown(out, owner + "-bubble", "bubble", seat->bidIndicator.bidIndicator.Get());
        AddShown(out, owner + "-first", "declared", seat->firstDeclaredProject.Get());
        AddShown(out, owner + "-second", "declared", seat->secondDeclaredProject.Get());
        if (UICardLayout* hand = seat->cardLayout.Get())
            for (const auto& card : hand->uicards)
                if (card) AddShown(out, owner + "-hand", "card", &card->node());
    }
    const ZorvaTableParts& parts = table.parts();
    if (parts.ikka) AddShown(out, "ikka", "button", &parts.ikka->node());
    if (parts.header) AddShown(out, "header", "panel", &parts.header->node());
    if (parts.previousRound) AddShown(out, "previous", "panel", &parts.previousRound->node());
    // All pile cards have one owner: they may lie on each other, but not on a hand or a button.
    if (parts.pile)
        for (const auto& card : parts.pile->cards)
            if (card) AddShown(out, "pile", "card", &card->node());
    if (scene.scoresButton) AddShown(out, "scores", "button", &scene.scoresButton->node());
    if (scene.exitButton) AddShown(out, "exit", "button", &scene.exitButton->node());
    return out;
}

class TableLayout : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(TableLayout, TheDeclarationViewAndTheFirstTrickShowEverythingApart) {
    const ScreenSize size = GetParam();
    SizedTable t(size);
    ASSERT_TRUE(t.LoadArt());
    // These assets are global and SizedTable resets them when it is destroyed, so each screen size
    // has to load them again.
    GameAssets::StaticAssets = LoadShippedGameAssets(Io::AppPaths::Current().assets).staticAssets;
    bool declarationSeen = false, trickSeen = false;
    // Two things are wanted, a local combination to declare and a Hokum hand won by the local seat
    // with a declared type. They may come from different seeds: each flag stays set, and the loop
    // stops once both are seen or after seed 60.
    for (int seed = 1; seed <= 60 && !(declarationSeen && trickSeen); ++seed) {
        ZorvaGameScene& scene = t.host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
        scene.InitializeSinglePlayerGame(LayoutOptions(), seed);
        ZorvaGameCore& game = *scene.game();
        LocalAnswers local(game, true);
        // The local answer is held back only until the declaration view has been checked once;
        // later seeds need not stop there.
        local.holdDeclaration = !declarationSeen;
        ZorvaPlayer& me = game.Players()[0];
        // The local declaration: its view open with the prompt, then a combination chosen in the hand.
        const bool asked = t.RunUntil([&] { return game.state() >= ZorvaGameState::DeclaringProjects; }, 60) &&
                           t.RunUntil([&] { return game.state() != ZorvaGameState::DeclaringProjects || game.IsWaitingToDeclareProject(me); }, 30);
        if (!asked) continue;
        if (local.holdDeclaration && game.state() == ZorvaGameState::DeclaringProjects) {
            const auto cards = me.CardsActuallyInHand();
            // Worked out from the same hand, winning bid and trump suit as the game has, to learn
            // whether this seed offers a combination at all. With none, the checks are skipped and
            // the answer is simply given.
            const auto projects = ZorvaProject::FindAllValidProjects({cards.begin(), cards.end()}, game.bidTracker().currentWinningBid,
                                                                      game.currentTrumpSuit());
            ASSERT_TRUE(t.RunUntil([&] { return scene.table()->declareView() && scene.table()->declareView()->isVisible(); }, 5));
            t.screen.Seconds(1);
            ZorvaDeclareProjectView& view = *scene.table()->declareView();
            if (!projects.empty()) {
                // Nothing chosen yet: the prompt to pick the cards stands where the combinations will.
                ASSERT_TRUE(Shown(view.emptyPrompt.Get()));
                const auto* prompt = view.emptyPrompt->GetComponentInChildren<Engine::TextLabel>(true);
                ASSERT_NE(prompt, nullptr);
                EXPECT_FALSE(prompt->text().empty());
                if (!size.arabic) {  // Arabic labels hold the shaped text
                    EXPECT_EQ(prompt->text(), Velmo::Frontend::Language::Translate("Games/Zorva/Projects", "DeclareDescription"));
                }
                EXPECT_FALSE(Shown(view.projectCards.Get()));
                t.screen.SavePicture(Kit::PicturePath("table-declare-empty-" + SizeName(size)));
                UICardLayout& hand = *scene.table()->Seat(0)->cardLayout;
                // Chooses the cards the way a player does, by clicking each in the hand. The views
                // are matched by card value, as the combination knows nothing of them.
                for (const Card& c : projects.front().cards)
                    for (const auto& v : hand.uicards)
                        if (v && v->card == c) hand.OnClickCard(*v);
                t.screen.Seconds(0.5);
                ASSERT_TRUE(view.firstProjectRoot.Get() && view.firstProjectRoot->activeInHierarchy());
                // Counts each active image, so for a combination of three cards both a missing
                // picture and a fourth one left on fail the comparison below. The name check tells
                // a shipped mini card from any other sprite.
                int pictures = 0;
                for (const auto& image : view.firstProjectCardImages)
                    if (image && image->node().activeInHierarchy()) {
                        ASSERT_NE(image->sprite(), nullptr) << "a mini card without its picture";
                        int rank = -1, suit = -1;
                        EXPECT_TRUE(ZorvaMiniCardSpriteNaming::TryParse(image->sprite()->name, rank, suit))
                            << "not a shipped mini card: " << image->sprite()->name;
                        ++pictures;
                    }
                EXPECT_EQ(pictures, static_cast<int>(projects.front().cards.size()));
                EXPECT_FALSE(t.screen.log.Contains("Missing previous-round mini card sprite"));
                EXPECT_FALSE(Shown(view.emptyPrompt.Get())) << "the combination takes the prompt's place";
                t.screen.SavePicture(Kit::PicturePath("table-declare-chosen-" + SizeName(size)));
                declarationSeen = true;
            }
            // The hold is lifted and the answer given by hand, so the same game can play on and
            // perhaps also supply the first trick.
            local.holdDeclaration = false;
            local.DeclareBest(me);
        }
        if (trickSeen) continue;
        // The first trick of a hand the local seat won with Hokum, with a declared type on the table.
        const bool trick = t.RunUntil(
            [&] {
                // Also stops at the end of the game or once a trick is finished, so that a seed
                // which missed the moment does not use up the whole wait. The line after the wait
                // then drops it.
                const ZorvaTrick* current = game.currentTrick();
                return game.state() == ZorvaGameState::GameOver || !game.roundTricks().empty() ||
                       (current && current->cards.size() == 4);
            },
            120);
        if (!trick || !game.roundTricks().empty() || game.state() == ZorvaGameState::GameOver) continue;
        // The bidder is compared by address, which works because `me` refers to the player object
        // inside this game.
        if (game.bidTracker().currentWinningBid != ZorvaBidType::Hokum || game.bidTracker().currentWinningBidder != &me) continue;
        bool declared = false;
        // A declaration by any of the four seats will do, since the check is about room for the
        // declared types on the table.
        for (ZorvaPlayer* p : game.Players().AllPlayers()) declared = declared || p->HasProject();
        if (!declared) continue;
        t.screen.Seconds(1.5);  // the last card has landed
        // Set before the checks, so an overlap found here is reported and not hidden by trying
        // another seed.
        trickSeen = true;
        t.screen.SavePicture(Kit::PicturePath("table-first-trick-" + SizeName(size)));
        const auto parts = ShownParts(scene);
        int declarations = 0;
        for (const auto& part : parts) declarations += part.name == "declared" ? 1 : 0;
        EXPECT_GT(declarations, 0);
        EXPECT_TRUE(Shown(&scene.table()->parts().ikka->node())) << "a Hokum hand shows the Ikka button";
        const auto overlaps = Overlaps(parts);
        // One failure for each overlapping pair, with the seed needed to replay the hand.
        for (const auto& o : overlaps) ADD_FAILURE() << "seed " << seed << ": " << o;
    }
    EXPECT_TRUE(declarationSeen) << "no seed gave the local seat a combination to declare";
    EXPECT_TRUE(trickSeen) << "no seed gave a Hokum hand of the local seat with a declaration";
}

// Six runs, three sizes in two languages. The name function swaps the hyphen for an underscore,
// giving 1280x720_en, because test names may not hold hyphens.
INSTANTIATE_TEST_SUITE_P(Sizes, TableLayout, ::testing::ValuesIn(ReviewSizes()),
                         SizeParamName);

}  // namespace

namespace {

// A label's text at the size it is drawn fits inside its rectangle.
::testing::AssertionResult FitsItsRectangle(const Engine::TextLabel& label) {
    // Margins are taken off first and half a pixel of rounding is forgiven: a label 200 wide with
    // margins of 10 on both sides has 180 left, so text 180.5 wide passes and 181 fails. A
    // wrapping label is measured at that width and can then fail by height; one that does not wrap
    // is measured with width 0.
    const Engine::Rect r = label.rectTransform().rect();
    const float w = r.width - label.marginLeft - label.marginRight, h = r.height - label.marginTop - label.marginBottom;
    const Engine::Vec2 text =
        label.node().world().textMeasurer().Measure(label.text(), label.Style(label.ResolvedFontSize()), label.wordWrap ? w : 0);
    if (text.x <= w + 0.5f && text.y <= h + 0.5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << label.text() << "\" needs " << text.x << " x " << text.y << " in " << w << " x " << h;
}

class BidViewLabels : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(BidViewLabels, EveryLabelOfBothRoundsFitsItsButton) {
    const ScreenSize size = GetParam();
    SizedTable t(size);
    // The view is built alone on the canvas, with no game behind it, which is why the loop below
    // sets its round flags directly.
    ZorvaBidView& view = *t.world.Instantiate(BuildBidView, &t.canvas).GetComponent<ZorvaBidView>();
    view.Show();
    t.screen.Seconds(0.6);
    struct Round {
        bool first, confirming;
        const char* name;
    };
    for (const Round round : {Round{true, false, "first"}, Round{true, true, "first-confirm"}, Round{false, false, "second"},
                              Round{false, true, "second-confirm"}}) {
        SCOPED_TRACE(round.name);
        view._isFirstRound = round.first;
        view._isAwaitingHokumConfirmation = round.confirming;
        view.RefreshBidButtonLabels();
        // The new texts get two frames to reach the layout before their rectangles are measured.
        t.screen.Frames(2);
        for (const auto* button : {&view.passButton, &view.sanButton, &view.ashkalButton, &view.hokumButton}) {
            // The flag includes inactive children, so the label of a button hidden in this round
            // is found and measured as well.
            const auto* label = (*button)->node().GetComponentInChildren<Engine::TextLabel>(true);
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(FitsItsRectangle(*label));
        }
        if (!round.first && !round.confirming) t.screen.SavePicture(Kit::PicturePath("table-bid-second-round-" + SizeName(size)));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BidViewLabels, ::testing::ValuesIn(ReviewSizes()),
                         SizeParamName);

}  // namespace

namespace {

class CornerButtons : public ::testing::TestWithParam<ScreenSize> {};

// Screen x of a node's centre.
float CentreX(const Engine::Node& node) {
    // Corners 0 and 2 are opposite, so their midpoint is the centre even for a turned rectangle: x
    // of 1100 and 1180 gives 1140.
    const Quad q = ScreenQuad(node);
    return (q[0].x + q[2].x) / 2;
}

TEST_P(CornerButtons, SitInTheCornerOfTheReadingEndWithBackOutermost) {
    const ScreenSize size = GetParam();
    SizedTable t(size);
    ZorvaGameScene& scene = t.host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
    t.screen.Frames(2);
    // Both buttons are dereferenced next, so a missing one has to end the test here.
    ASSERT_TRUE(scene.exitButton && scene.scoresButton);
    const float exit = CentreX(scene.exitButton->node()), scores = CentreX(scene.scoresButton->node());
    const float middle = static_cast<float>(size.width) / 2;
    if (size.arabic) {
        EXPECT_LT(exit, middle);
        EXPECT_LT(scores, middle);
        // One pixel of slack lets the two centres line up, as they would with one button above the
        // other. The overlap check at the end rules out both sitting in the same place.
        EXPECT_LE(exit, scores + 1) << "Back is the outermost, at the left in Arabic";
    } else {
        EXPECT_GT(exit, middle);
        EXPECT_GT(scores, middle);
        EXPECT_GE(exit, scores - 1) << "Back is the outermost, at the right in English";
    }
    EXPECT_FALSE(Overlap(ScreenQuad(scene.exitButton->node()), ScreenQuad(scene.scoresButton->node())));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CornerButtons, ::testing::ValuesIn(ReviewSizes()),
                         SizeParamName);

}  // namespace
