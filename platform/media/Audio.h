#pragma once
// Audio clips, sources and the output they play through. Voices keep time on the loop's unscaled
// frame clock in both outputs, so is-playing, time and the spectrum are the same with the SDL_mixer
// output and the silent one that tests use. Main thread only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Task.h"
#include "io/BackgroundWorker.h"

namespace Media {

class AudioClip {
public:
    // Decodes a WAV file (any format SDL reads) to float samples. Throws std::runtime_error.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file);
    static std::shared_ptr<AudioClip> FromWavBytes(std::span<const std::uint8_t> bytes, std::string name = {});
    // Reads and decodes on the worker; resumes on the calling loop. Faults as LoadWav throws.
    static Core::Task<std::shared_ptr<AudioClip>> LoadWavAsync(std::filesystem::path file,
                                                               Io::BackgroundWorker& worker = Io::BackgroundWorker::Shared());
    // A clip made from samples (interleaved when channels > 1).
    static std::shared_ptr<AudioClip> FromSamples(std::vector<float> samples, int channels, int frequency, std::string name = {});

    std::string name;
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    std::size_t frames() const { return channels_ ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
    double length() const { return frequency_ ? static_cast<double>(frames()) / frequency_ : 0.0; }
    const std::vector<float>& samples() const { return samples_; }
    // The sample of a channel at a frame (0 outside the clip).
    float Sample(std::size_t frame, int channel) const;
    // The original file bytes, which the mixer decodes itself.
    const std::vector<std::uint8_t>& wavBytes() const { return wav_; }
    // Opaque per-output data (the mixer's decoded chunk).
    std::shared_ptr<void> outputData;

private:
    std::vector<float> samples_;
    std::vector<std::uint8_t> wav_;
    int channels_ = 0, frequency_ = 0;
};

// Where voices are heard. Handles are positive; 0 means the voice could not start.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    virtual int Start(AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int handle) = 0;
    virtual void SetVolume(int handle, float volume) = 0;
    // False once the output itself has finished the voice (the clock decides otherwise).
    virtual bool IsAlive(int handle) const = 0;
};

// Plays nothing; voices live only on the frame clock.
class SilentAudioOutput final : public IAudioOutput {
public:
    int Start(AudioClip&, float, bool) override { return ++next_; }
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    bool IsAlive(int) const override { return true; }

private:
    int next_ = 0;
};

// SDL_mixer. Throws std::runtime_error when no audio device can be opened.
class MixerAudioOutput final : public IAudioOutput {
public:
    MixerAudioOutput();
    ~MixerAudioOutput() override;
    MixerAudioOutput(const MixerAudioOutput&) = delete;
    MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;
    int Start(AudioClip& clip, float volume, bool loop) override;
    void Stop(int handle) override;
    void SetVolume(int handle, float volume) override;
    bool IsAlive(int handle) const override;
};

// The output sources use: the mixer when it opens, else (and in tests) the silent one.
IAudioOutput& DefaultAudioOutput();
void SetDefaultAudioOutput(std::shared_ptr<IAudioOutput> output);

enum class FftWindow { Rectangular, BlackmanHarris };

class AudioSource {
public:
    explicit AudioSource(IAudioOutput& output = DefaultAudioOutput()) : output_(&output) {}
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;

    float volume() const { return volume_; }
    void SetVolume(float v);
    // Plays `clip` from the start, replacing only an earlier Play of the source's own clip.
    void Play();
    // Layers a clip over whatever plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    // Stops every voice of the source.
    void Stop();
    bool isPlaying() const;
    // Position of the own clip in seconds (0 when it does not play).
    double time() const;
    // The spectrum of what the source plays now: `out.size()` bins (a power of two, 64 for lip
    // sync) over the last 2 × bins samples of `channel`, windowed; magnitudes scaled by 1 / (2 × bins).
    void GetSpectrumData(std::span<float> out, int channel, FftWindow window) const;

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        double start = 0;
        bool own = false;
        bool loop = false;
        int handle = 0;
    };
    double Now() const;
    bool Alive(const Voice& v) const;
    void Prune() const;
    IAudioOutput* output_;
    float volume_ = 1;
    mutable std::vector<Voice> voices_;
};

// In-place radix-2 FFT magnitude helper: returns |X_k| for k < n/2 of n real samples.
std::vector<float> SpectrumMagnitudes(std::vector<float> samples);
float BlackmanHarris(std::size_t i, std::size_t n);

}  // namespace Media
