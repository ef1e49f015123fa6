#ifndef PIROLDA_TOOLS_RECOGNIZE_WAV_INPUT_H
#define PIROLDA_TOOLS_RECOGNIZE_WAV_INPUT_H

#include "platform/wave_clip.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A file is read a segment at a time: whole blocks (sample frames or ADPCM blocks, which
// hold at most 65 535 bytes) of at most this many bytes, whatever the rate.
constexpr uint32_t WaveSegmentBytes = 256 << 10;
// The most heap that reading one file takes, whatever its length or header claims: a
// segment, its decoded samples (at most four times as many bytes, for 4-bit ADPCM), their
// mix and SDL's converters.
constexpr std::size_t WaveReadingHeapBytes = 16 << 20;

// Receives the converted samples, a block at a time.
typedef void (*WaveSampleSink)(void* data, const int16_t* samples, std::size_t count);

// Reads a WAVE file of any rate and channel count (PCM, float, A-law, mu-law, MS and IMA
// ADPCM) as 16-bit mono at 20 000 Hz, the channels mixed and the rate converted, and hands
// it to the sink in blocks, so that memory stays the same whatever the length. Rates and
// channel counts outside the limits of platform/wave_clip.h are refused. Only a regular
// file is opened. False with a short description of what is wrong in error (no such file,
// not a WAVE file, cut short, unsupported format...); a file that fails while its samples
// are read may already have given some to the sink. A file without samples is an empty
// recording: true, and the sink is never called.
bool StreamWaveFile(const std::string& path, WaveSampleSink sink, void* data, std::string& error);

// The whole recording of a WAVE file at once, for callers that need it in memory.
bool ReadWaveAs20kMono(const std::string& path, std::vector<int16_t>& samples, std::string& error);

// The same for a WAVE image in memory.
bool StreamWaveBytes(const unsigned char* bytes, std::size_t size, WaveSampleSink sink, void* data,
                     std::string& error);

#endif
