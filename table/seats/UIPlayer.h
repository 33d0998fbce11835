#pragma once
// A place at the table: the seat widget (avatar, name, level or computer icon, team panel, turn timer,
// the seat's hand, profile button and voice lines with lip sync) and the handler that keeps the four
// widgets in screen order, the local player at index 0, then the following seats in seat order.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/NSJson.h"
#include "core/Task.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "rules/common/Player.h"
#include "table/hand/UICardLayout.h"
#include "table/pile/IPileTouchHandler.h"
#include "table/pile/UIPile.h"
#include "ui/audio/DynamicVoiceBundle.h"
#include "ui/widgets/Avatars.h"
#include "ui/widgets/Timers.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

class UIPlayerNamePanel : public Element {
public:
    Engine::Ref<Engine::TextLabel> nameLabel;
    Engine::Ref<Engine::Image> botIconImage, rankBadgeImage;
    std::vector<Engine::Color> teamColors{{0.15686275f, 1, 0.99215686f, 1}, {1, 0.42352942f, 0.4f, 1}};

    void Initialize(const Game::Common::Player& player);
    // How the table names a seat's player everywhere (name plate, score sheet, summaries).
    static std::string DisplayName(const Game::Common::Player& player);
    void SetIconToBot(int teamIndex);
    void SetIconToRank(int rank);
    void ApplyTeamNameColor(int teamIndex);

    // The rank badge of a player: the local user's active season rank (1 without one), another
    // player's rank in the active or previous season by rank score (0 without a profile).
    static int RankOf(const Game::Common::Player& player);
};

class UIPlayer : public Element, public IPileSeat {
public:
    Engine::Ref<UICardLayout> cardLayout;
    Engine::Ref<Engine::Image> playerPanelImage;
    Engine::Ref<UIPlayerNamePanel> namePanel;
    Engine::NodeHandle avatarSlot;
    Engine::Ref<RotatingAvatar> rotatingAvatar;
    Engine::Ref<AnimatedAvatar> avatar;
    Engine::Ref<LabelContainer> level;
    Engine::Ref<PlayerTimer> playerTimer;
    std::vector<std::shared_ptr<Engine::Sprite>> teamAvatarPanelSprites;
    Engine::Ref<Engine::Button> openProfileButton;
    Engine::Ref<Engine::Image> readyStatusIndicator;
    Core::Event<const Game::Common::Player&> OnPlayerReported;
    Game::Common::Player* player = nullptr;

    // Opens the profile popup of a seat's player (the meta-game screens install it); the report
    // action it is given raises OnPlayerReported.
    using ProfileOpener = std::function<void(const Game::Common::Player&, std::function<void()> onReported)>;
    static ProfileOpener& OpenProfile();

    void Initialize(Game::Common::Player& gamePlayer) { player = &gamePlayer; }
    void StartRotatingAvatar();
    void StopRotatingAvatar(AvatarRefPtr newAvatarRef);
    void UpdatePlayerUI();
    void UpdateTeamColor();
    void EnablePlayerTurn();
    void EnablePlayerTurn(float turnDuration, bool playTickSound);
    void DisablePlayerTurn();
    bool IsTurnShown() const;

    // Plays the cue's clip on the avatar with lip sync at the voices volume; finishes after the clip.
    template <Core::NamedEnum E>
    Core::Task<void> PlayVoiceCueAsync(E voiceCue, std::shared_ptr<DynamicVoiceBundle> voiceBundle) {
        return PlayVoiceCueNamed(Core::EnumNameOrNumber(voiceCue), std::move(voiceBundle));
    }
    template <Core::NamedEnum E>
    void PlayVoiceCue(E voiceCue, std::shared_ptr<DynamicVoiceBundle> voiceBundle) {
        Core::FireAndForget(PlayVoiceCueAsync(voiceCue, std::move(voiceBundle)), "voice cue");
    }
    Core::Task<void> PlayVoiceCueNamed(std::string cue, std::shared_ptr<DynamicVoiceBundle> voiceBundle);

    // The seat as the trick pile sees it.
    int PileSeatIndex() const override { return player ? player->seatingIndex : 0; }
    bool IsLocalSeat() const override { return cardLayout && cardLayout->IsLocalPlayer(); }
    UICardLayout* SeatCardLayout() const override { return cardLayout.Get(); }
    Engine::Node* SeatPanelImage() const override { return playerPanelImage ? &playerPanelImage->node() : nullptr; }
    Engine::Node& SeatNode() const override { return node(); }

    // The avatar sprites of an avatar item of the catalogue (the first avatar for an unknown id).
    static AvatarRefPtr AvatarOf(int avatarId);

protected:
    void OnTeardown() override;

private:
    void OnProfilePressed();
    bool rotating_ = false;
};

class IUIPlayerHandler {
public:
    virtual ~IUIPlayerHandler() = default;
    virtual int Count() const = 0;
    virtual UIPlayer& Local() const = 0;
    virtual UIPlayer& Item(int seatIndex) const = 0;
};

template <class T>
class UIPlayerHandler : public Element, public IUIPlayerHandler {
public:
    std::vector<Engine::Ref<T>> players;
    int localPlayerIndex = -1;

    static int GetSeatUIIndex(int playerCount, int localPlayerIndex, int seatIndex) {
        return ((seatIndex + playerCount - localPlayerIndex) % playerCount + playerCount) % playerCount;
    }
    int SeatToUIIndex(int seatIndex) const { return GetSeatUIIndex(Count(), localPlayerIndex, seatIndex); }

    int Count() const override { return static_cast<int>(players.size()); }
    T& Local() const override { return *players.at(0); }
    T& Item(int seatIndex) const override { return *players.at(static_cast<std::size_t>(SeatToUIIndex(seatIndex))); }
    T& operator[](int seatIndex) const { return Item(seatIndex); }
    T& operator[](const Game::Common::Player& p) const { return Item(p.seatingIndex); }

    // Widget i takes the game's player i, by position, without rotation.
    template <class P>
    void Initialize(const std::vector<P*>& gamePlayers) {
        for (std::size_t i = 0; i < players.size() && i < gamePlayers.size(); ++i)
            if (players[i]) players[i]->Initialize(*gamePlayers[i]);
    }

    // Stores the local seat, draws the local widget above its siblings, makes its hand the local one
    // (dropping on `pileTouchHandler` plays), then gives each held player to the widget of its seat.
    void SetLocalPlayer(int playerIndex, IPileTouchHandler* pileTouchHandler) {
        if (localPlayerIndex != -1) throw std::logic_error("Local player is already set.");
        localPlayerIndex = playerIndex;
        T& local = Local();
        local.node().SetAsLastSibling();
        if (local.cardLayout && pileTouchHandler) local.cardLayout->InitializeLocalPlayer(*pileTouchHandler);
        std::vector<Game::Common::Player*> held;
        for (auto& w : players) held.push_back(w ? w->player : nullptr);
        for (auto* p : held)
            if (p) Item(p->seatingIndex).Initialize(*p);
    }

    void RegisterPlayerReported(std::function<void(const Game::Common::Player&)> onPlayerReported) {
        for (auto& w : players)
            if (w) reported_.Add(w->OnPlayerReported.Subscribe(onPlayerReported));
    }

    void UpdatePlayerUIs() {
        for (auto& w : players)
            if (w) w->UpdatePlayerUI();
    }

protected:
    void OnTeardown() override {
        reported_.Clear();
        Element::OnTeardown();
    }

private:
    Core::SubscriptionBag reported_;
};

}  // namespace Velmo::Frontend
