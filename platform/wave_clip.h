#ifndef PIROLDA_PLATFORM_WAVE_CLIP_H
#define PIROLDA_PLATFORM_WAVE_CLIP_H

#include <cstddef>
#include <vector>

// Rates and channel counts that recordings have; SDL's converter fails on far larger ones.
const int MinWaveRate = 4000;
const int MaxWaveRate = 384000;
const int MaxWaveChannels = 8;

// True when the data is RIFF WAVE, every chunk lies inside it and its format chunk gives a
// rate and channel count within the limits above. SDL's decoder allocates what a chunk
// header claims before it reads, so a lying size must be refused first.
bool WaveChunksFit(const unsigned char* wave, std::size_t size);

// Decodes a WAVE image whose chunks fit (PCM, A-law, ...) and converts it to the given SDL
// sample format, channel count and rate; empty when it cannot be decoded.
std::vector<unsigned char> DecodeWaveClip(const unsigned char* wave, std::size_t size, int format, int channels,
                                          int rate);

#endif
