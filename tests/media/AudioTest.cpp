/*
 * Checks audio clips and sources without a sound device or real time. Clips come from generated
 * samples or from WAV bytes built in memory, and sources play them into a silent output. Playback
 * moves when a test advances the fixture's loop, so positions and spectra can be compared with
 * computed values. Loading in the background needs that loop too: the worker has to finish, and
 * then the loop has to deliver the results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/Loop.h"
#include "io/Files.h"
#include "media/Audio.h"
#include "support/TempDir.h"

namespace {

// The length is cut to whole samples: 0.25 seconds at 22050 Hz is 5512.5 and gives 5512.
std::vector<float> Sine(double frequency, double seconds, int rate, float amplitude) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2 * 3.14159265358979 * frequency * static_cast<double>(i) / rate));
    return s;
}

// A 16-bit PCM WAV file in memory.
std::vector<std::uint8_t> Wav(const std::vector<float>& samples, int channels, int rate) {
    std::vector<std::uint8_t> out;
    // WAV numbers are stored low byte first, so the bytes are shifted out by hand and do not
    // depend on the machine: 36 becomes 36, 0, 0, 0.
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    auto put16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header make 36, plus the samples.
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format chunk has 16 bytes: format 1 (PCM), channels, rate, bytes per second, bytes per
    // frame and bits per sample. Size and order are fixed, since a reader finds the fields by
    // position.
    put32(16);
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * channels * 2));
    put16(static_cast<std::uint16_t>(channels * 2));
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    // Samples have to lie between -1 and 1 to fit 16 bits; 0.5 becomes 16384. Going through the
    // signed type keeps the bit pattern of negative values. With two channels the input is already
    // interleaved.
    for (float f : samples) put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(f * 32767))));
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    // The scope makes this loop the current one for the test. It is declared after the loop and so
    // is destroyed before it.
    Core::Loop loop;
    Core::LoopScope scope{loop};
    Media::SilentAudioOutput output;
    std::shared_ptr<Media::AudioClip> oneSecond =
        Media::AudioClip::FromSamples(Sine(440, 1.0, 8000, 0.5f), 1, 8000, "tone");
    std::shared_ptr<Media::AudioClip> halfSecond =
        Media::AudioClip::FromSamples(Sine(440, 0.5, 8000, 0.5f), 1, 8000, "short");
};

TEST_F(AudioTest, WavFilesDecodeWithTheirFormat) {
    auto clip = Media::AudioClip::FromWavBytes(Wav(Sine(440, 0.25, 22050, 0.5f), 1, 22050), "beep");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    // The clip really holds 5512 frames, a little under 0.25 seconds, which the tolerance covers.
    EXPECT_NEAR(clip->length(), 0.25, 1e-3);
    EXPECT_NEAR(clip->Sample(12, 0), 0.5f * std::sin(2 * 3.14159265 * 440 * 12 / 22050.0), 1e-3);
    // 200 interleaved samples in two channels make 100 frames.
    auto stereo = Media::AudioClip::FromWavBytes(Wav(std::vector<float>(200, 0.25f), 2, 8000));
    EXPECT_EQ(stereo->frames(), 100u);
    EXPECT_EQ(stereo->Sample(1000, 0), 0.0f);  // past the end
    EXPECT_EQ(stereo->Sample(0, 5), 0.0f);     // no such channel

    // The bad inputs are an empty file, this one cut off inside its header, and 44 bytes that have
    // a full header's length but none of its tags.
    auto wav = Wav(std::vector<float>(100, 0), 1, 8000);
    for (std::vector<std::uint8_t> bad : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(wav.begin(), wav.begin() + 20),
                                          std::vector<std::uint8_t>(44, 'x')})
        EXPECT_THROW(Media::AudioClip::FromWavBytes(bad), std::runtime_error);
}

TEST_F(AudioTest, VoicesAdvanceOnTheFrameClock) {
    Media::AudioSource source(output);
    EXPECT_FALSE(source.isPlaying());
    source.clip = oneSecond;
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    loop.AdvanceTime(0.5);
    EXPECT_NEAR(source.time(), 0.5, 1e-6);
    // The total of 1.1 seconds passes the clip's end at 1.0, so the source stops by itself and its
    // time returns to 0.
    loop.AdvanceTime(0.6);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0);
}

TEST_F(AudioTest, OneShotsLayerAndPlayReplacesOnlyTheOwnClip) {
    Media::AudioSource source(output);
    source.clip = oneSecond;
    source.PlayOneShot(halfSecond);
    source.PlayOneShot(halfSecond, 0.5f);
    loop.AdvanceTime(0.25);
    source.Play();
    loop.AdvanceTime(0.25);
    source.Play();  // restarts the own clip, keeps the one-shots
    // The time is that of the own clip: without the restart it would read 0.25.
    EXPECT_NEAR(source.time(), 0.0, 1e-6);
    loop.AdvanceTime(0.1);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());

    source.loop = true;
    source.Play();
    // Two full rounds of the one-second clip and a quarter of the third, so the time reads 0.25.
    loop.AdvanceTime(2.25);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25, 1e-3);
}

TEST_F(AudioTest, SpectrumPeaksAtTheToneWithLittleLeakage) {
    // 1000 Hz at 8 kHz over 128 samples lies in bin 16.
    auto tone = Media::AudioClip::FromSamples(Sine(1000, 1.0, 8000, 0.5f), 1, 8000);
    Media::AudioSource source(output);
    // 64 bins stand for 128 samples, so at 8000 Hz each bin is 62.5 Hz wide.
    std::vector<float> bins(64);
    source.GetSpectrumData(bins, 0, Media::FftWindow::BlackmanHarris);
    // With nothing playing the call still fills the bins, with zeros.
    EXPECT_EQ(*std::max_element(bins.begin(), bins.end()), 0.0f);  // silent
    source.PlayOneShot(tone);
    loop.AdvanceTime(0.5);
    source.GetSpectrumData(bins, 0, Media::FftWindow::BlackmanHarris);
    EXPECT_EQ(std::max_element(bins.begin(), bins.end()) - bins.begin(), 16);
    EXPECT_NEAR(bins[16], 0.5f * 0.35875f / 2, 0.01f);  // amplitude × the window's mean / 2
    EXPECT_LT(bins[30], bins[16] * 1e-3f);

    // An off-bin tone leaks far less with the window than without.
    auto offBin = Media::AudioClip::FromSamples(Sine(1031.25, 1.0, 8000, 0.5f), 1, 8000);
    // 1031.25 Hz is 16.5 bins, halfway between two of them, where a tone leaks the most.
    Media::AudioSource other(output);
    other.PlayOneShot(offBin);
    loop.AdvanceTime(0.2);
    std::vector<float> plain(64), windowed(64);
    other.GetSpectrumData(plain, 0, Media::FftWindow::Rectangular);
    other.GetSpectrumData(windowed, 0, Media::FftWindow::BlackmanHarris);
    // Dividing by bin 16 cancels the different gain of the two windows. Far from the tone, the
    // windowed spectrum must be at least a hundred times lower.
    EXPECT_LT(windowed[40] / windowed[16], plain[40] / plain[16] * 0.01f);

    // Volume scales the spectrum.
    source.SetVolume(0.5f);
    std::vector<float> quiet(64);
    source.GetSpectrumData(quiet, 0, Media::FftWindow::BlackmanHarris);
    // The loop has moved on by 0.2 seconds since bins was read, but that is 200 whole periods of
    // the tone. The same samples are measured again, and just the volume differs.
    EXPECT_NEAR(quiet[16], bins[16] / 2, 1e-4);
    // 60 bins would need a transform over 120 samples, which is not a power of two.
    std::vector<float> odd(60);
    EXPECT_THROW(source.GetSpectrumData(odd, 0, Media::FftWindow::BlackmanHarris), std::invalid_argument);
}

}  // namespace

namespace {

TEST_F(AudioTest, SpeechLevelsFallBetweenTheLipSyncThresholds) {
    // Mean of the 64 bins, as the talking avatar reads it: quiet noise rests, speech-loud noise moves the mouth.
    auto meanFor = [&](float amplitude) {
        std::vector<float> noise(8000);
        std::uint32_t seed = 12345;
        for (auto& s : noise) {
            // A fixed seed and unsigned arithmetic, which wraps by definition, give the same noise
            // in every run.
            seed = seed * 1664525u + 1013904223u;
            // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^23 gives 0 up
            // to just under 2, and subtracting 1 centres the noise on zero.
            s = amplitude * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
        // A new source for each call keeps the noise of an earlier call out of the sum.
        Media::AudioSource source(output);
        source.PlayOneShot(Media::AudioClip::FromSamples(std::move(noise), 1, 8000));
        loop.AdvanceTime(0.5);
        std::vector<float> bins(64);
        source.GetSpectrumData(bins, 0, Media::FftWindow::BlackmanHarris);
        double sum = 0;
        for (float b : bins) sum += b;
        return sum / 64;
    };
    EXPECT_LT(meanFor(0.005f), 0.0005);
    const double speech = meanFor(0.2f);
    EXPECT_GT(speech, 0.003);
    EXPECT_LT(speech, 0.05);
}

TEST_F(AudioTest, ClipsLoadOffTheMainThread) {
    TestSupport::TempDir folder;  // a folder of its own: concurrent runs share the system's
    const auto file = folder / "async.wav";
    const auto bytes = Wav(Sine(440, 0.1, 8000, 0.5f), 1, 8000);
    Io::Files::WriteAtomic(file, std::span<const std::uint8_t>(bytes));
    // Declared after the folder, so the worker is gone before the folder it reads from is removed.
    Io::BackgroundWorker worker;
    auto ok = Media::AudioClip::LoadWavAsync(file, worker);
    auto missing = Media::AudioClip::LoadWavAsync(file.string() + ".none", worker);
    // Both steps are needed, in this order: the worker finishes reading the files, then the loop
    // runs what was posted to it and completes the tasks.
    worker.WaitIdle();
    loop.DrainPosted();
    ASSERT_TRUE(ok.IsCompleted());
    EXPECT_NEAR(ok.Get()->length(), 0.1, 1e-3);
    // A missing file shows up as a faulted task, not as an exception from the call that started
    // the load.
    EXPECT_TRUE(missing.IsFaulted());
}

}  // namespace
