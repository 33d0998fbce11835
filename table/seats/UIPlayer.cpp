/*
 * Fills one seat's widgets from its Player and runs the seat's avatar swap, turn timer and voice
 * lines. UpdatePlayerUI is the hub: it refreshes the name panel, level, team panel and avatar, and
 * ends a spin begun by StartRotatingAvatar. It does nothing until the seat has been given a
 * player, which it points to without owning. Callbacks that may run later hold an Engine::Ref to
 * the seat and test it first, because the seat can be gone by then.
 */
#include "table/seats/UIPlayer.h"

#include "api/QzCoreAPI.h"
#include "app/state/GameAssets.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/UserState.h"
#include "core/Format.h"
#include "core/Log.h"
#include "engine/Layout.h"
#include "engine/World.h"
#include "ui/text/LanguageExtensions.h"

namespace Velmo::Frontend {

using Game::Common::Player;

// ---- name panel

int UIPlayerNamePanel::RankOf(const Player& player) {
    auto* api = GameServices::API();
    if (player.isLocal()) {
        if (!api) return 1;
        const auto& profile = api->Profile().UserProfile().value();
        return profile && profile->activeScoreInfo ? profile->activeScoreInfo->rank : 1;
    }
    // Other players bring a score rather than a rank, so the season converts it. With no API the
    // season stays empty and GetRank still gets the score.
    const int score = player.userProfile ? player.userProfile->rankScore() : 0;
    std::optional<API::Contracts::Season> season;
    if (api) season = api->Seasons().GetActiveOrPreviousSeason();
    return API::Client::SeasonExtensions::GetRank(season, score).rank;
}

std::string UIPlayerNamePanel::DisplayName(const Player& player) {
    // The id comparison below is needed because the catalogue can answer an unknown id with its
    // first avatar, whose name would be wrong here. An empty translation falls through to the next
    // source.
    if (!player.isAI()) return player.name;
    // A computer is its character: the item's name in the interface language, from the catalogue
    // (shipped and downloaded items), else from the back end's item list.
    if (const auto item = GameItemCatalog::Shared().GetAvatarGameItem(player.avatarID); item && item->id() == player.avatarID)
        if (std::string name = LanguageExtensions::GetTranslationText(item->name()); !name.empty()) return name;
    if (auto* api = GameServices::API(); api && api->GameItems().VirtualGameItems().HasValue())
        for (const auto& item : *api->GameItems().VirtualGameItems().value())
            if (item.type == API::Contracts::VirtualGameItemType::Avatar && item.id == player.avatarID)
                if (std::string name = LanguageExtensions::GetTranslationText(item.name); !name.empty()) return name;
    // Offline before any item is known: the computer's own name rather than a blank.
    return player.name;
}

void UIPlayerNamePanel::Initialize(const Player& player) {
    node().SetActive(true);
    if (nameLabel) LanguageExtensions::SetPreTranslatedText(*nameLabel, DisplayName(player));
    if (!player.isAI()) SetIconToRank(RankOf(player));
    else SetIconToBot(player.teamIndex());
    ApplyTeamNameColor(player.teamIndex());
}

void UIPlayerNamePanel::SetIconToBot(int teamIndex) {
    if (botIconImage) {
        // A team index outside teamColors leaves the icon's tint as it was; the icon is shown all
        // the same.
        if (teamIndex >= 0 && static_cast<std::size_t>(teamIndex) < teamColors.size())
            botIconImage->color = teamColors[static_cast<std::size_t>(teamIndex)];
        botIconImage->node().SetActive(true);
    }
    if (rankBadgeImage) rankBadgeImage->node().SetActive(false);
    // Swapping badge and icon changes what the panel has to lay out, so it is rebuilt at once.
    world().layout().ForceRebuildImmediate(node());
}

void UIPlayerNamePanel::SetIconToRank(int rank) {
    if (rankBadgeImage) {
        rankBadgeImage->SetSprite(GameAssets::StaticAssets.rankBadges.GetBadgeSprite(rank));
        rankBadgeImage->node().SetActive(true);
    }
    if (botIconImage) botIconImage->node().SetActive(false);
    world().layout().ForceRebuildImmediate(node());
}

void UIPlayerNamePanel::ApplyTeamNameColor(int teamIndex) {
    if (!nameLabel || teamIndex < 0 || static_cast<std::size_t>(teamIndex) >= teamColors.size()) return;
    nameLabel->color = teamColors[static_cast<std::size_t>(teamIndex)];
}

// ---- seat widget

UIPlayer::ProfileOpener& UIPlayer::OpenProfile() {
    // One opener is shared by all seats. It starts out empty, so it must be tested before it is
    // called.
    static ProfileOpener opener;
    return opener;
}

AvatarRefPtr UIPlayer::AvatarOf(int avatarId) {
    auto item = GameItemCatalog::Shared().GetAvatarGameItem(avatarId);
    if (!item) return nullptr;
    const auto& s = item->avatarReference();
    // An item without a face picture counts as no avatar; a seat that is not spinning then keeps
    // the one it shows.
    if (!s.faceSprite) return nullptr;
    auto ref = std::make_shared<AvatarRef>();
    ref->faceSprite = s.faceSprite;
    ref->sayRestSprite = s.sayRestSprite;
    ref->saySmallSprite = s.saySmallSprite;
    ref->sayMediumSprite = s.sayMediumSprite;
    ref->sayLargeSprite = s.sayLargeSprite;
    return ref;
}

void UIPlayer::StartRotatingAvatar() {
    if (!rotatingAvatar) return;
    // Remembered so that the next UpdatePlayerUI ends the spin instead of setting a picture on the
    // hidden avatar.
    rotating_ = true;
    rotatingAvatar->node().SetActive(true);
    if (avatar) avatar->node().SetActive(false);
    rotatingAvatar->Animate();
}

void UIPlayer::StopRotatingAvatar(AvatarRefPtr newAvatarRef) {
    if (!rotatingAvatar) return;
    rotating_ = false;
    Engine::Ref<UIPlayer> self(this);
    rotatingAvatar->SetReady(std::move(newAvatarRef), [self](StaticAvatar& shown) {
        if (!self) return;
        auto* slot = self->avatarSlot.Get();
        // The shown avatar moves to the slot before the rotating node is destroyed, since a child
        // left there would go with it.
        if (slot) shown.node().SetParent(slot, true);
        // The nodes are compared so that an avatar which is already the seat's own is not
        // destroyed just as it appears.
        if (self->avatar && &self->avatar->node() != &shown.node()) self->avatar->node().Destroy();
        if (self->rotatingAvatar) self->rotatingAvatar->node().Destroy();
        // With the reference cleared, later start and stop calls return early, so the seat does
        // not spin again unless rotatingAvatar is reassigned.
        self->rotatingAvatar = nullptr;
        if (auto* animated = dynamic_cast<AnimatedAvatar*>(&shown)) self->avatar = animated;
    });
}

void UIPlayer::UpdatePlayerUI() {
    if (!player) return;
    if (namePanel) namePanel->Initialize(*player);
    if (!player->isAI()) {
        if (openProfileButton) {
            // This method can run repeatedly; without clearing first, each refresh would add a
            // listener and one press would open the profile several times.
            openProfileButton->RemoveAllListeners();
            Engine::Ref<UIPlayer> self(this);
            openProfileButton->AddListener([self] {
                if (self) self->OnProfilePressed();
            });
        }
        if (level) {
            if (player->userProfile) {
                level->SetText(std::to_string(player->userProfile->level()));
                level->Show();
            } else {
                level->Hide();
            }
        }
    } else if (level) {
        level->Hide();
    }
    UpdateTeamColor();
    auto ref = AvatarOf(player->avatarID);
    if (rotating_ && rotatingAvatar) StopRotatingAvatar(ref);
    else if (avatar && ref) avatar->SetAvatar(ref);
}

void UIPlayer::UpdateTeamColor() {
    if (!player || !playerPanelImage) return;
    // A negative team index turns into a huge unsigned value here, so the bounds check below
    // rejects it along with indexes that are too large.
    const auto team = static_cast<std::size_t>(player->teamIndex());
    if (team < teamAvatarPanelSprites.size() && teamAvatarPanelSprites[team])
        playerPanelImage->SetSprite(teamAvatarPanelSprites[team]);
}

void UIPlayer::OnProfilePressed() {
    if (!player || !OpenProfile()) return;
    Engine::Ref<UIPlayer> self(this);
    // The player is fixed at the moment of the press, so a report names the one whose profile was
    // opened even if the seat has since been given another.
    Player* reported = player;
    OpenProfile()(*player, [self, reported] {
        if (self) self->OnPlayerReported.Raise(*reported);
    });
}

void UIPlayer::EnablePlayerTurn() {
    if (!playerTimer) return;
    playerTimer->SetEnabled(true);
    playerTimer->SetFillAmount(1);
}

void UIPlayer::EnablePlayerTurn(float turnDuration, bool playTickSound) {
    if (playerTimer) playerTimer->EnableWithTimer(turnDuration, playTickSound);
}

void UIPlayer::DisablePlayerTurn() {
    if (playerTimer) playerTimer->SetEnabled(false);
}

// Tests the whole parent chain, so a timer under a hidden parent counts as not shown.
bool UIPlayer::IsTurnShown() const { return playerTimer && playerTimer->node().activeInHierarchy(); }

Core::Task<void> UIPlayer::PlayVoiceCueNamed(std::string cue, std::shared_ptr<DynamicVoiceBundle> voiceBundle) {
    if (!voiceBundle) co_return;
    // Everything needed from the player, and the cancellation token, is taken before the await:
    // the seat may be torn down while the clip loads, and the token check must come before any
    // member is used again.
    const bool hasCue = voiceBundle->HasCue(cue);
    const std::string name = player ? player->name : std::string();
    const int seat = player ? player->seatingIndex : -1;
    auto token = CancellationToken();
    AudioClipRef clip = co_await voiceBundle->GetCue(cue);
    if (token.IsCancellationRequested()) co_return;  // the seat went away while the clip loaded
    if (!clip) {
        // Only a cue the bundle claims to have is worth a warning; one it lacks ends silently.
        if (hasCue) Core::Log::Warning(Core::Format("Voice cue '{0}' not found for player {1} ({2})", cue, name, seat));
        co_return;
    }
    if (avatar) avatar->PlayOneShot(clip, Preferences::Instance().voicesVolume());
    try {
        // Waiting out the clip lets a caller that awaits this task continue after the line has
        // ended. Cancellation is swallowed, so the task then finishes normally.
        co_await Delay(clip->length());
    } catch (const Core::OperationCanceledException&) {
        // the seat was torn down while the line played
    }
}

void UIPlayer::OnTeardown() {
    OnPlayerReported.Clear();
    Element::OnTeardown();
}

}  // namespace Velmo::Frontend
