// Background noises and short non-speech events for the corpus mixer.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

enum class NoiseKind { None, White, Pink, Brown, Hum, Clicks, Music };

constexpr int NoiseKindCount = 7;

const char* NoiseKindName(NoiseKind kind);

// Music tracks that the music noise and music events are cut from.
using MusicTracks = std::vector<const std::vector<int16_t>*>;

// Appends n samples of the noise, scaled to an RMS of 1 (music: a random stretch of
// one track, scaled by that track's RMS; None: zeros).
void AppendNoise(NoiseKind kind, std::mt19937& rng, const MusicTracks& music, size_t n,
                 std::vector<float>& out);

// A short non-speech sound of the given kind (a noise burst with an envelope, a
// click train, a tap, a hum or a snippet of music), scaled to an RMS of 1.
void MakeNonSpeechEvent(NoiseKind kind, std::mt19937& rng, const MusicTracks& music,
                        std::vector<float>& out);
