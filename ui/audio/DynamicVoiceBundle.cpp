/*
 * Filters an avatar's list of voice files down to usable entries and loads a line's clip when it
 * is asked for. The bundle finds or draws an entry, and the entry itself calls the loader and
 * remembers the clip.
 */
#include "ui/audio/DynamicVoiceBundle.h"

#include <random>

#include "core/Log.h"

namespace Velmo::Frontend {

namespace {
std::mt19937& RandomSource() {
    // Seeded once and shared by all bundles, so successive draws continue one sequence.
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}
bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }
}  // namespace

Core::Task<AudioClipRef> DynamicVoiceCue::GetAudioClip() {
    if (audioClip) co_return audioClip;
    AudioClipRef clip = co_await loadAudioClipFromFile(fileName);
    // An empty result is not remembered, so the next request tries the loader again.
    if (clip) audioClip = clip;
    co_return clip;
}

bool DynamicVoiceBundle::IsPlainFileName(std::string_view name) {
    if (IsBlank(name) || name == "." || name == "..") return false;
    // Both slash styles are refused on every platform: "a/b.wav" and "a\b.wav" fail, "b.wav"
    // passes.
    return name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

DynamicVoiceBundle::DynamicVoiceBundle(const std::vector<std::pair<std::string, std::string>>& cueToFile,
                                       AudioClipLoader loader) {
    for (const auto& [cue, file] : cueToFile) {
        // A cue without a file is dropped silently, and HasCue then reports it as absent.
        if (IsBlank(file)) continue;
        if (!IsPlainFileName(file)) {
            Core::Log::Warning("Voice cue '" + cue + "' names a file outside its content folder; ignored.");
            continue;
        }
        cues_.emplace_back(cue, std::make_shared<DynamicVoiceCue>(file, loader));
    }
}

DynamicVoiceCue* DynamicVoiceBundle::Find(std::string_view cue) const {
    // With a repeated cue name the first entry wins.
    for (const auto& [name, entry] : cues_)
        if (name == cue) return entry.get();
    return nullptr;
}

Core::Task<AudioClipRef> DynamicVoiceBundle::GetCue(std::string cue) {
    DynamicVoiceCue* entry = Find(cue);
    if (!entry) co_return nullptr;
    co_return co_await entry->GetAudioClip();
}

Core::Task<AudioClipRef> DynamicVoiceBundle::GetRandomCue() {
    if (cues_.empty()) co_return nullptr;
    // Both bounds are inclusive. The check above matters here, as size() - 1 would wrap round on
    // an empty list.
    std::uniform_int_distribution<std::size_t> pick(0, cues_.size() - 1);
    auto entry = cues_[pick(RandomSource())].second;  // kept alive across the await
    co_return co_await entry->GetAudioClip();
}

}  // namespace Velmo::Frontend
