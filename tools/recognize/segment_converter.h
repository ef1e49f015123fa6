#ifndef PIROLDA_TOOLS_RECOGNIZE_SEGMENT_CONVERTER_H
#define PIROLDA_TOOLS_RECOGNIZE_SEGMENT_CONVERTER_H

#include "tools/recognize/wav_input.h"
#include "tools/recognize/wave_layout.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes of samples read at a time: whole blocks, at most WaveSegmentBytes.
uint32_t SegmentBytes(const WaveLayout& wave);

// Decodes segments of whole blocks and converts them to 16-bit mono at 20 000 Hz as one
// stream: SDL's converter mixes the channels, and at another rate a second one resamples
// the mix. SDL's resampler starts every piece it is given on a whole output sample, so the
// mix goes to it in pieces of a whole number of the frames that make a whole number of
// output samples (rate / gcd(rate, 20 000) frames, at most a second), the rest kept for
// the next.
class SegmentConverter {
public:
    // For segments of at most segmentBytes.
    SegmentConverter(const WaveLayout& wave, uint32_t segmentBytes, WaveSampleSink sink, void* data);
    ~SegmentConverter();
    SegmentConverter(const SegmentConverter&) = delete;
    SegmentConverter& operator=(const SegmentConverter&) = delete;

    // False with the reason in error when the segment does not decode or convert.
    bool Put(const Uint8* bytes, uint32_t count, std::string& error);
    // Hands the sink the samples still held.
    bool Finish(std::string& error);

private:
    bool Decode(const Uint8* bytes, uint32_t count, std::string& error);
    int16_t* SamplesAt(std::size_t index);
    std::size_t DecodedBytes(uint32_t segmentBytes) const;
    bool Mix(const Uint8* samples, std::size_t size);
    bool Resample(const Uint8* mix, std::size_t size);
    void Drain(SDL_AudioStream* stream);

    const WaveLayout& wave;
    WaveSampleSink sink;
    void* data;
    const bool resampling;
    SDL_AudioStream* mixer = nullptr;
    SDL_AudioStream* resampler = nullptr;
    std::size_t pieceBytes;
    uint64_t framesIn = 0;       // read from the file
    uint64_t samplesOut = 0;     // handed to the sink
    std::vector<Uint8> decoded;  // a segment's samples, when they need decoding
    std::vector<Uint8> mixed;    // the mix not yet resampled: less than a piece between segments
};

#endif
