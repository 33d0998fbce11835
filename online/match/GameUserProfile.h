#pragma once
// A remote user of the match server seen as the rules engine's user profile, so a seat can be given
// to that user.
#include <memory>

#include "online/shared/GameUser.h"
#include "rules/common/Player.h"

namespace Multiplayer::Shared {

class GameUserProfile final : public Game::Common::IUserProfile {
public:
    explicit GameUserProfile(GameUser user) : user_(std::move(user)) {}
    static std::shared_ptr<GameUserProfile> Create(GameUser user) { return std::make_shared<GameUserProfile>(std::move(user)); }

    const GameUser& user() const { return user_; }
    int userId() const override { return user_.userId(); }
    std::string userName() const override { return user_.userName(); }
    std::string friendlyUserName() const override { return user_.friendlyUserName(); }
    bool isGuest() const override { return user_.isGuest(); }
    int avatarID() const override { return user_.avatarID(); }
    int level() const override { return user_.level(); }
    int rankScore() const override { return user_.rankScore(); }

private:
    GameUser user_;
};

}  // namespace Multiplayer::Shared
