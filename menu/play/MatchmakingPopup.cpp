/*
 * Builds the matchmaking popup and reacts to the end of the search. The builder fills
 * matchmakingPlayers in slot order, and the other methods rely on index 0 being the player. The
 * search can end in two ways: cancelling stops the matchmaker and then hides the popup, while the
 * matchmaker's exit event just hides it. Nothing here starts a search. Subscriptions made in
 * OnCreate last until OnTeardown.
 */
#include "menu/play/MatchmakingPopup.h"

#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "media/Sprites.h"
#include "menu/main/MenuStyle.h"
#include "ui/text/Localizations.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

using L = Localizations;

// Turns a slot from searching to ready by swapping its plate and handing the avatar to the
// carousel. Either reference may be unset, and the other part is still updated.
void MatchmakingPopup::MatchmakingPlayer::SetReady(AvatarRefPtr avatar, const std::shared_ptr<Engine::Sprite>& sprite) {
    if (panelImage) panelImage->SetSprite(sprite);
    if (rotatingAvatar) rotatingAvatar->SetReady(std::move(avatar), nullptr);
}

void MatchmakingPopup::MatchmakingPlayer::Animate() {
    if (rotatingAvatar) rotatingAvatar->Animate();
}

void MatchmakingPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    if (cancelButton) clicks_ += cancelButton->onClick.Subscribe([this] { OnCancel(); });
    if (playAloneButton) clicks_ += playAloneButton->onClick.Subscribe([this] { OnPlayAlone(); });
    // Without a client or matchmaker there is no exit event to wait for, and the popup stays open
    // until it is cancelled.
    if (auto* client = GameServices::GameClient(); client && client->Matchmaker)
        scopeExit_ = client->Matchmaker->OnExitScopeEvent().Subscribe([this] { HideIfVisible(); });
}

void MatchmakingPopup::OnStart() {
    Popup::OnStart();
    // Avatar 0 stands in when no profile is loaded.
    int avatarId = 0;
    if (const auto& profile = UserState::Profile().value()) avatarId = profile->avatarId;
    for (std::size_t i = 0; i < matchmakingPlayers.size(); ++i) {
        auto& slot = matchmakingPlayers[i];
        // The player's slot gets a fixed avatar and is not animated; the others turn.
        if (i == 0) {
            if (slot.rotatingAvatar) slot.rotatingAvatar->SetActiveAvatar(MenuStyle::AvatarOf(avatarId));
        } else {
            slot.Animate();
        }
    }
}

void MatchmakingPopup::OnUpdate() {
    // A development aid: number keys 5, 6 and 7 mark the other slots ready.
    if (!GameServices::GetAppInfo().isDevelopmentBuild) return;
    const Engine::Key keys[] = {Engine::Key::Digit5, Engine::Key::Digit6, Engine::Key::Digit7};
    // The offset of 1 skips the player's slot: key 5 marks slot 1, key 6 slot 2 and key 7 slot 3.
    // The second condition keeps the index in range if there are fewer slots.
    for (std::size_t i = 0; i < 3 && i + 1 < matchmakingPlayers.size(); ++i)
        if (world().input().KeyPressedThisFrame(keys[i])) matchmakingPlayers[i + 1].SetReady(MenuStyle::AvatarOf(0), readyPanelSprite);
}

void MatchmakingPopup::OnCancel() {
    if (auto* client = GameServices::GameClient(); client && client->Matchmaker) client->Matchmaker->StopMatchmaking();
    // Hides directly instead of waiting for the exit event, so cancelling also works without a
    // client.
    Hide();
}

void MatchmakingPopup::OnTeardown() {
    // Dropped first, so a late exit event can't reach a popup that is being torn down.
    scopeExit_.Unsubscribe();
    clicks_.Clear();
    Popup::OnTeardown();
}

namespace {

Engine::Node& BuildMatchmakingPopup(Engine::World& world, Engine::Node* parent) {
    using namespace MenuStyle;
    Engine::Node& root = FullScreen(world, parent, MatchmakingPopup::kTemplate);
    auto& popup = root.AddComponent<MatchmakingPopup>();
    Engine::Node& panel = Place(root, "Panel", {0.5f, 0.5f}, {0, 0}, {1240, 700});
    Plate(panel, kPanel);
    Engine::Node& title = Place(panel, "Title", {0.5f, 1}, {0, -40}, {1100, 80});
    KeyText(title, L::Matchmaking::SearchingForMatch(), 48, kText, true);
    // The two plates share size and fill and differ in their border: 2 wide for a waiting slot, 4
    // wide in gold for a ready one. SetReady can therefore swap them without moving anything.
    const auto slotSprite = Media::MakeSprite(Media::Shapes::RoundedRect(240, 320, 24, kCell, 2, kBorder), "MatchmakingSlot");
    popup.readyPanelSprite = Media::MakeSprite(Media::Shapes::RoundedRect(240, 320, 24, kCell, 4, kGold), "MatchmakingSlotReady");
    Engine::Node& row = Place(panel, "Slots", {0.5f, 0.5f}, {0, 20}, {1120, 320});
    Mirrored(row);
    for (int i = 0; i < 4; ++i) {
        // A step of 293 leaves 53 between slots 240 wide. Three steps plus one width make 1119,
        // which just fits the row's 1120.
        Engine::Node& slot = Place(row, "Slot" + std::to_string(i), {0, 0.5f}, {static_cast<float>(i) * 293, 0}, {240, 320});
        Mirrored(slot);
        auto& plate = slot.AddComponent<Engine::Image>();
        plate.SetSprite(slotSprite);
        Engine::Node& mask = Place(slot, "Window", {0.5f, 0.5f}, {0, 10}, {200, 200});
        mask.AddComponent<Engine::RectMask>();
        auto& carousel = mask.AddComponent<RotatingAvatar>();
        carousel.avatar = Engine::Ref<StaticAvatar>(&Avatar(mask, "Avatar", {0.5f, 0.5f}, {0, 0}, 200));
        // Wider than the 200-unit window, so neighbouring avatars are clipped away by the mask
        // while one is centred.
        carousel.spacing = 220;
        Engine::Node& caption = Place(slot, "Caption", {0.5f, 0}, {0, 14}, {220, 40});
        KeyText(caption, i == 0 ? L::Matchmaking::Searching() : L::Matchmaking::WaitingForPlayers(), 22, kMuted);
        if (i == 0) caption.SetActive(false);
        popup.matchmakingPlayers.push_back({Engine::Ref<RotatingAvatar>(&carousel), Engine::Ref<Engine::Image>(&plate)});
    }
    Engine::Node& buttons = Place(panel, "Buttons", {0.5f, 0}, {0, 40}, {1100, 100});
    popup.cancelButton = Engine::Ref<TextButton>(&Pill(buttons, "Cancel", {0, 0.5f}, {160, 0}, {380, 96}, L::General::Cancel(), false));
    popup.playAloneButton = Engine::Ref<TextButton>(&Pill(buttons, "PlayAlone", {1, 0.5f}, {-160, 0}, {380, 96}, L::Matchmaking::StartNow(), true));
    Mirrored(popup.cancelButton->node());
    Mirrored(popup.playAloneButton->node());
    return root;
}

}  // namespace

void MatchmakingPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildMatchmakingPopup); }

}  // namespace Velmo::Frontend
