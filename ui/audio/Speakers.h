#pragma once
// Every short sound goes through the one enabled Speakers: effects and voice lines are layered on
// its main source at the stored volume of their role, button clicks on a second source so that a
// click only ever cuts the previous click. Main thread only.
#include <memory>

#include "engine/Component.h"
#include "media/Audio.h"

namespace Velmo::Frontend {

enum class AudioKind { SFX = 0, VoiceCue = 1 };

using AudioClipRef = std::shared_ptr<Media::AudioClip>;

class Speakers : public Engine::Component {
public:
    static constexpr const char* MultipleInstancesWarning = "You have multiple instance of Speaker. Please remove one.";

    std::shared_ptr<Media::AudioSource> source;
    std::shared_ptr<Media::AudioSource> uiClickSource;

    static Speakers* instance() { return instance_; }

    // Layers the clip on the instance's main source: SFX at the stored sfxVolume × 0.4, VoiceCue at
    // the stored voicesVolume, both read now. No instance, source or clip: nothing.
    static void Play(const AudioClipRef& clip, AudioKind kind);
    // Plays on the click source at the stored sfxVolume × 0.4, cutting the previous click.
    static void PlayUiClick(const AudioClipRef& clip);
    // Makes the clip the main source's own clip and starts it at `volume`.
    void PlayClip(const AudioClipRef& clip, float volume);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void EnsureClickSource();
    static inline Speakers* instance_ = nullptr;
};

// Plays a clip on the shared main source; meant to be bound to a control or an animation event.
class SoundPlayer : public Engine::Component {
public:
    void PlayClip(const AudioClipRef& clip);
};

}  // namespace Velmo::Frontend
