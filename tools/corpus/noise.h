// Background noises and short non-speech events for the corpus mixer.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

// Babble: several talkers of foreign speech at once.
enum class NoiseKind { None, White, Pink, Brown, Hum, Clicks, Music, Babble };

constexpr int NoiseKindCount = 8;

const char* NoiseKindName(NoiseKind kind);

// Recordings that music and babble are cut from.
using MusicTracks = std::vector<const std::vector<int16_t>*>;

struct NoiseSources {
  MusicTracks music;   // music tracks
  MusicTracks speech;  // clips of speech for babble
};

// Appends n samples of the noise, scaled to an RMS of 1 (music: a random stretch of
// one track, scaled by that track's RMS; babble: a sum of talkers, each a run of
// random speech clips; None: zeros).
void AppendNoise(NoiseKind kind, std::mt19937& rng, const NoiseSources& sources, size_t n,
                 std::vector<float>& out);

// A short non-speech sound of the given kind (a noise burst with an envelope, a
// click train, a tap, a hum or a snippet of music), scaled to an RMS of 1.
void MakeNonSpeechEvent(NoiseKind kind, std::mt19937& rng, const NoiseSources& sources,
                        std::vector<float>& out);
