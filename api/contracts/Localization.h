#pragma once
// Server texts in the two interface languages, and the localization file record with its version
// stamp and the bookkeeping types of the localization editor.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/NSJson.h"

namespace API::Contracts {

struct LocalizedString {
    std::optional<std::string> en;
    std::optional<std::string> ar;
    friend bool operator==(const LocalizedString&, const LocalizedString&) = default;
};
NSJSON_RECORD(LocalizedString, en, ar)

struct LocalizationFileInfo {
    // The packed 64-bit form of a UTC date-time: ticks since 0001-01-01 in bits 0-61, bit 62 set.
    static constexpr std::int64_t UtcKindBit = std::int64_t{1} << 62;
    static constexpr std::int64_t TicksMask = UtcKindBit - 1;

    Core::DateTime createdAt;
    std::int64_t versionTimestamp = 0;

    LocalizationFileInfo() = default;
    explicit LocalizationFileInfo(Core::DateTime created);
    static LocalizationFileInfo FromTimestamp(std::int64_t versionTimestamp);
    static LocalizationFileInfo FromCurrentTime();
    // "localization-terms-{stamp}.json".
    std::string GetFileName() const;
    // "LocalizationFileInfo { createdAt = ..., versionTimestamp = ... }".
    std::string ToString() const;

    friend bool operator==(const LocalizationFileInfo& a, const LocalizationFileInfo& b) {
        return a.createdAt == b.createdAt && a.createdAt.kind == b.createdAt.kind && a.versionTimestamp == b.versionTimestamp;
    }
};
NSJSON_RECORD(LocalizationFileInfo, createdAt, versionTimestamp)

struct LocalizationFile {
    std::optional<LocalizationFileInfo> fileInfo;
    std::map<std::string, std::map<std::string, LocalizedString>> termGroups;

    static LocalizationFile CreateNew();
    // Exact (case-sensitive) keys; nothing for an absent group or term.
    std::optional<LocalizedString> GetTermTranslation(const std::string& group, const std::string& term) const;
    void SetTerm(const std::string& group, const std::string& term, const LocalizedString& translation);
    // A group left empty goes too.
    void RemoveTerm(const std::string& group, const std::string& term);
    bool ContainsTerm(const std::string& group, const std::string& term) const;
    // A deep copy by a JSON round trip.
    LocalizationFile Clone() const;
};
NSJSON_RECORD(LocalizationFile, fileInfo, termGroups)

enum class LocalizationChangeState : std::int32_t { NotChanged = 0, Changed = 1, Added = 2, Deleted = 3 };
NSJSON_ENUM(LocalizationChangeState, NotChanged, Changed, Added, Deleted)
enum class LocalizationEntryFilter : std::int32_t { All = 0, Changes = 1 };
NSJSON_ENUM(LocalizationEntryFilter, All, Changes)

struct LocalizationTermChangeEntry {
    std::optional<std::string> term;
    LocalizationChangeState state = LocalizationChangeState::NotChanged;
    std::optional<LocalizedString> originalTranslation;
    std::optional<LocalizedString> newTranslation;

    LocalizationTermChangeEntry() = default;
    LocalizationTermChangeEntry(std::string t, LocalizationChangeState s, std::optional<LocalizedString> original,
                                std::optional<LocalizedString> changed)
        : term(std::move(t)), state(s), originalTranslation(std::move(original)), newTranslation(std::move(changed)) {}

    bool PassesFilter(LocalizationEntryFilter filter) const {
        return !(filter == LocalizationEntryFilter::Changes && state == LocalizationChangeState::NotChanged);
    }
    // Ordinal, case-insensitive search in the term and the four translation texts.
    bool MatchesSearch(const std::string& searchText, LocalizationEntryFilter filter) const;
    bool IsEditingAllowed() const { return state != LocalizationChangeState::Deleted; }
};
NSJSON_RECORD(LocalizationTermChangeEntry, term, state, originalTranslation, newTranslation)

using LocalizationChanges = std::map<std::string, std::vector<LocalizationTermChangeEntry>>;

}  // namespace API::Contracts
