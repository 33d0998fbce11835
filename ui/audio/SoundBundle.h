#pragma once
// Authored sound lists with named volume groups. Nothing plays them at run time; they are kept as
// plain data for the editor tools.
#include <string>
#include <vector>

#include "ui/audio/Speakers.h"

namespace Velmo::Frontend {

struct SoundAsset {
    std::string name;
    std::string volumeGroup;
    AudioClipRef clip;
};

class SoundBundle {
public:
    virtual ~SoundBundle();

    std::vector<SoundAsset> sounds;
    std::vector<std::string> groupNames{"Default"};
    std::vector<float> groupVolumes{1.0f};

    const std::vector<SoundAsset>& GetSounds() const { return sounds; }
    void SetSounds(std::vector<SoundAsset> value) { sounds = std::move(value); }
    // Appends one empty record.
    void Expand() { sounds.emplace_back(); }
    // Removes the element at removeIndex (the last one for an index at or past the end).
    void Collapse(std::size_t removeIndex);
    // Resets both group arrays to their defaults when they are empty or of different lengths.
    void CheckGroupArrays();

    // The bundles whose asset is enabled, in the order they were enabled.
    static std::vector<SoundBundle*>& globalBundles();
    void OnEnable();
    void OnDisable();
};

class VoiceBundle : public SoundBundle {};

}  // namespace Velmo::Frontend
