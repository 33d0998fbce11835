/*
 * Routes sounds to the active Speakers instance, at volumes taken from the preferences. OnEnable
 * claims the role and hooks up button clicks; until then, and after OnDisable, the static play
 * calls do nothing. Clicks have a source of their own, apart from effects and voices.
 */
#include "ui/audio/Speakers.h"

#include "app/state/Preferences.h"
#include "core/Log.h"
#include "ui/views/ButtonEx.h"

namespace Velmo::Frontend {

void Speakers::Play(const AudioClipRef& clip, AudioKind kind) {
    Speakers* s = instance_;
    if (!s || !s->source || !clip) return;
    float scale = 1.0f;
    switch (kind) {
        case AudioKind::SFX: scale = Preferences::Instance().sfxPlaybackVolume(); break;
        // Voices follow their own volume setting, separate from effects.
        case AudioKind::VoiceCue: scale = Preferences::Instance().voicesVolume(); break;
    }
    s->source->PlayOneShot(clip, scale);
}

void Speakers::PlayUiClick(const AudioClipRef& clip) {
    Speakers* s = instance_;
    if (!s || !clip) return;
    s->EnsureClickSource();
    // The volume is set on the source, so the clip plays at scale 1 and the preference is not
    // applied twice.
    s->uiClickSource->SetVolume(Preferences::Instance().sfxPlaybackVolume());
    // Cuts off the previous click, so quick presses do not pile up.
    s->uiClickSource->Stop();
    s->uiClickSource->PlayOneShot(clip, 1.0f);
}

void Speakers::PlayClip(const AudioClipRef& clip, float volume) {
    if (!source) return;
    source->clip = clip;
    source->SetVolume(volume);
    source->Play();
}

void Speakers::EnsureClickSource() {
    if (uiClickSource) return;
    uiClickSource = std::make_shared<Media::AudioSource>();
    uiClickSource->loop = false;
    uiClickSource->SetVolume(Preferences::Instance().sfxPlaybackVolume());
}

void Speakers::OnEnable() {
    // The first enabled instance keeps the role; a later one only logs a warning.
    if (instance_ && instance_ != this) Core::Log::Warning(MultipleInstancesWarning);
    else instance_ = this;
    EnsureClickSource();
    // Buttons play their click through whichever Speakers is active.
    ButtonEx::uiClickPlayer = [](const AudioClipRef& clip) { Speakers::PlayUiClick(clip); };
}

void Speakers::OnDisable() {
    // Only the active instance gives up the role: disabling a stray second one must not silence
    // the real one.
    if (instance_ == this) instance_ = nullptr;
}

void SoundPlayer::PlayClip(const AudioClipRef& clip) {
    // Plays at full volume without consulting the preferences, and does nothing when no instance
    // is active.
    if (Speakers* s = Speakers::instance()) s->PlayClip(clip, 1.0f);
}

}  // namespace Velmo::Frontend
