#pragma once
// The launcher's authored settings, read from "app/launcher.json" in the package's asset folder, so
// that a deployment changes them without a rebuild.
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "api/contracts/AuthContracts.h"
#include "app/state/GameServices.h"
#include "services/ads/AdsService.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/PostHogClient.h"
#include "services/helpdesk/ZendeskService.h"

namespace Velmo::Frontend {

struct LauncherSettings {
    AppInfo appInfo;
    std::string displayName = "Zorva";
    API::Contracts::APIEnvironment apiEnvironment = API::Contracts::APIEnvironment::Local;
    bool apiLogging = false;
    Services::AdsServiceConfig adServiceConfig;
    Services::AnalyticsServiceConfig analyticsServiceConfig;
    Services::PostHogClientOptions analyticsClient;
    Services::ZendeskConfig helpDesk;
    std::vector<std::int64_t> helpDeskAgentIds;  // whose comments show the agent icon
    std::string privacyPolicyUrl;
    std::string termsOfServiceUrl;

    static constexpr const char* FileName = "app/launcher.json";
    // The settings of the package's asset folder.
    static std::filesystem::path DefaultFile();
    // Throws std::runtime_error naming the file and the member for a missing file, malformed JSON, a
    // version that does not read as one "major.minor" number, or an unknown environment.
    static LauncherSettings Load(const std::filesystem::path& file);
    static LauncherSettings Parse(const std::string& json, const std::string& origin);
};

}  // namespace Velmo::Frontend
