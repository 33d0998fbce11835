// One of the two people of the two-window run: the game's own launcher and screens in a window
// titled as the game is, driven only by mouse and text events pushed through SDL into the desktop
// host, as a player's hand would give them.
//
//   zorva_window_player --role A|B --dir FOLDER --backend URL --match-port N
//
// A leads: finds B by name on the friends tab and sends the request, gathers B into a friendly lobby
// by invitation once they are friends, and starts it. B accepts the request once the badge shows it,
// then the invitation through its dialog. Both play the match on their tables to the game-over
// popup. Each tells the other (and the test that started them) how far it got through notes in
// FOLDER (see DuoFiles.h): "<role>.signed-in" (user id and name), "A.request-sent", "B.accepted",
// "<role>.holding" (the third trick of the first hand is the player's to play and it waits for its
// connection to be cut), "<role>.result" (what its table showed at the end), "<role>.failed" (why
// it stopped). The role that holds is named by --hold ROLE (default B).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "DuoFiles.h"
#include "WindowDriver.h"
#include "app/shell/AccountPopups.h"
#include "app/shell/DialogPopup.h"
#include "app/shell/SignInViews.h"
#include "app/state/AppState.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "menu/friends/FriendsView.h"
#include "menu/lobby/FriendlyVenueView.h"
#include "menu/lobby/InvitePlayerPopup.h"
#include "menu/main/MainMenuScene.h"
#include "menu/play/PlayView.h"
#include "menu/play/VenueView.h"
#include "online/client/GameClient.h"
#include "table/game/ZorvaGameScene.h"
#include "table/game/ZorvaTable.h"
#include "table/online/OnlineMatchPopups.h"
#include "table/online/ZorvaOnlineTable.h"
#include "table/popups/ZorvaGameOverPopup.h"
#include "table/widgets/ZorvaIkkaHud.h"
#include "table/turns/ZorvaTurnViews.h"
#include "ui/views/ViewSystem.h"

// Under the leak checker of a sanitized build: the system's D-Bus and OpenGL driver libraries that
// SDL loads keep a few allocations until exit (as for the game program).
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its name and takes one "leak:" pattern per line,
    // matched against the function, source or module names in an allocation's stack. In a build
    // without the sanitizer nothing calls it.
    return "leak:libdbus-1.so\nleak:_dri.so\nleak:libLLVM\nleak:libGLX_mesa.so\n";
}

namespace {

using namespace Velmo::Frontend;
using namespace Game::Zorva;
using API::Contracts::FriendStatus;
using Game::Common::Card;
using Game::Common::CardSuit;
using NavTab = IMainMenuScene::NavigationTab;
namespace fs = std::filesystem;
using Duo::WindowDriver;

// What the command line gives. A `hold` that differs from `role` only means that this player never
// holds; an empty `dir` or `backend`, or a port of 0, is turned away by main before a window
// opens.
struct Options {
    std::string role, hold = "B", backend;
    fs::path dir;
    int matchPort = 0;
};

// One player from sign-in to the end of the match. Each step waits on what the screens or notes
// show and throws when it doesn't come, so a run stops at its first failed step; main catches that
// and calls Fail while the window still exists.
class Person {
public:
    // `w_` is built from `o_`, not from the moved-from argument, which works because `o_` is
    // declared before `w_`. The role goes into the home folder and the device id, so the two
    // processes share neither saved data nor device identity.
    explicit Person(Options o) : o_(std::move(o)), w_(WindowDriver::Setup{o_.dir / o_.role, o_.backend, o_.matchPort, "device-duo-" + o_.role}) {}

    // Both roles sign in first, then each waits for the other's note to learn its user id. The
    // test starts B only after A's note, so A spends B's whole start-up in the first Await.
    void Run() {
        SignIn();
        if (o_.role == "A") {
            const auto other = Await("B.signed-in");
            const int otherId = std::stoi(Duo::Field(other, "id").value_or("0"));
            SendFriendRequest(Duo::Field(other, "name").value_or(""), otherId);
            Duo::WriteNote(o_.dir, "A.request-sent", "");
            // A goes by its own friends list here, not by B's note, because the list must have
            // changed on A's side before B is looked for in the invite popup.
            Require(w_.Until([&] { return FriendStatusOf(otherId) == FriendStatus::Accepted; }),
                    "B's acceptance never reached A's friends list");
            GatherLobbyAndStart(otherId);
        } else {
            const auto other = Await("A.signed-in");
            const int otherId = std::stoi(Duo::Field(other, "id").value_or("0"));
            AcceptFriendRequest(otherId);
            Duo::WriteNote(o_.dir, "B.accepted", "");
            AcceptInvitation();
        }
        PlayMatch();
    }

    // The picture comes first because the test kills both players soon after it reads the "failed"
    // note. Each step has its own try block, so a picture that can't be taken doesn't keep the
    // note from being written.
    void Fail(const std::string& why) {
        std::fprintf(stderr, "[player %s] failed: %s\n", o_.role.c_str(), why.c_str());
        try {
            w_.Snapshot("duo-" + o_.role + "-failed");
        } catch (...) {
        }
        try {
            Duo::WriteNote(o_.dir, o_.role + ".failed", why + "\n");
        } catch (...) {
        }
    }

private:
    // Turns a failed wait into the exception that leaves Run; `why` ends up in the "failed" note
    // and in the test's message, so it should name the step.
    static void Require(bool ok, const std::string& why) {
        if (!ok) throw std::runtime_error(why);
    }
    // Flushed on each call because the test sends stdout to a log file, where it is buffered, and
    // a player killed with SIGKILL would lose whatever had not been written.
    void Say(const std::string& what) {
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        std::printf("[player %s] %.1f s: %s\n", o_.role.c_str(), t, what.c_str());
        std::fflush(stdout);
    }
    // Declared ahead of `w_`, so it is set before the window opens and the logged times include
    // the game's start-up.
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();

    // Looks for the note once per frame instead of sleeping, so this player's window, connection
    // and screens keep running while the other one works.
    std::string Await(const std::string& note) {
        std::optional<std::string> text;
        Require(w_.Until([&] { return (text = Duo::ReadNote(o_.dir, note)).has_value(); }), "no note \"" + note + "\"");
        return *text;
    }

    MainMenuScene& Menu() {
        auto* menu = w_.CurrentAs<MainMenuScene>();
        Require(menu != nullptr, "not on the main menu");
        return *menu;
    }
    // The enum's value is the index into the bar's buttons, so the two orders must match. The bar
    // is looked up again on each frame, and a missing one just prolongs the wait.
    void OpenTab(NavTab tab) {
        MainMenuScene& menu = Menu();
        Require(w_.ClickWhenShown([&]() -> Engine::Node* {
            auto* bar = menu.navigationBar.Get();
            return bar ? &bar->tabButtons.at(static_cast<std::size_t>(tab)).button->node() : nullptr;
        }), "the navigation bar's tab");
    }
    // Opens the tab, then one of its sub-tabs by index. The returned view belongs to the game's
    // world, so a caller may use it only while the friends tab stays open.
    FriendsView& Friends(int subTab) {
        OpenTab(NavTab::Friends);
        FriendsView* view = nullptr;
        Require(w_.Until([&] { return (view = w_.world().FindFirst<FriendsView>()) != nullptr; }), "the friends tab");
        Require(w_.ClickWhenShown([&]() -> Engine::Node* {
            return view->tabsPanel ? &view->tabsPanel->tabs.at(static_cast<std::size_t>(subTab)).button->node() : nullptr;
        }), "the friends tab's sub-tab");
        return *view;
    }
    // Gives nullopt when there is no API, when the list has not been loaded and when the user
    // isn't in it. Callers compare the result with a status inside a wait, so all three simply
    // read as "not yet".
    static std::optional<FriendStatus> FriendStatusOf(int userId) {
        auto* api = GameServices::API();
        // The conditional yields a temporary optional, since its branches differ in type; the
        // const reference keeps it alive to the end of the function.
        const auto& list = api ? api->UserFriends().UserFriends().value() : std::nullopt;
        if (list)
            for (const auto& f : *list)
                if (f.profile.userId == userId) return f.status;
        return std::nullopt;
    }
    // A cell counts only while it is active in the hierarchy, so one that is hidden but still in
    // the view's list is never handed out for a click.
    FriendCell* CellOf(FriendsView& view, int userId) {
        for (auto& cell : view.friendCells)
            if (cell && cell->friendRecord().profile.userId == userId && cell->node().activeInHierarchy()) return cell.Get();
        return nullptr;
    }
    // A dialog counts as open by its confirm button being active. With several open, the first one
    // the world lists is taken, so the steps here rely on one dialog at a time.
    DialogPopup* OpenDialog() {
        for (auto* d : w_.world().FindAll<DialogPopup>())
            if (d->confirmButton && d->confirmButton->node().activeInHierarchy()) return d;
        return nullptr;
    }
    // The dialog is looked up on every frame, so this may be called before it has appeared, right
    // after the click that brings it up.
    void Confirm(const char* what) {
        Require(w_.ClickWhenShown([&]() -> Engine::Node* {
            DialogPopup* d = OpenDialog();
            return d ? &d->confirmButton->node() : nullptr;
        }), std::string("the confirm button of ") + what);
    }

    // A field of a form: a click gives it the keyboard, then the text is typed.
    void Fill(const Engine::Ref<Engine::InputField>& field, const std::string& text, const char* what) {
        Require(w_.ClickWhenShown([&]() -> Engine::Node* { return field ? &field->node() : nullptr; }), std::string("the field ") + what);
        // Type takes fewer than 32 bytes in one event. The e-mail is the longest text: a
        // five-letter name, the id and 12 more characters, so even a ten-digit id gives 27. Longer
        // names or a longer domain would use up that margin.
        w_.Type(text);
        Require(w_.Until([&] { return field->text() == text; }), std::string("the field ") + what + " reads \"" + field->text() + "\"");
    }

    // As a guest, then the friends tab, which asks a guest to make the account a full one first: the
    // upgrade form filled in and sent; the tab then opens.
    void SignIn() {
        w_.SignInAsGuest();
        // Read before the upgrade and written to the note after it, so the run counts on the
        // account keeping its id. The test uses this id to find the connection to cut and the
        // settlement to check.
        const auto id = GameServices::API()->apiConfigProvider().userId();
        Require(id.has_value(), "no user after the guest sign-in");
        Require(UserState::IsGuestAccount(), "the guest's profile");
        // The id at the end makes the name differ from one account to the next, so the other
        // player can search for it.
        const std::string name = (o_.role == "A" ? "Lamis" : "Jawad") + std::to_string(*id);
        OpenTab(NavTab::Friends);
        UpgradeGuestAccountPopup* upgrade = nullptr;
        Require(w_.Until([&] { return (upgrade = w_.world().FindFirst<UpgradeGuestAccountPopup>()) != nullptr; }),
                "the upgrade popup of the guest's friends tab");
        SignUpPanel& form = *upgrade->signUpPanel;
        Fill(form.emailInput, name + "@example.com", "e-mail");
        Fill(form.usernameInput, name, "user name");
        Fill(form.passwordInput, "pw-" + name, "password");
        Fill(form.passwordConfirmInput, "pw-" + name, "password again");
        // A button that is shown but not yet interactable is reported as absent, so the click
        // waits until the form accepts what was typed.
        Require(w_.ClickWhenShown([&]() -> Engine::Node* {
            return form.confirmButton && form.confirmButton->interactable() ? &form.confirmButton->node() : nullptr;
        }), "the upgrade's sign-up button");
        // Both conditions matter: the profile must have changed, and the popup must be gone before
        // the next step clicks the tabs. The popup is searched for afresh because `upgrade` may no
        // longer point to anything once it closes.
        Require(w_.Until([&] { return !UserState::IsGuestAccount() && !w_.world().FindFirst<UpgradeGuestAccountPopup>(); }),
                "the account upgraded");
        // Written only now because the note is a signal as well as data: the other player searches
        // for this name at once, and A's note makes the test start B.
        Duo::WriteNote(o_.dir, o_.role + ".signed-in", "id=" + std::to_string(*id) + "\nname=" + name + "\n");
        Say("signed in as " + name);
    }

    // The search sub-tab: the other's name typed, the search run, the add button and its confirmation.
    void SendFriendRequest(const std::string& name, int userId) {
        FriendsView& view = Friends(FriendsView::SearchTab);
        Fill(view.searchFriendsInput, name, "of the search");
        Require(w_.ClickWhenShown([&]() -> Engine::Node* {
            return view.searchFriendsButton && view.searchFriendsButton->interactable() ? &view.searchFriendsButton->node() : nullptr;
        }), "the search button");
        // The result is picked by user id, not by the typed name, so a search that returns several
        // players still adds the right one.
        Require(w_.ClickWhenShown([&]() -> Engine::Node* {
            FriendCell* cell = CellOf(view, userId);
            return cell && cell->addFriendButton ? &cell->addFriendButton->node() : nullptr;
        }), "the found player's add button");
        w_.Snapshot("duo-A-search");
        Confirm("the friend request");
        Require(w_.Until([&] { return FriendStatusOf(userId) == FriendStatus::Pending; }), "the sent request in A's friends list");
        Say("friend request sent");
    }

    // The badge first, then the requests sub-tab's accept button.
    void AcceptFriendRequest(int userId) {
        // B waits for the request as a person would see it, not for A's note. The text must be
        // exactly "1": a fresh account has one request, A's, and any other count fails the step.
        Require(w_.Until([&] {
            auto* menu = w_.CurrentAs<MainMenuScene>();
            return menu && menu->pendingFriendRequestBadge && menu->pendingFriendRequestBadge->node().activeInHierarchy() &&
                   menu->pendingFriendRequestBadge->label && menu->pendingFriendRequestBadge->label->text() == "1";
        }), "the friends badge showing one request");
        FriendsView& view = Friends(FriendsView::RequestsTab);
        Require(w_.ClickWhenShown([&]() -> Engine::Node* {
            FriendCell* cell = CellOf(view, userId);
            return cell && cell->acceptFriendButton ? &cell->acceptFriendButton->node() : nullptr;
        }), "the request's accept button");
        Require(w_.Until([&] { return FriendStatusOf(userId) == FriendStatus::Accepted; }), "the accepted friend in B's list");
        Say("friend request accepted");
    }

    // The play tab's friendly venues, the lobby, the partner's seat by invitation, then Start.
    void GatherLobbyAndStart(int otherId) {
        OpenTab(NavTab::Play);
        // The cast gives null while another tab's view is current, so the wait also covers the
        // change to the play tab.
        Require(w_.ClickWhenShown([&]() -> Engine::Node* {
            auto* play = dynamic_cast<PlayView*>(Menu().CurrentNavigationView());
            return play && play->friendlyVenuesButton ? &play->friendlyVenuesButton->node() : nullptr;
        }), "the friendly venues card");
        // The venue is chosen by its rank style, not by its place in the list, so reordering the
        // venues doesn't break the step.
        Require(w_.ClickWhenShown([&]() -> Engine::Node* {
            auto* list = w_.world().FindFirst<VenueList>();
            if (!list) return nullptr;
            for (VenueCell* cell : list->Cells())
                if (cell->venue.rankStyle == API::Contracts::VenueRankStyle::Friendly && cell->button) return &cell->button->node();
            return nullptr;
        }), "the friendly venue's cell");
        // This pointer is used until the start button is clicked, so the lobby view has to stay
        // open through the whole invitation.
        FriendlyVenueView* lobby = nullptr;
        Require(w_.Until([&] { return (lobby = w_.world().FindFirst<FriendlyVenueView>()) != nullptr; }), "the lobby");
        Require(w_.ClickWhenShown([&]() -> Engine::Node* { return lobby->teammateSlot ? &lobby->teammateSlot->inviteButton->node() : nullptr; }),
                "the partner seat's invite button");
        Require(w_.ClickWhenShown([&]() -> Engine::Node* {
            auto* popup = w_.world().FindFirst<InvitePlayerPopup>();
            if (!popup) return nullptr;
            for (auto* row : popup->Rows())
                if (row->friendRecord().profile.userId == otherId && row->inviteButton && row->inviteButton->node().activeInHierarchy())
                    return &row->inviteButton->node();
            return nullptr;
        }), "B's row in the invite popup");
        Require(w_.Until([&] { return lobby->teammateSlot->IsPending(); }), "the partner seat pending");
        // The short stillness, 0.3 s of game time, is for the picture that follows, so that it
        // doesn't catch the seat in mid-animation.
        Require(w_.Settled(lobby->teammateSlot->node(), 0.3), "the partner seat settled");
        w_.Snapshot("duo-A-lobby-pending");
        Say("invitation sent");
        // Pending and empty are both ruled out, so only a seat that is really taken ends the wait.
        // If the invitation came to nothing, this would run into the patience limit.
        Require(w_.Until([&] { return !lobby->teammateSlot->IsEmpty() && !lobby->teammateSlot->IsPending(); }),
                "B never joined the partner seat");
        Require(w_.ClickWhenShown([&]() -> Engine::Node* {
            return lobby->startGameButton && lobby->startGameButton->interactable() ? &lobby->startGameButton->node() : nullptr;
        }), "the lobby's start button");
        Say("lobby started");
    }

    void AcceptInvitation() {
        // The second OpenDialog call is reached only when the first found one, and no frame runs
        // between them, so it can't be null. Waiting for a usable button here makes the picture
        // show the finished dialog.
        Require(w_.Until([&] { return OpenDialog() != nullptr && TestSupport::Usable(w_.world(), OpenDialog()->confirmButton->node()); }),
                "the invitation dialog");
        w_.Snapshot("duo-B-invitation");
        Confirm("the invitation");
        // The two sides see the lobby differently: the leader has it as a view, the invitee as a
        // popup of another type.
        Require(w_.Until([&] { return w_.world().FindFirst<FriendlyVenuePopup>() != nullptr; }), "the invitee's lobby");
        Say("invitation accepted");
    }

    // ---- the table

    ZorvaGameScene* Table() { return w_.CurrentAs<ZorvaGameScene>(); }

    // One decision of the local seat through its turn view or the Ikka button.
    bool AnswerTurnView(ZorvaGameScene& scene) {
        // Returns true only after a click, which has drawn two frames, so the caller must read the
        // game's state again. False means that nothing was clicked and no frame was drawn.
        ZorvaTable* table = scene.table();
        IZorvaHandler* game = scene.handler();
        if (!table || !game) return false;
        // Clicks at once, without waiting for the button to settle. A button that isn't ready
        // gives false, and PlayMatch tries again after the next frame.
        const auto tap = [&](const Engine::Ref<Engine::Button>& b) {
            if (!b || !b->node().activeInHierarchy() || !b->interactable()) return false;
            w_.Click(b->node());
            return true;
        };
        if (auto* v = table->bidView(); v && v->isVisible()) {
            // The first legal bid in this order is taken, so the player passes whenever it may. If
            // Pass is not legal but Hokum is, Hokum is clicked; a legal bid whose button isn't
            // ready is waited for, not replaced by the next one.
            for (auto [bid, button] : {std::pair{ZorvaBidType::Pass, &v->passButton}, std::pair{ZorvaBidType::Hokum, &v->hokumButton},
                                       std::pair{ZorvaBidType::San, &v->sanButton}, std::pair{ZorvaBidType::Ashkal, &v->ashkalButton}})
                if (game->IsBidLegal(bid)) return tap(*button);
            return false;
        }
        if (auto* v = table->suitView(); v && v->isVisible()) {
            // The same number serves as suit and as button index. If suit 0 is not legal and suit
            // 1 is, `suitButtons[1]` is clicked.
            for (int s = 0; s < 4; ++s)
                if (game->IsSuitLegal(static_cast<CardSuit>(s))) return tap(v->suitButtons[static_cast<std::size_t>(s)]);
            return false;
        }
        // Doubling and declaring are always skipped, which keeps both players' choices simple and
        // the same in every run.
        if (auto* v = table->doublingView(); v && v->isVisible()) return tap(v->skipButton);
        if (auto* v = table->declareView(); v && v->isVisible()) return tap(v->skipButton);
        ZorvaIkkaHud* ikka = table->parts().ikka.Get();
        if (ikka && ikka->state == ZorvaIkkaHud::HudState::Offered) return tap(ikka->ikkaButton);
        return false;
    }

    // The local seat's hand; none once the match has let go of its seat (at its end).
    static UICardLayout* LocalHand(ZorvaGameScene& scene) {
        ZorvaOnlineTable* online = scene.online();
        ZorvaTable* table = scene.table();
        // Without an online table the seat becomes -1, the same value that stands for "no seat"
        // below, so both cases end in a null hand.
        const int seat = online ? online->match().localPlayerIndex() : -1;
        ZorvaUIPlayer* player = table && seat >= 0 ? table->Seat(seat) : nullptr;
        return player ? player->cardLayout.Get() : nullptr;
    }

    // The cards the server waits for from the local seat, when its hand takes a card.
    std::optional<Card> PlayableCard(ZorvaGameScene& scene) {
        ZorvaOnlineTable* online = scene.online();
        UICardLayout* hand = LocalHand(scene);
        // The hand must accept input as well as the server be waiting; otherwise a click would
        // reach a hand that ignores it.
        if (!online || !hand || !hand->isPlayingEnabled) return std::nullopt;
        std::optional<Game::Common::CardBundle> playable;
        if (!online->match().TryGetLocalPendingPlayableCards(playable) || !playable || playable->empty()) return std::nullopt;
        // The first playable card that the hand also shows is taken. A card the server allows but
        // the hand has no view for is passed over.
        for (const Card& c : *playable)
            if (hand->GetCard(c)) return c;
        return std::nullopt;
    }

    // A click selects the card, a click on the pile plays it.
    bool PlayACard(ZorvaGameScene& scene, const Card& card) {
        ZorvaTable* table = scene.table();
        UICardLayout* hand = LocalHand(scene);
        UICard* view = hand ? hand->GetCard(card) : nullptr;
        if (!view || !w_.Settled(view->node())) return false;
        // The first click is left out when this card is already selected, as it may be if an
        // earlier try selected it but then gave up. SelectedCard is read only once something is
        // known to be selected.
        if (!hand->HasCardSelected() || &hand->SelectedCard() != view) {
            if (!w_.ClickCard(view->node()) || !w_.Settled(view->node())) return false;
        }
        Engine::Node& area = *table->parts().pile->playArea.Get();
        const Engine::Rect r = area.rect().rect();
        // Aims near the pile's top left corner, a tenth in and nine tenths up. For an area 200 by
        // 100 starting at (-100, -50) that is the local point (-80, 40), away from the middle.
        w_.ClickScreen(area.rect().TransformPoint({Engine::Vec2{r.x + r.width * 0.1f, r.y + r.height * 0.9f}, 0}).xy());
        // True says the clicks were sent, not that the card was accepted. If the server still
        // waits for a card, the next pass of PlayMatch picks one again.
        return true;
    }

    // Each pass of the loop looks at the table afresh and does at most one thing. A branch that
    // continues must have drawn a frame, or the game would stand still; the start of the hold
    // draws none itself, but the next pass does.
    void PlayMatch() {
        Require(w_.Until([&] { return Table() && Table()->online(); }), "the table of the friendly match");
        Say("at the table, seat " + std::to_string(Table()->online()->match().localPlayerIndex()) + ", frame " + std::to_string(w_.frames()));
        w_.PlayPace(true);
        const bool holder = o_.role == o_.hold;
        // Set while this player holds for the cut. Like `lastTable`, it is only compared and never
        // dereferenced, since the scene it names goes away when the table is rebuilt.
        ZorvaGameScene* heldTable = nullptr;
        std::chrono::steady_clock::time_point heldSince;
        int tables = 0;
        ZorvaGameScene* lastTable = nullptr;
        // Read while the match holds the seat (it lets go of it at the end).
        int seat = -1, matchId = -1;
        // Measured in real time, so the faster game clock doesn't shorten it. It is half of the
        // test's own limit, so a stuck match is normally reported from here, with a picture.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(3 * TestSupport::kPatience);
        for (;;) {
            Require(std::chrono::steady_clock::now() < end, "the match did not end in time");
            ZorvaGameScene* scene = Table();
            // A scene counts once, when its online part first exists. An uninterrupted match
            // therefore ends with 1 and one rebuilt table gives 2, the numbers the test expects of
            // A and B.
            if (scene && scene != lastTable && scene->online()) {
                lastTable = scene;
                ++tables;
                if (tables > 1) {
                    Say("rebuilt table");
                    // The result is ignored on purpose of the flow here: a table that never
                    // settles gives a less tidy picture but doesn't fail the run.
                    w_.Settled(scene->node(), 0.3);
                    w_.Snapshot("duo-" + o_.role + "-rebuilt-table");
                }
            }
            // Covers loading and the gap between the cut and the rebuilt table. The frame is what
            // lets the new table arrive, and the code below may then use all three without
            // checking.
            if (!scene || !scene->online() || !scene->handler()) {
                w_.Frame();
                continue;
            }
            if (scene->gameOverPopupShown()) break;
            // A negative value never overwrites a good one: if seat 2 was read earlier and the
            // match gives -1 at its end, the result still says 2. The match id is kept in the same
            // way.
            if (const int s = scene->online()->match().localPlayerIndex(); s >= 0) seat = s;
            if (const int m = scene->online()->matchId(); m >= 0) matchId = m;
            // The pre-start view: the vote to start now.
            if (auto* pre = scene->online()->preStartView(); pre && pre->startNowButton && pre->startNowButton->interactable() &&
                                                            pre->startNowButton->node().activeInHierarchy()) {
                w_.Click(pre->startNowButton->node());
                continue;
            }
            if (heldTable) {
                // Waiting for the cut: nothing is played on the table whose connection goes.
                if (scene == heldTable) {
                    // This limit runs only while the old table is still shown. Once it is gone,
                    // the branch above draws the frames and only the limit on the whole match
                    // applies.
                    Require(std::chrono::steady_clock::now() < heldSince + std::chrono::duration<double>(TestSupport::kPatience),
                            "no rebuilt table after holding for the cut");
                    w_.Frame();
                    continue;
                }
                heldTable = nullptr;
            }
            IZorvaHandler& game = *scene->handler();
            const std::optional<Card> card = PlayableCard(*scene);
            // No finished hand and at least two tricks listed place this in the first hand's third
            // trick or later, and `card` means it is this seat's turn. The table count and the
            // note keep it from holding twice; the note's file is read last, only when all else
            // fits.
            if (holder && tables == 1 && card && game.roundSummaries().empty() && game.roundTricks().size() >= 2 &&
                !Duo::ReadNote(o_.dir, o_.role + ".holding")) {
                heldTable = scene;
                heldSince = std::chrono::steady_clock::now();
                // This note makes the test cut the connection. With two tricks listed it says
                // "trick=3".
                Duo::WriteNote(o_.dir, o_.role + ".holding", "hand=1\ntrick=" + std::to_string(game.roundTricks().size() + 1) + "\n");
                Say("holding in the first hand for the cut");
                continue;
            }
            // Turn views go before cards. When this returns false no frame has been drawn, so the
            // `card` found above still fits the table.
            if (AnswerTurnView(*scene)) continue;
            if (card && PlayACard(*scene, *card)) continue;
            w_.Frame();
        }
        w_.PlayPace(false);
        // No frame has been drawn since the loop ended, so this is the same scene whose popup flag
        // and handler were just checked.
        ZorvaGameScene& scene = *Table();
        IZorvaHandler& game = *scene.handler();
        const auto scores = game.teamTotalScores();
        // Totals of 52 and 31 give 0. Team 0 needs strictly more points; equal totals would give
        // 1.
        const int winner = scores[0] > scores[1] ? 0 : 1;
        // Put together before more frames are drawn, from the seat and match id remembered in the
        // loop. The test reads these keys by name, so a renamed key has to change there too.
        std::string result = "match=" + std::to_string(matchId) + "\nseat=" + std::to_string(seat) +
                             "\nteam0=" + std::to_string(scores[0]) + "\nteam1=" + std::to_string(scores[1]) +
                             "\nwinner=" + std::to_string(winner) + "\nhands=" + std::to_string(game.roundSummaries().size()) +
                             "\ntables=" + std::to_string(tables) + "\n";
        // The flag that ended the loop doesn't say that the popup can be used yet, so this waits
        // for its exit button. The result note follows only then: a popup that never becomes
        // usable is a failed run, not a result.
        Require(w_.Until([&] {
            auto* popup = w_.world().FindFirst<ZorvaGameOverPopup>();
            return popup && popup->exitButton && TestSupport::Usable(w_.world(), popup->exitButton->node());
        }), "the game-over popup is not shown");
        w_.Snapshot("duo-" + o_.role + "-game-over");
        Duo::WriteNote(o_.dir, o_.role + ".result", result);
        Say("game over: " + std::to_string(scores[0]) + " : " + std::to_string(scores[1]) + " after " +
            std::to_string(game.roundSummaries().size()) + " hands, " + std::to_string(w_.frames()) + " frames");
    }

    // Must stay ahead of `w_`: the constructor builds the window from these values.
    Options o_;
    WindowDriver w_;
};

}  // namespace

// Returns 0 after a finished match, 1 after a failure and 2 for bad arguments. The test takes any
// status but 0 as a failed player.
int main(int argc, char** argv) {
    Options o;
    // Arguments are read in pairs. The test passes five, so `i` runs 1, 3, 5, 7, 9; an unknown key
    // is skipped with its value, and a last key without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--role") o.role = value;
        else if (key == "--hold") o.hold = value;
        else if (key == "--dir") o.dir = value;
        else if (key == "--backend") o.backend = value;
        else if (key == "--match-port") o.matchPort = std::atoi(value.c_str());
    }
    if ((o.role != "A" && o.role != "B") || o.dir.empty() || o.backend.empty() || o.matchPort <= 0) {
        std::fprintf(stderr, "usage: %s --role A|B --dir FOLDER --backend URL --match-port N [--hold A|B]\n", argv[0]);
        return 2;
    }
    int status = 0;
    {
        // Declared outside the try block so that the handler can still reach the window for its
        // picture, and inside this scope so that the game is taken down before main returns.
        std::unique_ptr<Person> player;
        try {
            player = std::make_unique<Person>(o);
            player->Run();
        } catch (const std::exception& e) {
            // A null `player` means the constructor threw, so there is no window to picture and
            // the note is written directly.
            if (player) player->Fail(e.what());
            else {
                std::fprintf(stderr, "[player %s] cannot start: %s\n", o.role.c_str(), e.what());
                Duo::WriteNote(o.dir, o.role + ".failed", std::string("cannot start: ") + e.what() + "\n");
            }
            status = 1;
        }
    }
    return status;
}
