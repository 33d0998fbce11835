/*
 * Builds version stamps for localization files, edits the two-level table of group and term, and
 * filters the editor's change entries. A stamp made from a date also names the file, so date,
 * stamp and name belong together. Edits act on the object in memory and leave fileInfo as it was.
 */
#include "api/contracts/Localization.h"

#include "core/Format.h"

namespace API::Contracts {

// Bit 62 is set whatever kind the date has, while createdAt keeps that kind. Ticks of 5 give 2^62
// + 5 = 4611686018427387909.
LocalizationFileInfo::LocalizationFileInfo(Core::DateTime created)
    : createdAt(created), versionTimestamp((created.ticks & TicksMask) | UtcKindBit) {}

LocalizationFileInfo LocalizationFileInfo::FromTimestamp(std::int64_t stamp) {
    LocalizationFileInfo info;
    // Masking removes bits 62 and 63 to get the ticks back, but the stamp itself is kept whole, so
    // GetFileName yields the same name again.
    info.createdAt = Core::DateTime{stamp & TicksMask, Core::DateTimeKind::Utc};
    info.versionTimestamp = stamp;
    return info;
}

LocalizationFileInfo LocalizationFileInfo::FromCurrentTime() { return LocalizationFileInfo(Core::DateTime::UtcNow()); }

std::string LocalizationFileInfo::GetFileName() const {
    return Core::Format("localization-terms-{0}.json", versionTimestamp);
}

std::string LocalizationFileInfo::ToString() const {
    return "LocalizationFileInfo { createdAt = " + createdAt.ToIso8601() +
           ", versionTimestamp = " + std::to_string(versionTimestamp) + " }";
}

LocalizationFile LocalizationFile::CreateNew() {
    LocalizationFile file;
    file.fileInfo = LocalizationFileInfo::FromCurrentTime();
    return file;
}

std::optional<LocalizedString> LocalizationFile::GetTermTranslation(const std::string& group, const std::string& term) const {
    auto g = termGroups.find(group);
    if (g == termGroups.end()) return std::nullopt;
    auto t = g->second.find(term);
    if (t == g->second.end()) return std::nullopt;
    return t->second;
}

void LocalizationFile::SetTerm(const std::string& group, const std::string& term, const LocalizedString& translation) {
    // Creates a missing group and overwrites an existing term.
    termGroups[group][term] = translation;
}

void LocalizationFile::RemoveTerm(const std::string& group, const std::string& term) {
    auto g = termGroups.find(group);
    if (g == termGroups.end()) return;
    g->second.erase(term);
    // Must come last, as erasing the group invalidates g.
    if (g->second.empty()) termGroups.erase(g);
}

bool LocalizationFile::ContainsTerm(const std::string& group, const std::string& term) const {
    auto g = termGroups.find(group);
    return g != termGroups.end() && g->second.count(term) > 0;
}

LocalizationFile LocalizationFile::Clone() const {
    // If parsing yields no value, the result is an empty file without fileInfo.
    return Core::NSJson::Deserialize<LocalizationFile>(Core::NSJson::Serialize(*this)).value_or(LocalizationFile{});
}

namespace {
bool ContainsIgnoreCase(const std::optional<std::string>& text, const std::string& lowerNeedle) {
    // The needle must already be lower case, since only the text is folded here. An empty needle
    // is found in any text that is present.
    return text && Core::Detail::ToLowerAscii(*text).find(lowerNeedle) != std::string::npos;
}
}  // namespace

bool LocalizationTermChangeEntry::MatchesSearch(const std::string& searchText, LocalizationEntryFilter filter) const {
    if (!PassesFilter(filter)) return false;
    const std::string needle = Core::Detail::ToLowerAscii(searchText);
    if (ContainsIgnoreCase(term, needle)) return true;
    for (const auto* t : {&originalTranslation, &newTranslation})
        if (*t && (ContainsIgnoreCase((*t)->en, needle) || ContainsIgnoreCase((*t)->ar, needle))) return true;
    return false;
}

}  // namespace API::Contracts
