/*
 * Writes and reads the fields of a user in one fixed order with no tags or lengths between them,
 * so both functions must change together.
 */
#include "online/shared/GameUser.h"

namespace Multiplayer::Shared {

void SerializeGameUser(NetworkScopes::SignalWriter& writer, const GameUser& user) {
    writer.Write(user.userId());
    writer.Write(user.userName());
    writer.Write(user.isGuest());
    writer.Write(user.avatarID());
    writer.Write(user.level());
    writer.Write(user.rankScore());
}

GameUser DeserializeGameUser(NetworkScopes::SignalReader& reader) {
    // Each field is read into its own local, since reads placed directly among the constructor's
    // arguments could run in any order.
    const auto userId = reader.ReadInt32();
    auto userName = reader.ReadString().value_or(std::string());
    const auto isGuest = reader.ReadBoolean();
    const auto avatarID = reader.ReadInt32();
    const auto level = reader.ReadInt32();
    const auto rankScore = reader.ReadInt32();
    return GameUser(userId, std::move(userName), isGuest, avatarID, level, rankScore);
}

}  // namespace Multiplayer::Shared
