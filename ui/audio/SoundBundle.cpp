/*
 * Edits a bundle's sound list and volume groups, and keeps a global list of the enabled bundles.
 */
#include "ui/audio/SoundBundle.h"

#include <algorithm>

namespace Velmo::Frontend {

// The global list holds raw pointers, so a destroyed bundle must leave it.
SoundBundle::~SoundBundle() { OnDisable(); }

void SoundBundle::Collapse(std::size_t removeIndex) {
    if (sounds.empty()) return;
    // With three sounds, an index of 7 becomes 2.
    removeIndex = std::min(removeIndex, sounds.size() - 1);
    sounds.erase(sounds.begin() + static_cast<std::ptrdiff_t>(removeIndex));
}

void SoundBundle::CheckGroupArrays() {
    if (groupNames.empty() || groupNames.size() != groupVolumes.size()) {
        groupNames = {"Default"};
        groupVolumes = {1.0f};
    }
}

std::vector<SoundBundle*>& SoundBundle::globalBundles() {
    static std::vector<SoundBundle*> bundles;
    return bundles;
}

void SoundBundle::OnEnable() {
    auto& all = globalBundles();
    // Enabling twice adds no second entry, and the bundle keeps its place.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void SoundBundle::OnDisable() { std::erase(globalBundles(), this); }

}  // namespace Velmo::Frontend
