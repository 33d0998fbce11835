#pragma once
// The forms of a cosmetic item's "config" text, one per item kind. File names in them come from the
// server: whoever turns them into paths must accept each as one plain path segment only.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/NSJson.h"

namespace API::Contracts {

// True for one plain file or folder name: not empty, no "/" or "\\", not "." or "..", no control
// characters. Server-supplied content names are used only when they pass.
bool IsPlainPathSegment(const std::optional<std::string>& name);

class IGameItemConfig {
public:
    virtual ~IGameItemConfig() = default;
    virtual const std::optional<std::string>& GetFileGuid() const = 0;
    virtual void SetFileGuid(std::optional<std::string> guid) = 0;
};

struct AvatarImageFiles {
    std::optional<std::string> face;
    std::optional<std::string> mouthRest;
    std::optional<std::string> mouthSmall;
    std::optional<std::string> mouthMedium;
    std::optional<std::string> mouthLarge;
};
NSJSON_RECORD(AvatarImageFiles, face, mouthRest, mouthSmall, mouthMedium, mouthLarge)

using VoiceCueFile = std::pair<std::string, std::optional<std::string>>;

struct AvatarConfig : IGameItemConfig {
    std::optional<std::string> fileGuid;
    AvatarImageFiles avatarImageFiles;

    const std::optional<std::string>& GetFileGuid() const override { return fileGuid; }
    void SetFileGuid(std::optional<std::string> guid) override { fileGuid = std::move(guid); }
    virtual std::vector<VoiceCueFile> GetVoiceCueFiles() const { return {}; }
    virtual void SetVoiceCueFile(const std::string&, std::optional<std::string>) {}
};
NSJSON_RECORD(AvatarConfig, fileGuid, avatarImageFiles)

// The form of every avatar item: the catalogue reads voiceCuesFiles directly.
struct GenericAvatarConfig : AvatarConfig {
    std::map<std::string, std::string> voiceCuesFiles;
};
NSJSON_RECORD(GenericAvatarConfig, fileGuid, avatarImageFiles, voiceCuesFiles)

// An avatar whose voice cues are the members of an enumeration.
template <Core::NamedEnum T>
struct AvatarConfigOf : AvatarConfig {
    std::map<std::string, std::string> voiceCuesFiles;

    std::vector<VoiceCueFile> GetVoiceCueFiles() const override {
        std::vector<VoiceCueFile> out;
        for (const auto& entry : NSJsonEnumTable(static_cast<T*>(nullptr))) {
            auto it = voiceCuesFiles.find(std::string(entry.name));
            out.emplace_back(std::string(entry.name),
                             it == voiceCuesFiles.end() ? std::nullopt : std::optional<std::string>(it->second));
        }
        return out;
    }
    // The name must be a member (exact case, or its number); throws std::invalid_argument otherwise.
    void SetVoiceCueFile(const std::string& name, std::optional<std::string> file) override {
        std::optional<T> member;
        for (const auto& entry : NSJsonEnumTable(static_cast<T*>(nullptr)))
            if (entry.name == name) member = entry.value;
        if (!member) {
            try {
                std::size_t used = 0;
                const long long n = std::stoll(name, &used);
                if (used == name.size()) member = static_cast<T>(n);
            } catch (const std::exception&) {
            }
        }
        if (!member) throw std::invalid_argument("Requested value '" + name + "' was not found.");
        if (file) voiceCuesFiles[Core::EnumNameOrNumber(*member)] = *file;
        else voiceCuesFiles.erase(name);
    }
};
template <class J, Core::NamedEnum T, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>
void to_json(J& j, const AvatarConfigOf<T>& v) {
    to_json(j, static_cast<const AvatarConfig&>(v));
    j["voiceCuesFiles"] = v.voiceCuesFiles;
}
template <class J, Core::NamedEnum T, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>
void from_json(const J& j, AvatarConfigOf<T>& v) {
    from_json(j, static_cast<AvatarConfig&>(v));
    Core::NSJson::ReadMember(j, "voiceCuesFiles", v.voiceCuesFiles);
}

struct CardBackConfig : IGameItemConfig {
    std::optional<std::string> fileGuid;
    std::optional<std::string> cardBackFile;
    const std::optional<std::string>& GetFileGuid() const override { return fileGuid; }
    void SetFileGuid(std::optional<std::string> guid) override { fileGuid = std::move(guid); }
};
NSJSON_RECORD(CardBackConfig, fileGuid, cardBackFile)

// Outer list by suit number, inner by rank number; suit 4 (jokers) holds black and red.
struct CardFrontConfig : IGameItemConfig {
    std::optional<std::string> fileGuid;
    std::vector<std::vector<std::string>> cardFrontFiles;
    const std::optional<std::string>& GetFileGuid() const override { return fileGuid; }
    void SetFileGuid(std::optional<std::string> guid) override { fileGuid = std::move(guid); }
};
NSJSON_RECORD(CardFrontConfig, fileGuid, cardFrontFiles)

struct GameThemeConfig : IGameItemConfig {
    std::optional<std::string> fileGuid;
    std::optional<std::string> backgroundFile;
    std::optional<std::string> tableFile;
    float tableYPosition = 50.0f;
    int cardTilt = 0;
    const std::optional<std::string>& GetFileGuid() const override { return fileGuid; }
    void SetFileGuid(std::optional<std::string> guid) override { fileGuid = std::move(guid); }
};
NSJSON_RECORD(GameThemeConfig, fileGuid, backgroundFile, tableFile, tableYPosition, cardTilt)

// True when the content folder and every file the config names are plain path segments (files that
// are absent count as fine; an absent or unsafe fileGuid does not).
bool HasOnlyPlainFileNames(const AvatarConfig& config);
bool HasOnlyPlainFileNames(const GenericAvatarConfig& config);
bool HasOnlyPlainFileNames(const CardBackConfig& config);
bool HasOnlyPlainFileNames(const CardFrontConfig& config);
bool HasOnlyPlainFileNames(const GameThemeConfig& config);

}  // namespace API::Contracts
