/*
 * Synthesizes the game's sound effects and spoken-like voice cues as mono float samples, and packs
 * samples into WAV bytes. Effects are mixed by helpers that add notes, filtered noise and thumps
 * into a buffer of fixed length, which Clip then names and levels. Voice cues turn the letters of
 * a cue's name into syllables and pass a pulse wave through three formant filters. Both routes end
 * in Normalized, so clips share one peak level. Noise comes from fixed or derived seeds, so the
 * same input repeats the same sound.
 */
#include "tools/art/SoundArt.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <iterator>
#include <numbers>
#include <string_view>

namespace Art {

namespace {
constexpr float Pi = std::numbers::pi_v<float>;
constexpr float Peak = 0.5f;  // −6 dBFS

std::vector<float> Silence(float seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * SampleRate), 0.0f); }

// White noise from a fixed sequence.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed) {}
    float Next() {
        // The state wraps at 32 bits by design. The low 8 bits are dropped because they are the
        // least random in this kind of generator; the remaining 24 fit a float exactly and map to
        // -1 up to just below 1.
        s_ = s_ * 1664525U + 1013904223U;
        return static_cast<float>(s_ >> 8) / static_cast<float>(1U << 23) - 1.0f;
    }

private:
    std::uint32_t s_;
};

// A state-variable filter; its band-pass output, centre frequency settable per sample.
class BandPass {
public:
    explicit BandPass(float q) : damp_(1.0f / q) {}
    float Process(float in, float freq) {
        // Capping the frequency at a sixth of the sample rate keeps f at or below 2 * sin(Pi / 6)
        // = 1, since larger steps bring this filter close to instability. The state carries over,
        // so samples must be fed in order.
        const float f = 2 * std::sin(Pi * std::min(freq, SampleRate / 6.0f) / SampleRate);
        low_ += f * band_;
        const float high = in - low_ - damp_ * band_;
        band_ += f * high;
        return band_;
    }
    float low() const { return low_; }

private:
    float damp_, low_ = 0, band_ = 0;
};

// A bell-like note: a sine with a quieter octave, a short attack and an exponential decay.
void AddNote(std::vector<float>& out, float start, float freq, float length, float decay, float gain = 1) {
    const auto first = static_cast<std::size_t>(start * SampleRate);
    const auto n = static_cast<std::size_t>(length * SampleRate);
    // Adds to what is already there and stops at the buffer's end; it never grows the buffer. The
    // caller must size it first or the tail of the note is lost.
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / SampleRate;
        const float env = std::min(1.0f, t / 0.004f) * std::exp(-t * decay);
        out[first + i] += gain * env * (std::sin(2 * Pi * freq * t) + 0.3f * std::sin(4 * Pi * freq * t) + 0.1f * std::sin(6 * Pi * freq * t));
    }
}

// Filtered noise with an envelope; the filter sweeps from f0 to f1.
void AddNoise(std::vector<float>& out, float start, float length, float attack, float decay, float f0, float f1, float q,
              std::uint32_t seed, float gain = 1) {
    Noise noise(seed);
    BandPass filter(q);
    const auto first = static_cast<std::size_t>(start * SampleRate);
    const auto n = static_cast<std::size_t>(length * SampleRate);
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / SampleRate, u = t / length;
        const float env = std::min(1.0f, t / attack) * std::exp(-std::max(0.0f, t - attack) * decay);
        out[first + i] += gain * env * filter.Process(noise.Next(), f0 + (f1 - f0) * u);
    }
}

// A low thump under a click.
void AddThump(std::vector<float>& out, float start, float freq, float decay, float gain = 1) {
    const auto first = static_cast<std::size_t>(start * SampleRate);
    for (std::size_t i = 0; first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / SampleRate;
        const float env = std::exp(-t * decay);
        // The thump has no length of its own: it runs until it is inaudible or the buffer ends.
        // With decay 60 that level comes after about 0.15 s, so in a 0.09 s card sound the buffer
        // ends first.
        if (env < 1e-4f) break;
        out[first + i] += gain * env * std::sin(2 * Pi * freq * t * (1 - 0.3f * t));
    }
}

std::vector<float> Normalized(std::vector<float> s) {
    // Fades of 2 ms at both ends keep the clip free of clicks.
    const std::size_t fade = std::min<std::size_t>(s.size() / 2, SampleRate / 500);
    // The fade length is capped at half the clip so the two ends never overlap. It comes before
    // the peak search, so that the level is set from what is really left.
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // An all-zero clip stays as it is instead of being divided by zero.
    if (peak > 0)
        for (float& v : s) v *= Peak / peak;
    return s;
}

SoundClip Clip(const char* name, std::vector<float> s) { return {name, Normalized(std::move(s))}; }

// Notes start `spacing` apart and ring over each other; the buffer ends with the last one, so four
// notes at 0.09 s lasting 0.5 s take 0.77 s. `notes` must not be empty, because size() - 1 would
// wrap round.
std::vector<float> Chime(const std::vector<float>& notes, float spacing, float length, float decay) {
    auto s = Silence(spacing * static_cast<float>(notes.size() - 1) + length);
    for (std::size_t i = 0; i < notes.size(); ++i) AddNote(s, spacing * static_cast<float>(i), notes[i], length, decay);
    return s;
}

// Seed changes the noise and pitch scales both the sweep and the thump, so repeated plays don't
// sound identical. At 0.92 the sweep runs from 2392 to 1656 Hz.
std::vector<float> CardPlay(std::uint32_t seed, float pitch) {
    auto s = Silence(0.09f);
    AddNoise(s, 0, 0.09f, 0.001f, 70, 2600 * pitch, 1800 * pitch, 1.2f, seed);
    AddThump(s, 0, 170 * pitch, 60, 0.5f);
    return s;
}
}  // namespace

std::vector<SoundClip> SynthesizeSounds() {
    // Notes (Hz): C5 523.25, E5 659.26, G5 783.99, A5 880, B5 987.77, C6 1046.5, E6 1318.5.
    std::vector<SoundClip> clips;
    {
        auto s = Silence(0.05f);
        AddNoise(s, 0, 0.05f, 0.0005f, 140, 3200, 2400, 1.5f, 7);
        AddNote(s, 0, 1900, 0.03f, 160, 0.35f);
        clips.push_back(Clip("buttonClick", std::move(s)));
    }
    {
        auto s = Silence(0.42f);
        AddNote(s, 0, 880, 0.2f, 9);
        AddNote(s, 0.2f, 659.26f, 0.22f, 9);
        clips.push_back(Clip("alert", std::move(s)));
    }
    clips.push_back(Clip("matchInviteReceived", Chime({659.26f, 830.61f, 987.77f}, 0.12f, 0.45f, 7)));
    clips.push_back(Clip("matchInviteAccepted", Chime({783.99f, 1174.66f}, 0.1f, 0.4f, 8)));
    clips.push_back(Clip("matchFound", Chime({523.25f, 659.26f, 783.99f, 1046.5f}, 0.09f, 0.5f, 6)));
    clips.push_back(Clip("coinReward", Chime({1318.5f, 1975.5f}, 0.08f, 0.35f, 11)));
    {
        auto s = Silence(0.08f);
        AddNoise(s, 0, 0.08f, 0.004f, 55, 4500, 2500, 0.9f, 11);
        clips.push_back(Clip("cardDeal", std::move(s)));
    }
    clips.push_back(Clip("cardPlay1", CardPlay(21, 1.0f)));
    clips.push_back(Clip("cardPlay2", CardPlay(22, 0.92f)));
    clips.push_back(Clip("cardPlay3", CardPlay(23, 1.08f)));
    {
        auto s = Silence(0.34f);
        AddNoise(s, 0, 0.34f, 0.12f, 14, 600, 3200, 1.4f, 31);
        clips.push_back(Clip("pileEat", std::move(s)));
    }
    {
        auto s = Silence(0.16f);
        AddNoise(s, 0, 0.16f, 0.04f, 30, 1500, 3800, 1.2f, 41);
        clips.push_back(Clip("pileCardLeaving", std::move(s)));
    }
    clips.push_back(Clip("turnIndicator", Chime({1318.5f}, 0, 0.3f, 12)));
    {
        // Four wood-block ticks, half a second apart; the table loops it while the turn runs out.
        auto s = Silence(2.0f);
        // Ticks fall at 0, 0.5, 1 and 1.5 s in a 2 s buffer, so the gap after the last equals the
        // others and the beat holds across the loop.
        for (int i = 0; i < 4; ++i) {
            AddNoise(s, 0.5f * static_cast<float>(i), 0.04f, 0.0005f, 120, 1800, 1700, 6, 51 + static_cast<std::uint32_t>(i));
            AddNote(s, 0.5f * static_cast<float>(i), 1200, 0.04f, 110, 0.3f);
        }
        clips.push_back(Clip("turnTimerTicking", std::move(s)));
    }
    clips.push_back(Clip("playerExit", Chime({659.26f, 493.88f}, 0.14f, 0.3f, 10)));
    clips.push_back(Clip("roundWin", Chime({659.26f, 783.99f, 987.77f}, 0.1f, 0.5f, 6)));
    clips.push_back(Clip("roundLoss", Chime({587.33f, 493.88f, 440.0f}, 0.13f, 0.5f, 6)));
    {
        auto s = Chime({523.25f, 659.26f, 783.99f}, 0.12f, 0.4f, 7);
        // The chime lasts only 0.64 s, so the buffer is lengthened before the chord is added;
        // otherwise AddNote would cut it off. The chord starts at 0.4 s and ends with the buffer
        // at 1.3 s.
        s.resize(static_cast<std::size_t>(1.3f * SampleRate), 0.0f);
        for (float f : {523.25f, 659.26f, 783.99f, 1046.5f}) AddNote(s, 0.4f, f, 0.9f, 3.5f, 0.6f);
        clips.push_back(Clip("matchWin", std::move(s)));
    }
    {
        auto s = Chime({493.88f, 440.0f, 392.0f}, 0.18f, 0.45f, 6);
        // Same padding as for the win: the chime takes 0.81 s and the chord runs from 0.56 to 1.3
        // s.
        s.resize(static_cast<std::size_t>(1.3f * SampleRate), 0.0f);
        for (float f : {261.63f, 311.13f, 392.0f}) AddNote(s, 0.56f, f, 0.74f, 3.5f, 0.6f);
        clips.push_back(Clip("matchLoss", std::move(s)));
    }
    return clips;
}

namespace {

struct Voice {
    float pitch;        // Hz at the start of a line
    float formantScale; // vocal tract: below 1 a longer one, above 1 a shorter one
    float syllable;     // seconds per syllable
    float breath;       // noise mixed into the voiced sound
};
constexpr Voice Voices[] = {
    {128, 1.0f, 0.15f, 0.04f},   // light male
    {104, 0.94f, 0.17f, 0.06f},  // warm male, slower
    {215, 1.16f, 0.14f, 0.05f},  // female
    {86, 0.9f, 0.18f, 0.08f},    // deep, gravelly
};

struct Formants {
    float f1, f2, f3;
};
// Resonance frequencies in Hz before the voice's formantScale is applied; any other letter gets
// the values for "a".
Formants VowelFormants(char vowel) {
    switch (vowel) {
        case 'e': return {480, 1850, 2550};
        case 'i': return {310, 2250, 2950};
        case 'o': return {500, 880, 2400};
        case 'u': return {350, 780, 2300};
        default: return {780, 1220, 2550};  // a
    }
}
bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

struct Syllable {
    char vowel;
    char onset;  // the consonant before the vowel, or 0
};

// The syllables of a line's name: each run of vowels is one syllable (its first vowel), with the
// consonant before it as onset. A taunt is a laugh: as many "ha"s as its number, plus one.
std::vector<Syllable> SyllablesOf(const std::string& cue) {
    std::vector<Syllable> out;
    // Only the one digit after "Taunt" counts: "Taunt2" gives three syllables. This path returns
    // before the limit of four below.
    if (cue.rfind("Taunt", 0) == 0 && cue.size() > 5 && std::isdigit(static_cast<unsigned char>(cue[5]))) {
        for (int i = 0; i <= cue[5] - '0'; ++i) out.push_back({'a', 'h'});
        return out;
    }
    // "Suit_Hearts" becomes "Hearts" and yields one syllable, "e" with onset "h"; the letters
    // after the last vowel are dropped. In "ScoreInquiry" the later consonant of a cluster wins,
    // giving c-o, r-e and q-u, and "y" counts as a consonant.
    std::string name = cue.rfind("Suit_", 0) == 0 ? cue.substr(5) : cue;
    char onset = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
        if (IsVowel(c)) {
            out.push_back({c, onset});
            onset = 0;
            while (i + 1 < name.size() && IsVowel(static_cast<char>(std::tolower(static_cast<unsigned char>(name[i + 1]))))) ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            onset = c;
        }
    }
    // A name without vowels still gets one "a", so the result is never empty.
    if (out.empty()) out.push_back({'a', 0});
    if (out.size() > 4) out.resize(4);
    return out;
}

// Hashes the cue's bytes, starting from the voice number, so each line keeps its own repeatable
// noise.
std::uint32_t Seed(int voice, const std::string& cue) {
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(voice);
    for (char c : cue) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
}
}  // namespace

std::vector<float> SynthesizeVoiceCue(int voice, const std::string& cue) {
    const Voice& v = Voices[static_cast<std::size_t>(voice) % std::size(Voices)];
    const auto syllables = SyllablesOf(cue);
    const bool laugh = cue.rfind("Taunt", 0) == 0;
    const bool question = cue == "ScoreInquiry";
    const float length = v.syllable * (laugh ? 0.75f : 1.0f);
    // The extra 0.08 s stays silent after the last syllable.
    const float total = length * static_cast<float>(syllables.size()) + 0.08f;
    auto s = Silence(total);
    Noise noise(Seed(voice, cue));
    BandPass f1(9), f2(11), f3(13), hiss(2.5f);
    // Phase, filters and noise live outside the syllable loop, so the pitch pulse runs on without
    // a jump where syllables meet.
    float phase = 0;
    for (std::size_t k = 0; k < syllables.size(); ++k) {
        const auto& syl = syllables[k];
        const Formants target = VowelFormants(syl.vowel);
        const float start = length * static_cast<float>(k);
        const auto first = static_cast<std::size_t>(start * SampleRate);
        const auto n = static_cast<std::size_t>(length * SampleRate);
        const bool sibilant = syl.onset == 's' || syl.onset == 'h' || syl.onset == 'f' || syl.onset == 'z';
        const bool plosive = syl.onset && !sibilant && std::string_view("pbtdkgqc").find(syl.onset) != std::string_view::npos;
        // Seconds the consonant takes before the vowel. Other consonants, such as "r" or "n", get
        // 0 and make no sound of their own.
        const float onset = sibilant ? 0.045f : plosive ? 0.012f : 0.0f;
        for (std::size_t i = 0; i < n && first + i < s.size(); ++i) {
            const float t = static_cast<float>(i) / SampleRate;
            const float u = static_cast<float>(first + i) / (total * SampleRate);
            // Intonation: a line falls, a question rises at its end, a laugh steps down.
            float contour = question ? 0.92f + 0.35f * u * u : 1.12f - 0.25f * u;
            // Constant within a syllable: 1.2, 1.14, 1.08 and so on.
            if (laugh) contour = 1.2f - 0.06f * static_cast<float>(k);
            const float f0 = v.pitch * contour * (1 + 0.012f * std::sin(2 * Pi * 5.5f * (start + t)));
            phase += f0 / SampleRate;
            if (phase >= 1) phase -= 1;
            // A glottal pulse: a sawtooth softened at its reset, with some breath.
            const float pulse = (1 - 2 * phase) * (1 - std::exp(-40 * phase)) + v.breath * noise.Next();
            float voiced = 0;
            if (t >= onset) {
                const float vt = t - onset, vlen = length - onset;
                // The vowel rises over 20 ms and closes over its last 45 ms, reaching zero before
                // the next syllable starts.
                const float env = std::min(1.0f, vt / 0.02f) * std::min(1.0f, std::max(0.0f, (vlen - vt) / 0.045f));
                const float fs = v.formantScale;
                voiced = env * (f1.Process(pulse, target.f1 * fs) + 0.55f * f2.Process(pulse, target.f2 * fs) +
                                0.25f * f3.Process(pulse, target.f3 * fs));
            }
            float consonant = 0;
            // The noise lasts 10 ms into the vowel so that the two blend without a gap.
            if (t < onset + 0.01f && onset > 0) {
                const float env = std::min(1.0f, t / 0.004f) * std::max(0.0f, 1 - t / (onset + 0.01f));
                consonant = (sibilant ? 0.35f : 0.6f) * env * hiss.Process(noise.Next(), sibilant ? 5200.0f : 2400.0f);
            }
            s[first + i] += voiced + consonant;
        }
    }
    return Normalized(std::move(s));
}

// Writes a 44-byte header and then 16-bit samples. Bytes are split off by shifting, so the order
// is little-endian on any machine. The size fields have 32 bits, which limits the clip's length;
// an empty input gives just the header.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the data.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(SampleRate);
    u32(SampleRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float v : samples) {
        // Clamping comes before scaling, since a value beyond 1 would overflow 16 bits and flip
        // its sign. The range is symmetric: -1 becomes -32767, and a peak of 0.5 becomes 16384.
        const auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<std::uint16_t>(s));
    }
    return out;
}

}  // namespace Art
