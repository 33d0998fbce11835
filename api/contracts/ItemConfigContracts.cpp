/*
 * Decides whether the names in a downloaded item config may be used as folder and file names. One
 * function judges a single name, and an overload per config type applies it to the folder name and
 * then to the files, stopping at the first bad one. Nothing is changed or thrown; the caller must
 * act on false.
 */
#include "api/contracts/ItemConfigContracts.h"

namespace API::Contracts {

bool IsPlainPathSegment(const std::optional<std::string>& name) {
    if (!name || name->empty() || *name == "." || *name == "..") return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and caught by the c < 0x20 test.
    for (unsigned char c : *name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

namespace {
bool FileOk(const std::optional<std::string>& file) { return !file || IsPlainPathSegment(file); }
}  // namespace

bool HasOnlyPlainFileNames(const AvatarConfig& c) {
    const auto& f = c.avatarImageFiles;
    return IsPlainPathSegment(c.fileGuid) && FileOk(f.face) && FileOk(f.mouthRest) && FileOk(f.mouthSmall) &&
           FileOk(f.mouthMedium) && FileOk(f.mouthLarge);
}

bool HasOnlyPlainFileNames(const GenericAvatarConfig& c) {
    // The cast selects the base overload; without it this function would call itself forever.
    if (!HasOnlyPlainFileNames(static_cast<const AvatarConfig&>(c))) return false;
    // A blank voice file is dropped by the voice set, not an escape.
    for (const auto& [cue, file] : c.voiceCuesFiles)
        if (!file.empty() && !IsPlainPathSegment(file)) return false;
    return true;
}

bool HasOnlyPlainFileNames(const CardBackConfig& c) { return IsPlainPathSegment(c.fileGuid) && FileOk(c.cardBackFile); }

bool HasOnlyPlainFileNames(const CardFrontConfig& c) {
    if (!IsPlainPathSegment(c.fileGuid)) return false;
    // An empty list passes, but an empty name inside it fails.
    for (const auto& suit : c.cardFrontFiles)
        for (const auto& file : suit)
            if (!IsPlainPathSegment(file)) return false;
    return true;
}

bool HasOnlyPlainFileNames(const GameThemeConfig& c) {
    return IsPlainPathSegment(c.fileGuid) && FileOk(c.backgroundFile) && FileOk(c.tableFile);
}

}  // namespace API::Contracts
