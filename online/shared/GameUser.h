#pragma once
// Another player as the match server describes it.
#include <cstdint>
#include <string>

#include "online/scopes/SignalReader.h"
#include "online/scopes/SignalWriter.h"

namespace Multiplayer::Shared {

class GameUser {
public:
    GameUser() = default;
    GameUser(std::int32_t userId, std::string userName, bool isGuest, std::int32_t avatarID, std::int32_t level, std::int32_t rankScore)
        : userId_(userId), userName_(std::move(userName)), isGuest_(isGuest), avatarID_(avatarID), level_(level), rankScore_(rankScore) {}

    std::int32_t userId() const { return userId_; }
    const std::string& userName() const { return userName_; }
    bool isGuest() const { return isGuest_; }
    std::int32_t avatarID() const { return avatarID_; }
    std::int32_t level() const { return level_; }
    std::int32_t rankScore() const { return rankScore_; }
    // A guest shows as "Guest-<id>".
    std::string friendlyUserName() const { return isGuest_ ? "Guest-" + std::to_string(userId_) : userName_; }

    friend bool operator==(const GameUser&, const GameUser&) = default;

private:
    std::int32_t userId_ = 0;
    std::string userName_;
    bool isGuest_ = false;
    std::int32_t avatarID_ = 0;
    std::int32_t level_ = 0;
    std::int32_t rankScore_ = 0;
};

// Wire form: int32 userId, text userName, bool isGuest, int32 avatarID, int32 level, int32 rankScore.
void SerializeGameUser(NetworkScopes::SignalWriter& writer, const GameUser& user);
// An absent user name reads as empty.
GameUser DeserializeGameUser(NetworkScopes::SignalReader& reader);

}  // namespace Multiplayer::Shared
