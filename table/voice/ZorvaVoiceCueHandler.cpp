/*
 * Speaks a seat's voice lines in response to game events. The constructor subscribes to the game;
 * each event is mapped to a ZorvaVoiceCue, the seat's voice set is fetched through GetVoiceBundle,
 * and the line goes to the seats interface if the set has it. Sets are cached by seating index in
 * voiceBundles_. Lines that wait, such as several declared projects in a row, run as coroutines
 * working on copied inputs, because the handler may be gone before they finish.
 */
#include "table/voice/ZorvaVoiceCueHandler.h"

#include <random>
#include <utility>

#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "core/Format.h"
#include "core/Log.h"
#include "rules/zorva/ZorvaProject.h"
#include "ui/audio/Speakers.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;

namespace {
const Core::Logger kZorvaVoiceCueHandlerLog("[ZorvaVoiceCueHandler] ");

// Builds a voice set from the avatar's catalogue entry, or returns null when the item is unknown
// or lists no cue files. The loader holds its own copies of the item and the cue list, so it keeps
// working after this function returns.
std::shared_ptr<DynamicVoiceBundle> CatalogueVoiceSet(int avatarId) {
    std::shared_ptr<AvatarGameItem> item = GameItemCatalog::Shared().GetAvatarGameItem(avatarId);
    if (!item) return nullptr;
    std::vector<std::pair<std::string, std::string>> cues(item->config().voiceCuesFiles.begin(),
                                                          item->config().voiceCuesFiles.end());
    if (cues.empty()) return nullptr;
    // The bundle asks by file name; the item loads by cue name.
    auto loader = [item, cues](const std::string& fileName) -> Core::Task<AudioClipRef> {
        // Searches back from file name to cue name; an unlisted file gives a null clip.
        for (const auto& [cue, file] : cues)
            if (file == fileName) co_return co_await item->LoadVoiceCue(cue);
        co_return nullptr;
    };
    return std::make_shared<DynamicVoiceBundle>(cues, loader);
}
}  // namespace

ZorvaVoiceServices ZorvaVoiceServices::Defaults() {
    // Shared ownership lets copies of the randomRange function draw from one generator state;
    // std::function also needs a copyable callable.
    auto engine = std::make_shared<std::minstd_rand>(std::random_device{}());
    return {
        .isOffline = [] { return GameServices::IsOfflineMode(); },
        .voiceSetOfAvatar = &CatalogueVoiceSet,
        .randomRange = [engine](int min, int maxExclusive) {
            // The standard distribution includes its upper bound, hence the minus one: a call with
            // 0 and 5 gives 0 to 4. The maximum must be greater than the minimum.
            return std::uniform_int_distribution<int>(min, maxExclusive - 1)(*engine);
        },
        .playOnSpeaker = [](const AudioClipRef& clip) { Speakers::Play(clip, AudioKind::VoiceCue); },
    };
}

ZorvaVoiceCueHandler::ZorvaVoiceCueHandler(IZorvaHandler& game, IZorvaVoiceSeats& seats, ZorvaVoiceServices services)
    : game_(game), seats_(seats), services_(std::move(services)) {
    // These callbacks capture this, so the subscriptions must not outlive the handler; the
    // destructor calls Dispose for that reason, and an earlier Dispose by the owner does no harm.
    subscriptions_ += game_.OnBidPhase1Started.Subscribe([this] { OnBidPhase1Started(); });
    subscriptions_ += game_.OnBidPhase1Ended.Subscribe([this] { OnBidPhase1Ended(); });
    subscriptions_ += game_.OnPlayerDidSitOut.Subscribe([this](ZorvaPlayer& p) { PlayVoiceCue(p, ZorvaVoiceCue::LeaveGame); });
    subscriptions_ += game_.OnPlayerDidBid.Subscribe([this](ZorvaPlayer& p, ZorvaBidType bid) { OnPlayerDidBid(p, bid); });
    subscriptions_ += game_.OnPlayerDidPickSuit.Subscribe([this](ZorvaPlayer& p, CardSuit suit) { PlayVoiceCue(p, SuitCue(suit)); });
    subscriptions_ += game_.OnPlayerDidDouble.Subscribe([this](ZorvaPlayer& p, ZorvaDoublingType type) {
        // DoublingCue is plain arithmetic, type + 6, so a value outside the steps would land on an
        // unrelated line, such as a suit. Double must be 2 to reach cue 8.
        if (type >= ZorvaDoublingType::Double && type <= ZorvaDoublingType::Gahwa) PlayVoiceCue(p, DoublingCue(type));
    });
    subscriptions_ += game_.OnPlayerDidAnnounceIkka.Subscribe([this](ZorvaPlayer& p, bool announced, const Card&) {
        const ZorvaTrick* trick = game_.currentTrick();
        // An announcement made in a trick marked silent gets no line; with no current trick it is
        // spoken.
        if (announced && !(trick && trick->isSilentIkka)) PlayVoiceCue(p, ZorvaVoiceCue::AnnounceIkka);
    });
    subscriptions_ += game_.OnTeamDidWinHand.Subscribe([this](int team) { OnTeamDidWinHand(team); });
}

ZorvaVoiceCueHandler::~ZorvaVoiceCueHandler() { Dispose(); }

void ZorvaVoiceCueHandler::Dispose() { subscriptions_.Clear(); }

std::shared_ptr<DynamicVoiceBundle> ZorvaVoiceCueHandler::GetVoiceBundle(const ZorvaPlayer& player) {
    // Checked before the cache, so going offline silences even a seat whose set is already loaded.
    if (services_.isOffline && services_.isOffline()) return nullptr;
    auto it = voiceBundles_.find(player.seatingIndex);
    if (it != voiceBundles_.end()) return it->second;
    std::shared_ptr<DynamicVoiceBundle> set = services_.voiceSetOfAvatar ? services_.voiceSetOfAvatar(player.avatarID) : nullptr;
    // A missing set is stored as null too, so the lookup and the warning below happen once per
    // seat rather than for each line.
    voiceBundles_.emplace(player.seatingIndex, set);
    if (!set) kZorvaVoiceCueHandlerLog.Warning(Core::Format("No voice bundle loaded for player {0} (seat {1}).", player.name, player.seatingIndex));
    return set;
}

void ZorvaVoiceCueHandler::PlayVoiceCue(const ZorvaPlayer& player, ZorvaVoiceCue cue, int offset) {
    if (!enabled) return;
    cue = CueWithOffset(cue, offset);
    auto set = GetVoiceBundle(player);
    // A line the set does not have is skipped without a message.
    if (set && set->HasCue(cue)) seats_.PlayVoiceCue(player.seatingIndex, cue, set);
}

// Picks among the unbroken run of available cues starting at first. If a set has Taunt1, Taunt2
// and Taunt4, counting stops at Taunt3, count is 2, and the draw is 0 or 1: Taunt1 or Taunt2. If
// first itself is missing, nothing plays.
void ZorvaVoiceCueHandler::PlayRandomVoiceCue(const ZorvaPlayer& player, ZorvaVoiceCue first, ZorvaVoiceCue last) {
    if (!enabled || last < first) return;
    auto set = GetVoiceBundle(player);
    if (!set) return;
    int count = 0;
    while (CueWithOffset(first, count) <= last && set->HasCue(CueWithOffset(first, count))) ++count;
    if (count > 0) seats_.PlayVoiceCue(player.seatingIndex, CueWithOffset(first, services_.randomRange(0, count)), set);
}

void ZorvaVoiceCueHandler::OnBidPhase1Started() {
    if (ZorvaPlayer* dealer = game_.Players().Dealer) PlayVoiceCue(*dealer, ZorvaVoiceCue::Awwal);
}

void ZorvaVoiceCueHandler::OnBidPhase1Ended() {
    // While the tracker is still in the first round, the second-round line is not spoken.
    if (game_.bidTracker().isFirstRound) return;
    if (ZorvaPlayer* dealer = game_.Players().Dealer) PlayVoiceCue(*dealer, ZorvaVoiceCue::Thani);
}

void ZorvaVoiceCueHandler::OnPlayerDidBid(ZorvaPlayer& player, ZorvaBidType bid) {
    const ZorvaBidTracker& tracker = game_.bidTracker();
    switch (bid) {
        case ZorvaBidType::Hokum:
            // A Hokum bid still waiting for confirmation is silent; the line is spoken when the
            // event arrives with that flag cleared.
            if (tracker.isAwaitingHokumConfirmation) return;
            PlayVoiceCue(player, tracker.isFirstRound ? ZorvaVoiceCue::Hokum : ZorvaVoiceCue::SecondHokum);
            return;
        case ZorvaBidType::Pass:
            // The dealer's first-round pass is silent when no bid stands; a dealer passing over
            // another player's bid is heard.
            if (tracker.isFirstRound && &player == game_.Players().Dealer && tracker.currentWinningBid == ZorvaBidType::Pass)
                return;
            PlayVoiceCue(player, tracker.isFirstRound ? ZorvaVoiceCue::Pass : ZorvaVoiceCue::Wala);
            return;
        case ZorvaBidType::San: PlayVoiceCue(player, ZorvaVoiceCue::San); return;
        case ZorvaBidType::Ashkal: PlayVoiceCue(player, ZorvaVoiceCue::Ashkal); return;
    }
}

void ZorvaVoiceCueHandler::OnTeamDidWinHand(int team) {
    std::vector<ZorvaPlayer*> side;
    // Collects the winning team's players, then one drawn at random speaks. The empty check below
    // matters because the random range needs at least one value.
    for (ZorvaPlayer* p : game_.Players().AllPlayers())
        if (p && p->teamIndex() == team) side.push_back(p);
    if (side.empty()) return;
    ZorvaPlayer& speaker = *side[static_cast<std::size_t>(services_.randomRange(0, static_cast<int>(side.size())))];
    PlayRandomVoiceCue(speaker, ZorvaVoiceCue::Taunt1, ZorvaVoiceCue::Taunt5);
}

void ZorvaVoiceCueHandler::TriggerScoreInquiryCue(const ZorvaPlayer& player) { PlayVoiceCue(player, ZorvaVoiceCue::ScoreInquiry); }

Core::Task<void> ZorvaVoiceCueHandler::TriggerDeclaredProjectVoiceCues(const ZorvaPlayer& player) {
    std::vector<ProjectType> types;
    for (const ZorvaProject& p : player.projects)
        if (ZorvaProject::IsCommittedDeclaration(&p)) types.push_back(p.type);
    // With voices disabled the set is passed as null as well, so the caller gets a task that ends
    // at once and GetVoiceBundle is not called.
    if (!enabled) types.clear();
    return SpeakProjects(enabled ? GetVoiceBundle(player) : nullptr, player.seatingIndex, std::move(types));
}

Core::Task<void> ZorvaVoiceCueHandler::TriggerDeclaredProjectVoiceCues(const ZorvaPlayer& player, const ZorvaProject* first,
                                                                      const ZorvaProject* second) {
    std::vector<ProjectType> types;
    // Either pointer may be null when fewer than two projects are declared; the committed check
    // runs before the pointer is read.
    for (const ZorvaProject* p : {first, second})
        if (ZorvaProject::IsCommittedDeclaration(p)) types.push_back(p->type);
    if (!enabled) types.clear();
    return SpeakProjects(enabled ? GetVoiceBundle(player) : nullptr, player.seatingIndex, std::move(types));
}

// Takes its inputs by value: the player's projects may change while a line plays.
Core::Task<void> ZorvaVoiceCueHandler::SpeakProjects(std::shared_ptr<DynamicVoiceBundle> set, int seat,
                                                     std::vector<ProjectType> types) {
    if (!set) co_return;
    // The weak reference and the local seats reference let the loop go on without reading members:
    // after each wait it first checks whether the handler's token still exists and stops if it
    // does not, before touching seats again.
    std::weak_ptr<int> alive = alive_;
    IZorvaVoiceSeats& seats = seats_;
    for (ProjectType type : types) {
        // ProjectCue adds 18 to the type, so the range check keeps the result between Sira, 1 + 18
        // = 19, and Zorva, 5 + 18 = 23; None and other values are skipped.
        if (type < ProjectType::Sira || type > ProjectType::Zorva) continue;
        const ZorvaVoiceCue cue = ProjectCue(type);
        if (!set->HasCue(cue)) continue;
        // Awaited one by one, so the lines of two projects follow each other instead of
        // overlapping.
        co_await seats.PlayVoiceCueAsync(seat, cue, set);
        if (alive.expired()) co_return;
    }
}

// Plays through the speaker service instead of the seat, so the line does not depend on the seat
// or this handler still being there when the clip arrives.
void ZorvaVoiceCueHandler::TriggerLeaveGameCueOneShot(const ZorvaPlayer& player) {
    auto set = GetVoiceBundle(player);
    if (!set || !set->HasCue(ZorvaVoiceCue::LeaveGame)) return;
    auto speak = services_.playOnSpeaker;
    // The set and the speak function are passed as parameters, not captured: a coroutine copies
    // its parameters into its own frame, while captures would vanish with the temporary lambda at
    // the first suspension.
    Core::FireAndForget([](std::shared_ptr<DynamicVoiceBundle> set, std::function<void(const AudioClipRef&)> speak) -> Core::Task<void> {
        AudioClipRef clip = co_await set->GetCue(ZorvaVoiceCue::LeaveGame);
        if (clip && speak) speak(clip);
    }(set, speak), "leave line");
}

}  // namespace Velmo::Frontend
