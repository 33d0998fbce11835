/*
 * Reads the launcher's JSON file and turns it into a LauncherSettings value. Load fetches the text
 * and Parse checks it member by member, using small readers that share one rule: a member of the
 * wrong type ends the load through Fail, even when the member is optional. The origin passed along
 * is the file's path, which every error message names.
 */
#include "app/shell/LauncherSettings.h"

#include <regex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "io/AppPaths.h"
#include "io/Files.h"

namespace Velmo::Frontend {

namespace {

using nlohmann::json;

// Does not return, so the callers can use the value they have just checked without a further
// branch.
[[noreturn]] void Fail(const std::string& origin, const std::string& what) {
    throw std::runtime_error("The launcher settings " + origin + ": " + what);
}

// A null member counts as missing. A missing optional member gives an empty text.
std::string JsonText(const json& j, const char* key, const std::string& origin, bool required = true) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        if (required) Fail(origin, std::string("\"") + key + "\" is missing");
        return {};
    }
    if (!it->is_string()) Fail(origin, std::string("\"") + key + "\" must be a text");
    return it->get<std::string>();
}

// A missing flag is false, but an explicit null is an error here, unlike in JsonText.
bool Flag(const json& j, const char* key, const std::string& origin) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (!it->is_boolean()) Fail(origin, std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

// Returns a reference into j, or to a static empty object when the group is missing, so the
// readers can treat an absent group as one without members. The reference must not outlive j.
const json& Object(const json& j, const char* key, const std::string& origin) {
    static const json empty = json::object();
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_object()) Fail(origin, std::string("\"") + key + "\" must be an object");
    return *it;
}

}  // namespace

std::filesystem::path LauncherSettings::DefaultFile() { return Io::AppPaths::Current().assets / FileName; }

LauncherSettings LauncherSettings::Load(const std::filesystem::path& file) {
    std::string text;
    try {
        text = Io::Files::ReadAllText(file);
    } catch (const std::exception& e) {
        Fail(file.string(), std::string("cannot be read: ") + e.what());
    }
    // Called outside the try block, so that a parse error is not reported as a file that cannot be
    // read.
    return Parse(text, file.string());
}

LauncherSettings LauncherSettings::Parse(const std::string& text, const std::string& origin) {
    // With exceptions switched off, malformed text gives a discarded value, which the next line
    // reports together with a root that is not an object.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) Fail(origin, "is not a JSON object");
    LauncherSettings s;
    s.displayName = JsonText(j, "applicationName", origin);
    s.appInfo.app = API::Contracts::App::Zorva;
    // The whole text has to match the pattern: "1.12" passes, while "1", "1.2.3" and "1.2b" fail.
    s.appInfo.appVersion = JsonText(j, "version", origin);
    // The update check reads the version as one number.
    if (!std::regex_match(s.appInfo.appVersion, std::regex(R"(\d+\.\d+)")))
        Fail(origin, "\"version\" must read as one major.minor number, not \"" + s.appInfo.appVersion + "\"");
    s.appInfo.androidVersion = JsonText(j, "build", origin);
    s.appInfo.isDevelopmentBuild = Flag(j, "developmentBuild", origin);
    const std::string environment = JsonText(j, "environment", origin);
    auto env = Core::EnumFromName<API::Contracts::APIEnvironment>(environment);
    // The value found must write back as exactly the same text, so a spelling that resolves to an
    // environment without being its name is refused too.
    if (!env || Core::EnumNameOrNumber(*env) != environment) Fail(origin, "\"environment\" names no environment: " + environment);
    s.apiEnvironment = *env;
    s.apiLogging = Flag(j, "requestLogging", origin);

    const json& analytics = Object(j, "analytics", origin);
    s.analyticsServiceConfig.apiKey = JsonText(analytics, "projectKey", origin, false);
    s.analyticsClient.apiUrl = JsonText(analytics, "url", origin, false);
    const json& ads = Object(j, "ads", origin);
    s.adServiceConfig.AppKeyAndroid = JsonText(ads, "appKeyAndroid", origin, false);
    s.adServiceConfig.enableLogging = Flag(ads, "logging", origin);
    const json& helpDesk = Object(j, "helpDesk", origin);
    s.helpDesk.ApiUrl = JsonText(helpDesk, "url", origin, false);
    s.helpDesk.GuestMailDomain = JsonText(helpDesk, "guestMailDomain", origin, false);
    if (auto ids = helpDesk.find("agentIds"); ids != helpDesk.end()) {
        if (!ids->is_array()) Fail(origin, "\"agentIds\" must be a list of help-desk user ids");
        for (const json& id : *ids) {
            // 12 is accepted; "12" and 12.5 are not.
            if (!id.is_number_integer()) Fail(origin, "\"agentIds\" must be a list of help-desk user ids");
            s.helpDeskAgentIds.push_back(id.get<std::int64_t>());
        }
    }
    s.privacyPolicyUrl = JsonText(j, "privacyPolicyUrl", origin);
    s.termsOfServiceUrl = JsonText(j, "termsOfServiceUrl", origin);
    return s;
}

}  // namespace Velmo::Frontend
