/*
 * Decodes WAV data into float clips and plays them as voices, each a clip with a start time and an
 * output handle. The output makes the sound, but whether a voice still plays, where it is and what
 * spectrum it has come from the loop's clock and the clip's own samples. Asking for any of these
 * first prunes voices whose time is up, so the voice list changes even in const methods. A source
 * keeps a plain pointer to its output, which must therefore outlive it.
 */
#include "media/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <map>
#include <stdexcept>

#include "core/Log.h"
#include "core/Loop.h"
#include "io/Files.h"

namespace Media {

// ---- clips

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
    auto bytes = Io::Files::ReadAllBytes(file);
    return FromWavBytes(bytes, file.stem().string());
}

Core::Task<std::shared_ptr<AudioClip>> AudioClip::LoadWavAsync(std::filesystem::path file, Io::BackgroundWorker& worker) {
    auto source = std::make_shared<Core::TaskCompletionSource<std::shared_ptr<AudioClip>>>();
    auto task = source->TakeTask();
    // The completion source is shared with the queued job, so it lives until the worker has
    // answered. Whatever LoadWav throws is caught in the job and handed to the task instead of
    // escaping on the worker's thread.
    worker.Enqueue([source, file = std::move(file)] {
        try {
            source->TrySetResult(LoadWav(file));
        } catch (...) {
            source->TrySetException(std::current_exception());
        }
    });
    return task;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::span<const std::uint8_t> bytes, std::string name) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) throw std::runtime_error(std::string("WAV could not be read: ") + SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
        throw std::runtime_error(std::string("WAV could not be decoded: ") + SDL_GetError());
    if (spec.channels < 1 || spec.channels > 8 || spec.freq <= 0 || spec.freq > 384000) {
        SDL_FreeWAV(buffer);
        throw std::runtime_error("WAV has an unsupported channel count or rate");
    }
    SDL_AudioCVT cvt;
    // Only the sample format changes; channels and rate go in and out the same. The conversion
    // runs in place, so the work buffer is sized for the growth: 1000 bytes of 16-bit audio become
    // 2000 bytes, or 500 floats.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) < 0) {
        SDL_FreeWAV(buffer);
        throw std::runtime_error(std::string("WAV could not be converted: ") + SDL_GetError());
    }
    std::vector<std::uint8_t> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::copy(buffer, buffer + length, work.begin());
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) throw std::runtime_error(std::string("WAV conversion failed: ") + SDL_GetError());
    const std::size_t converted = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    std::vector<float> samples(converted / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    auto clip = FromSamples(std::move(samples), spec.channels, spec.freq, std::move(name));
    // Kept because the mixer output decodes the file bytes, not the float samples; a clip made
    // directly by FromSamples has none and is silent there.
    clip->wav_.assign(bytes.begin(), bytes.end());
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> samples, int channels, int frequency, std::string name) {
    if (channels < 1 || channels > 8 || frequency <= 0) throw std::invalid_argument("Bad clip format");
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Drops an incomplete last frame: 7 stereo samples become 6, or 3 frames.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    clip->samples_ = std::move(samples);
    return clip;
}

float AudioClip::Sample(std::size_t frame, int channel) const {
    if (channel < 0 || channel >= channels_ || frame >= frames()) return 0;
    return samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
}

// ---- outputs

namespace {

struct MixerChunk {
    Mix_Chunk* chunk = nullptr;
    ~MixerChunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

std::shared_ptr<IAudioOutput>& DefaultSlot() {
    static std::shared_ptr<IAudioOutput> output;
    return output;
}

}  // namespace

MixerAudioOutput::MixerAudioOutput() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("No audio: ") + SDL_GetError());
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) throw std::runtime_error(std::string("No audio device: ") + Mix_GetError());
    Mix_AllocateChannels(32);
}

MixerAudioOutput::~MixerAudioOutput() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
}

// The decoded chunk is cached on the clip, so later voices reuse it. A failed decode caches a
// holder with no chunk, and later starts return 0 without another attempt.
int MixerAudioOutput::Start(AudioClip& clip, float volume, bool loop) {
    if (!clip.outputData) {
        auto holder = std::make_shared<MixerChunk>();
        const auto& wav = clip.wavBytes();
        if (!wav.empty()) holder->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        clip.outputData = holder;
    }
    auto* chunk = static_cast<MixerChunk*>(clip.outputData.get())->chunk;
    if (!chunk) return 0;
    // Channel -1 asks SDL_mixer for a free one; when all 32 are busy the voice gets handle 0.
    // Handles are the channel plus one, so channel 0 is not mistaken for a failure.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    return channel + 1;
}

void MixerAudioOutput::Stop(int handle) {
    if (handle > 0) Mix_HaltChannel(handle - 1);
}

void MixerAudioOutput::SetVolume(int handle, float volume) {
    if (handle > 0) Mix_Volume(handle - 1, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool MixerAudioOutput::IsAlive(int handle) const { return handle > 0 && Mix_Playing(handle - 1) != 0; }

IAudioOutput& DefaultAudioOutput() {
    auto& slot = DefaultSlot();
    if (!slot) {
        try {
            slot = std::make_shared<MixerAudioOutput>();
        } catch (const std::exception& e) {
            Core::Log::Warning(std::string("Sound is off: ") + e.what());
            // The silent output fills the slot too, so the device is tried and the warning logged
            // once, not for every source.
            slot = std::make_shared<SilentAudioOutput>();
        }
    }
    return *slot;
}

// Affects only sources built afterwards, since a source stores the output's address when
// constructed. Sources still using the old output need someone else to keep it alive. After a
// null, the next DefaultAudioOutput call tries the mixer.
void SetDefaultAudioOutput(std::shared_ptr<IAudioOutput> output) { DefaultSlot() = std::move(output); }

// ---- sources

AudioSource::~AudioSource() {
    for (const auto& v : voices_) output_->Stop(v.handle);
}

double AudioSource::Now() const {
    auto* loop = Core::Loop::CurrentOrNull();
    return loop ? loop->Clock().UnscaledTime() : 0.0;
}

// The clock alone decides; the output is not asked. A looping voice lasts until it is stopped, and
// a non-looping clip of zero length is over at once.
bool AudioSource::Alive(const Voice& v) const {
    if (!v.clip) return false;
    if (!v.loop && Now() - v.start >= v.clip->length()) return false;
    return true;
}

void AudioSource::Prune() const {
    std::erase_if(voices_, [&](const Voice& v) {
        if (Alive(v)) return false;
        output_->Stop(v.handle);
        return true;
    });
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    for (const auto& voice : voices_) output_->SetVolume(voice.handle, volume_ * voice.volumeScale);
}

void AudioSource::Play() {
    // Runs before the null check, so Play with no clip still stops the earlier own voice.
    // One-shots stay. At most one own voice exists at a time, which time() relies on.
    std::erase_if(voices_, [&](const Voice& v) {
        if (!v.own) return false;
        output_->Stop(v.handle);
        return true;
    });
    if (!clip) return;
    // The loop flag is copied into the voice, so changing `loop` later takes effect at the next
    // Play. A voice whose handle is 0 is kept as well: it is unheard but counts as playing until
    // its time is up.
    Voice v{clip, 1.0f, Now(), true, loop, 0};
    v.handle = output_->Start(*clip, volume_, loop);
    voices_.push_back(std::move(v));
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    Prune();
    Voice v{oneShot, volumeScale, Now(), false, false, 0};
    v.handle = output_->Start(*oneShot, volume_ * volumeScale, false);
    voices_.push_back(std::move(v));
}

void AudioSource::Stop() {
    for (const auto& v : voices_) output_->Stop(v.handle);
    voices_.clear();
}

bool AudioSource::isPlaying() const {
    Prune();
    return !voices_.empty();
}

double AudioSource::time() const {
    Prune();
    for (const auto& v : voices_) {
        if (!v.own) continue;
        const double t = Now() - v.start;
        // A 2 s loop started 5 s ago is at 1 s. The length check avoids fmod by zero.
        return v.loop && v.clip->length() > 0 ? std::fmod(t, v.clip->length()) : t;
    }
    return 0;
}

// The weight is about 0.00006 at both ends and 1 in the middle, which reduces leakage between
// bins. A single point would divide by zero, so it gets weight 1.
float BlackmanHarris(std::size_t i, std::size_t n) {
    if (n < 2) return 1;
    const double x = 2.0 * 3.14159265358979323846 * static_cast<double>(i) / static_cast<double>(n - 1);
    return static_cast<float>(0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x));
}

std::vector<float> SpectrumMagnitudes(std::vector<float> samples) {
    const std::size_t n = samples.size();
    std::vector<std::complex<float>> a(samples.begin(), samples.end());
    // j counts in reversed bits beside i: for n = 8 it runs 4, 2, 6, 1, so a[1] and a[4] trade
    // places. The i < j test keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {  // bit reversal
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring half-length transforms into ones of length len, with wk
    // stepping through the roots of unity; this needs n to be a power of two.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const float angle = -2.0f * 3.14159265358979f / static_cast<float>(len);
        const std::complex<float> w(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<float> wk(1, 0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
    std::vector<float> out(n / 2);
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = std::abs(a[k]);
    return out;
}

void AudioSource::GetSpectrumData(std::span<float> out, int channel, FftWindow window) const {
    std::fill(out.begin(), out.end(), 0.0f);
    const std::size_t bins = out.size();
    if (bins < 1 || (bins & (bins - 1)) != 0) throw std::invalid_argument("Spectrum size must be a power of two");
    Prune();
    if (voices_.empty()) return;
    const std::size_t n = bins * 2;
    std::vector<float> mixed(n, 0.0f);
    const double now = Now();
    for (const auto& v : voices_) {
        const auto& c = *v.clip;
        const int ch = std::clamp(channel, 0, c.channels() - 1);
        double t = now - v.start;
        if (v.loop && c.length() > 0) t = std::fmod(t, c.length());
        const auto end = static_cast<std::int64_t>(t * c.frequency());
        const float gain = volume_ * v.volumeScale;
        // Reads the n frames that end at the play position: 64 bins at 0.5 s of a 44100 Hz clip
        // cover frames 21922 to 22049. Frames before the start or past the end add nothing.
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t frame = end - static_cast<std::int64_t>(n) + static_cast<std::int64_t>(i);
            if (frame >= 0) mixed[i] += c.Sample(static_cast<std::size_t>(frame), ch) * gain;
        }
    }
    if (window == FftWindow::BlackmanHarris)
        for (std::size_t i = 0; i < n; ++i) mixed[i] *= BlackmanHarris(i, n);
    const auto mags = SpectrumMagnitudes(std::move(mixed));
    for (std::size_t k = 0; k < bins; ++k) out[k] = mags[k] / static_cast<float>(n);
}

}  // namespace Media
