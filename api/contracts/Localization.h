#pragma once
// Server texts in the two interface languages, and the localization file record.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/NSJson.h"

namespace API::Contracts {

struct LocalizedString {
    std::optional<std::string> en;
    std::optional<std::string> ar;
    friend bool operator==(const LocalizedString&, const LocalizedString&) = default;
};
NSJSON_RECORD(LocalizedString, en, ar)

struct LocalizationFileInfo {
    Core::DateTime createdAt;
    std::int64_t versionTimestamp = 0;
};
NSJSON_RECORD(LocalizationFileInfo, createdAt, versionTimestamp)

struct LocalizationFile {
    std::optional<LocalizationFileInfo> fileInfo;
    std::map<std::string, std::map<std::string, LocalizedString>> termGroups;

    // Exact (case-sensitive) keys; nothing for an absent group or term.
    std::optional<LocalizedString> GetTermTranslation(const std::string& group, const std::string& term) const {
        auto g = termGroups.find(group);
        if (g == termGroups.end()) return std::nullopt;
        auto t = g->second.find(term);
        if (t == g->second.end()) return std::nullopt;
        return t->second;
    }
};
NSJSON_RECORD(LocalizationFile, fileInfo, termGroups)

}  // namespace API::Contracts
