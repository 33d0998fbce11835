#pragma once
// Which seat speaks which line on which game event. A plain object made by the table for each game:
// it subscribes to the game handler's events at construction and speaks through the seats.
#include <functional>
#include <map>
#include <memory>

#include "core/Event.h"
#include "core/Task.h"
#include "rules/zorva/IZorvaHandler.h"
#include "table/voice/ZorvaVoiceCue.h"
#include "ui/audio/DynamicVoiceBundle.h"

namespace Velmo::Frontend {

// The seat widgets as the voice lines need them.
class IZorvaVoiceSeats {
public:
    virtual ~IZorvaVoiceSeats() = default;
    // Starts the line on the seat's avatar without waiting.
    virtual void PlayVoiceCue(int seatIndex, ZorvaVoiceCue cue, std::shared_ptr<DynamicVoiceBundle> voiceSet) = 0;
    // Loads and plays the line on the seat's avatar; completes when the clip has ended.
    virtual Core::Task<void> PlayVoiceCueAsync(int seatIndex, ZorvaVoiceCue cue, std::shared_ptr<DynamicVoiceBundle> voiceSet) = 0;
};

// Where voice sets and chances come from; the defaults read the item catalogue, the offline flag,
// the engine random source and the shared speaker.
struct ZorvaVoiceServices {
    std::function<bool()> isOffline;
    // The voice set of an avatar item (none when the avatar has no lines).
    std::function<std::shared_ptr<DynamicVoiceBundle>(int avatarId)> voiceSetOfAvatar;
    // A uniform integer in [min, maxExclusive).
    std::function<int(int min, int maxExclusive)> randomRange;
    // Plays a clip through the shared speaker as a voice line.
    std::function<void(const AudioClipRef&)> playOnSpeaker;

    static ZorvaVoiceServices Defaults();
};

class ZorvaVoiceCueHandler {
public:
    ZorvaVoiceCueHandler(Game::Zorva::IZorvaHandler& game, IZorvaVoiceSeats& seats,
                         ZorvaVoiceServices services = ZorvaVoiceServices::Defaults());
    ~ZorvaVoiceCueHandler();
    ZorvaVoiceCueHandler(const ZorvaVoiceCueHandler&) = delete;
    ZorvaVoiceCueHandler& operator=(const ZorvaVoiceCueHandler&) = delete;

    bool enabled = true;

    // Removes the subscriptions; the handler speaks no event line afterwards.
    void Dispose();

    void TriggerScoreInquiryCue(const Game::Zorva::ZorvaPlayer& player);
    // The lines of every declared project of the player, one after another.
    Core::Task<void> TriggerDeclaredProjectVoiceCues(const Game::Zorva::ZorvaPlayer& player);
    Core::Task<void> TriggerDeclaredProjectVoiceCues(const Game::Zorva::ZorvaPlayer& player,
                                                     const Game::Zorva::ZorvaProject* first,
                                                     const Game::Zorva::ZorvaProject* second);
    // Spoken through the shared speaker (the seat may be gone), even when disabled; never offline.
    void TriggerLeaveGameCueOneShot(const Game::Zorva::ZorvaPlayer& player);

    // The player's voice set, none offline; the first lookup per seat is kept for the game.
    std::shared_ptr<DynamicVoiceBundle> GetVoiceBundle(const Game::Zorva::ZorvaPlayer& player);

private:
    void PlayVoiceCue(const Game::Zorva::ZorvaPlayer& player, ZorvaVoiceCue cue, int offset = 0);
    void PlayRandomVoiceCue(const Game::Zorva::ZorvaPlayer& player, ZorvaVoiceCue first, ZorvaVoiceCue last);
    Core::Task<void> SpeakProjects(std::shared_ptr<DynamicVoiceBundle> set, int seat,
                                   std::vector<Game::Zorva::ProjectType> types);

    void OnBidPhase1Started();
    void OnBidPhase1Ended();
    void OnPlayerDidBid(Game::Zorva::ZorvaPlayer& player, Game::Zorva::ZorvaBidType bid);
    void OnTeamDidWinHand(int team);

    Game::Zorva::IZorvaHandler& game_;
    IZorvaVoiceSeats& seats_;
    ZorvaVoiceServices services_;
    std::map<int, std::shared_ptr<DynamicVoiceBundle>> voiceBundles_;
    Core::SubscriptionBag subscriptions_;
    // Project lines still running hold this: a line that ends after the handler is gone stops there.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Velmo::Frontend
