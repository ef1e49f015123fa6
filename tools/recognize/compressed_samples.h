#ifndef PIROLDA_TOOLS_RECOGNIZE_COMPRESSED_SAMPLES_H
#define PIROLDA_TOOLS_RECOGNIZE_COMPRESSED_SAMPLES_H

#include <cstddef>
#include <cstdint>
#include <string>

// Decoders of the compressed WAVE sample formats, from bytes in memory to interleaved
// 16-bit samples. None writes more than its description promises, whatever the bytes hold.

enum WaveFormatTag : uint16_t {
    TagPcm = 1,
    TagMsAdpcm = 2,
    TagFloat = 3,
    TagALaw = 6,
    TagMuLaw = 7,
    TagImaAdpcm = 0x11,
    TagExtensible = 0xFFFE,
};

// A block's predictor index is one byte, so no more predictor pairs can be chosen.
constexpr int MaxAdpcmCoefficients = 256;

struct AdpcmLayout {
    uint16_t tag;  // TagMsAdpcm or TagImaAdpcm
    uint16_t channels;
    uint16_t blockAlign;
    uint32_t framesPerBlock;
    int coefficientCount;  // the predictor pairs of an MS ADPCM format chunk
    int16_t coefficients[MaxAdpcmCoefficients][2];
};

// Reads the ADPCM layout of a format chunk of at least 16 bytes; false with a short
// description in error when the channel count (1 to MaxWaveChannels), block size, samples
// per block or predictor table do not fit together.
bool ReadAdpcmLayout(const unsigned char* format, std::size_t length, AdpcmLayout& layout, std::string& error);

// Decodes one block, or the shorter block that can end a recording, into out, which has
// room for framesPerBlock x channels samples: the whole frames the bytes hold, at most
// framesPerBlock. Their count, or -1 when the block's header is damaged.
long DecodeAdpcmBlock(const AdpcmLayout& layout, const unsigned char* block, std::size_t size, int16_t* out);

// One 16-bit sample for each byte.
void DecodeALaw(const unsigned char* in, std::size_t count, int16_t* out);
void DecodeMuLaw(const unsigned char* in, std::size_t count, int16_t* out);

#endif
