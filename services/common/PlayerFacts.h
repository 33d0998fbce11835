#pragma once
// What the player services read of the application, the device and the signed-in profile. The shell
// fills these from its registries (AppInfo, the device identity, UserState.Profile); tests set them.
#include <cstdint>
#include <optional>
#include <string>

namespace Services {

struct AppFacts {
    std::string app = "Zorva";               // name of the App value
    std::string appName = "Zorva";           // display name
    std::string appVersion;                  // AppInfo.AppVersion
    std::string platformVersion;             // AppInfo.CurrentPlatformVersion
    std::string platform = "GoogleAndroid";  // name of AppInfo.CurrentPlatform
};

struct DeviceFacts {
    std::string uniqueId;        // stable per install, never the raw machine id
    std::string model;
    std::string operatingSystem;
    std::string runtimePlatform = "LinuxPlayer";
    std::string systemLanguage = "English";

    // The facts of this machine as the engine's device queries report them.
    static DeviceFacts FromSystem();
};

// The fields of the signed-in user's profile that the services use.
struct ProfileFacts {
    std::int32_t userId = -1;
    std::optional<std::string> email;
    std::optional<std::string> userName;
    std::string userType = "Guest";  // name of the UserType value
    std::int32_t level = 0;
    std::int32_t avatarId = 0;
    std::int32_t cardBackId = 0;
    std::int32_t cardFrontId = 0;
    std::string language;
};

}  // namespace Services
