#pragma once
// The game's sound effects, synthesised: 44.1 kHz mono 16-bit WAV, peaks at −6 dBFS.
#include <cstdint>
#include <string>
#include <vector>

namespace Art {

struct SoundClip {
    std::string name;  // the sound-table role (cardPlay has several numbered variants)
    std::vector<float> samples;
};

constexpr int SampleRate = 44100;

std::vector<SoundClip> SynthesizeSounds();
// A seat's spoken line in one of the avatars' voices (0 .. Catalogue::VoiceCount - 1): a babble of
// voiced syllables with the vowels of the line's name, so each line sounds distinct and each voice
// keeps its pitch and timbre. Normalised like the effects.
std::vector<float> SynthesizeVoiceCue(int voice, const std::string& cue);
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples);

}  // namespace Art
