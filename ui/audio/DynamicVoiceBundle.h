#pragma once
// The voice lines of one avatar item: cue name to audio file, loaded on first request and kept.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/NSJson.h"
#include "core/Task.h"
#include "ui/audio/Speakers.h"

namespace Velmo::Frontend {

using AudioClipLoader = std::function<Core::Task<AudioClipRef>(const std::string& fileName)>;

class DynamicVoiceCue {
public:
    DynamicVoiceCue(std::string file, AudioClipLoader loader) : fileName(std::move(file)), loadAudioClipFromFile(std::move(loader)) {}

    std::string fileName;
    AudioClipLoader loadAudioClipFromFile;
    AudioClipRef audioClip;

    // The cached clip, or what the loader yields (cached when it is a clip). A loader failure
    // faults the task and leaves the cue unloaded.
    Core::Task<AudioClipRef> GetAudioClip();
};

class DynamicVoiceBundle {
public:
    // Keeps, in order, the entries whose file name is a plain file name (not blank, no folder part,
    // not "." or ".."): names come from downloaded content and must stay inside its folder.
    DynamicVoiceBundle(const std::vector<std::pair<std::string, std::string>>& cueToFile, AudioClipLoader loader);

    const std::vector<std::pair<std::string, std::shared_ptr<DynamicVoiceCue>>>& voiceCueFiles() const { return cues_; }

    bool HasCue(std::string_view cue) const { return Find(cue) != nullptr; }
    template <class E>
        requires std::is_enum_v<E>
    bool HasCue(E cue) const { return HasCue(NameOf(cue)); }

    // None for a cue the bundle does not hold.
    Core::Task<AudioClipRef> GetCue(std::string cue);
    template <class E>
        requires std::is_enum_v<E>
    Core::Task<AudioClipRef> GetCue(E cue) { return GetCue(NameOf(cue)); }
    // A uniformly chosen cue's clip; none (without drawing a number) for an empty bundle.
    Core::Task<AudioClipRef> GetRandomCue();

    static bool IsPlainFileName(std::string_view name);

private:
    template <class E>
    static std::string NameOf(E cue) { return Core::EnumNameOrNumber(cue); }
    DynamicVoiceCue* Find(std::string_view cue) const;
    std::vector<std::pair<std::string, std::shared_ptr<DynamicVoiceCue>>> cues_;
};

}  // namespace Velmo::Frontend
