#pragma once
// What the support screens know of the player and the help desk's staff: the signed-in profile
// (its avatar and display name on every row of the player), the help-desk ids of the support agents
// (a deployment setting), and where saved screenshots lie. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "api/contracts/ProfileContracts.h"
#include "ui/widgets/Avatars.h"

namespace Velmo::Frontend {

struct SupportPlayer {
    // The signed-in profile; none without one. Unset: the cached profile of the web API.
    static std::function<std::optional<API::Contracts::UserProfile>()>& ProfileSource();
    static std::optional<API::Contracts::UserProfile> Profile();
    // The avatar of the signed-in profile (a drawn face when the catalogue lacks it); none without a profile.
    static AvatarRefPtr OwnAvatar();
    // The profile's display name; empty without a profile.
    static std::string OwnName();

    // Help-desk user ids whose comments show the agent icon.
    static std::vector<std::int64_t>& AgentIds();
    static bool IsAgent(std::int64_t authorId);

    // The folder "Screenshots" of the persistent data.
    static std::filesystem::path ScreenshotFolder();
};

}  // namespace Velmo::Frontend
