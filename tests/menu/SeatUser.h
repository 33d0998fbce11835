#pragma once
// The profile of a human at a table seat, as the match gives it.
#include <string>
#include <utility>

#include "rules/common/Player.h"

namespace SocialTest {

class SeatUser final : public Game::Common::IUserProfile {
public:
    explicit SeatUser(int id = 42, std::string name = "omar") : id_(id), name_(std::move(name)) {}
    int userId() const override { return id_; }
    std::string userName() const override { return name_; }
    std::string friendlyUserName() const override { return name_; }
    bool isGuest() const override { return false; }
    int avatarID() const override { return 2; }
    int level() const override { return 4; }
    int rankScore() const override { return 0; }

private:
    int id_;
    std::string name_;
};

}  // namespace SocialTest
