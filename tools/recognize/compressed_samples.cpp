/*
 * Decodes the compressed WAVE codings to 16-bit samples: IMA and Microsoft ADPCM blocks and the
 * two G.711 companding laws. ReadAdpcmLayout checks a format chunk once and fills the AdpcmLayout
 * whose channels, block size, frames per block and predictor table bound what DecodeAdpcmBlock
 * writes; every block then decodes on its own, its header restarting each channel's predictor,
 * with frames interleaved by channel in out.
 */
#include "tools/recognize/compressed_samples.h"

#include "platform/wave_clip.h"
#include "tools/recognize/little_endian.h"

#include <algorithm>
#include <cstdio>

namespace {

// Indexed by a step index kept between 0 and MaxImaStepIndex; each nibble moves that index by the
// ImaIndexSteps entry of its low three bits.
constexpr int MaxImaStepIndex = 88;
const int16_t ImaSteps[MaxImaStepIndex + 1] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};
const int ImaIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::size_t ImaHeaderBytes = 4;     // per channel: first sample, step index, reserved
constexpr std::size_t ImaGroupBytes = 4;      // per channel: eight samples, low nibble first
constexpr std::size_t MsAdpcmHeaderBytes = 7;  // per channel: predictor, delta, two samples

// Indexed by the nibble: the scale applied to the delta, in 1/256ths, the result held between
// MsMinDelta and MsMaxDelta.
const int MsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
constexpr int MsMinDelta = 16;
constexpr int MsMaxDelta = 0xFFFF;  // the block header's field holds no more

int16_t Clamp16(long v)
{
    return static_cast<int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

bool Damaged(std::string& error, const char* what, const AdpcmLayout& layout)
{
    char text[120];
    std::snprintf(text, sizeof text, "damaged format chunk: %s for %u channels in blocks of %u bytes", what,
                  layout.channels, layout.blockAlign);
    error = text;
    return false;
}

struct ImaChannel {
    int sample;
    int index;

    // The difference is step/8, plus step, step/2 and step/4 for nibble bits 4, 2 and 1; bit 8
    // negates it. Index 0 (step 7) with nibble 7: 0 + 7 + 3 + 1 = 11 is added and the index moves
    // to 8.
    int16_t Next(int nibble)
    {
        const int step = ImaSteps[index];
        int difference = step >> 3;
        if (nibble & 4) difference += step;
        if (nibble & 2) difference += step >> 1;
        if (nibble & 1) difference += step >> 2;
        sample = Clamp16(nibble & 8 ? sample - difference : sample + difference);
        index = std::clamp(index + ImaIndexSteps[nibble & 7], 0, MaxImaStepIndex);
        return static_cast<int16_t>(sample);
    }
};

// Frame 0 is each channel's header sample; then each four-byte group, groups interleaved by
// channel, carries that channel's next eight frames, low nibble first. A mono block of 256 bytes
// has 63 groups, so 1 + 63 × 8 = 505 frames, fewer when framesPerBlock says so.
long DecodeImaBlock(const AdpcmLayout& layout, const unsigned char* block, std::size_t size, int16_t* out)
{
    const std::size_t channels = layout.channels;
    // A block shorter than its headers gives no frames rather than an error.
    if (size < ImaHeaderBytes * channels) return 0;
    ImaChannel state[MaxWaveChannels];
    for (std::size_t c = 0; c < channels; ++c) {
        const unsigned char* header = block + ImaHeaderBytes * c;
        state[c] = {static_cast<int16_t>(Le16(header)), header[2]};
        if (state[c].index > MaxImaStepIndex) return -1;
        out[c] = static_cast<int16_t>(state[c].sample);
    }
    const std::size_t groups = (size - ImaHeaderBytes * channels) / (ImaGroupBytes * channels);
    const long frames = static_cast<long>(std::min<std::size_t>(layout.framesPerBlock, 1 + groups * 8));
    const unsigned char* data = block + ImaHeaderBytes * channels;
    for (std::size_t g = 0; g < groups; ++g) {
        for (std::size_t c = 0; c < channels; ++c) {
            const unsigned char* group = data + (g * channels + c) * ImaGroupBytes;
            for (std::size_t k = 0; k < 2 * ImaGroupBytes; ++k) {
                const long frame = static_cast<long>(1 + g * 8 + k);
                // Stopping at frames keeps the padding nibbles of the last group out of out.
                if (frame >= frames) break;
                const int nibble = k & 1 ? group[k / 2] >> 4 : group[k / 2] & 0xF;
                out[frame * channels + c] = state[c].Next(nibble);
            }
        }
    }
    return frames;
}

// The header holds every channel's predictor index, then the deltas, then the newer sample and
// then the older, each field interleaved by channel; the older sample is frame 0 and the newer
// frame 1. Nibbles then run channel by channel, high nibble first. A mono block of 256 bytes gives
// 2 + 498 = 500 frames.
long DecodeMsAdpcmBlock(const AdpcmLayout& layout, const unsigned char* block, std::size_t size, int16_t* out)
{
    const std::size_t channels = layout.channels;
    if (size < MsAdpcmHeaderBytes * channels) return 0;
    int coefficient1[MaxWaveChannels], coefficient2[MaxWaveChannels];
    int delta[MaxWaveChannels], sample1[MaxWaveChannels], sample2[MaxWaveChannels];
    for (std::size_t c = 0; c < channels; ++c) {
        if (block[c] >= layout.coefficientCount) return -1;
        coefficient1[c] = layout.coefficients[block[c]][0];
        coefficient2[c] = layout.coefficients[block[c]][1];
        delta[c] = Le16(block + channels + 2 * c);
        sample1[c] = static_cast<int16_t>(Le16(block + 3 * channels + 2 * c));
        sample2[c] = static_cast<int16_t>(Le16(block + 5 * channels + 2 * c));
        out[c] = static_cast<int16_t>(sample2[c]);
        out[channels + c] = static_cast<int16_t>(sample1[c]);
    }
    const std::size_t nibbles = (size - MsAdpcmHeaderBytes * channels) * 2;
    const long frames = static_cast<long>(std::min<std::size_t>(layout.framesPerBlock, 2 + nibbles / channels));
    const unsigned char* data = block + MsAdpcmHeaderBytes * channels;
    for (std::size_t i = 0; i < nibbles; ++i) {
        const std::size_t c = i % channels;
        const long frame = static_cast<long>(2 + i / channels);
        if (frame >= frames) break;
        const int nibble = i & 1 ? data[i / 2] & 0xF : data[i / 2] >> 4;
        const long predicted =
            (static_cast<long>(sample1[c]) * coefficient1[c] + static_cast<long>(sample2[c]) * coefficient2[c]) / 256;
        // The prediction weighs the last two samples by coefficients in 1/256ths, and the nibble
        // adds a signed −8 to 7 times the delta.
        const int16_t sample = Clamp16(predicted + static_cast<long>(nibble >= 8 ? nibble - 16 : nibble) * delta[c]);
        sample2[c] = sample1[c];
        sample1[c] = sample;
        // With delta 16, nibble 0 gives 230 × 16 / 256 = 14, which is raised back to MsMinDelta.
        delta[c] = std::clamp(MsAdaptation[nibble] * delta[c] / 256, MsMinDelta, MsMaxDelta);
        out[frame * channels + c] = sample;
    }
    return frames;
}

}  // namespace

// Offsets follow the format chunk: bits per sample at 14, samples per block at 18 when the chunk
// reaches 20 bytes, and for MS ADPCM the pair count at 20 and the pairs from 22.
bool ReadAdpcmLayout(const unsigned char* format, std::size_t length, AdpcmLayout& layout, std::string& error)
{
    layout.tag = Le16(format);
    layout.channels = Le16(format + 2);
    layout.blockAlign = Le16(format + 12);
    const uint16_t bits = Le16(format + 14);
    if (bits != 4) {
        char text[96];
        std::snprintf(text, sizeof text, "unsupported format: %u-bit samples of format 0x%04x", bits, layout.tag);
        error = text;
        return false;
    }
    const std::size_t channels = layout.channels;
    if (channels == 0 || channels > MaxWaveChannels) return Damaged(error, "no decoder", layout);
    const bool ima = layout.tag == TagImaAdpcm;
    const std::size_t header = (ima ? ImaHeaderBytes : MsAdpcmHeaderBytes) * channels;
    // IMA bodies must be whole four-byte groups per channel; MS ADPCM bodies may have any length.
    if (layout.blockAlign < header || (ima && (layout.blockAlign - header) % (ImaGroupBytes * channels) != 0))
        return Damaged(error, "no whole block", layout);
    // The frames a full block holds: the header frames plus two nibbles per body byte shared by
    // the channels; a stereo IMA block of 2048 bytes holds 1 + 2040 × 2 / 2 = 2041.
    const uint32_t most = static_cast<uint32_t>(ima ? 1 + (layout.blockAlign - header) * 2 / channels
                                                    : 2 + (layout.blockAlign - header) * 2 / channels);
    layout.framesPerBlock = length >= 20 ? Le16(format + 18) : 0;
    // An absent or zero count means a full block.
    if (layout.framesPerBlock == 0) layout.framesPerBlock = most;
    // MS ADPCM blocks carry two frames in their header, so fewer cannot be.
    if (layout.framesPerBlock > most || (!ima && layout.framesPerBlock < 2))
        return Damaged(error, "samples per block that do not fit", layout);
    layout.coefficientCount = 0;
    if (!ima) {
        const std::size_t count = length >= 22 ? Le16(format + 20) : 0;
        if (count == 0 || count > MaxAdpcmCoefficients || 22 + 4 * count > length)
            return Damaged(error, "no predictor table", layout);
        layout.coefficientCount = static_cast<int>(count);
        for (std::size_t i = 0; i < count; ++i) {
            layout.coefficients[i][0] = static_cast<int16_t>(Le16(format + 22 + 4 * i));
            layout.coefficients[i][1] = static_cast<int16_t>(Le16(format + 24 + 4 * i));
        }
    }
    return true;
}

// Every tag but TagImaAdpcm goes to the MS ADPCM decoder.
long DecodeAdpcmBlock(const AdpcmLayout& layout, const unsigned char* block, std::size_t size, int16_t* out)
{
    return layout.tag == TagImaAdpcm ? DecodeImaBlock(layout, block, size, out)
                                     : DecodeMsAdpcmBlock(layout, block, size, out);
}

// A-law: the XOR restores the inverted bits, bits 4 to 6 pick the segment and so the shift, the
// low four bits the position in it, and bit 7 set means positive. Byte 0xD5 gives code 0x80:
// segment 0, magnitude 8, so +8.
void DecodeALaw(const unsigned char* in, std::size_t count, int16_t* out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const int code = in[i] ^ 0x55;
        const int segment = (code >> 4) & 7;
        int magnitude = (code & 0xF) << 4 | 8;
        if (segment > 0) magnitude = (magnitude | 0x100) << (segment - 1);
        out[i] = static_cast<int16_t>(code & 0x80 ? magnitude : -magnitude);
    }
}

// Mu-law: the byte is inverted, the biased magnitude is shifted by the segment and the bias
// removed, bit 7 set meaning negative. Byte 0xFF gives 132 − 132 = 0; byte 0x00 gives (120 + 132)
// << 7 = 32256, so −32124.
void DecodeMuLaw(const unsigned char* in, std::size_t count, int16_t* out)
{
    constexpr int Bias = 0x84;
    for (std::size_t i = 0; i < count; ++i) {
        const int code = ~in[i] & 0xFF;
        const int magnitude = (((code & 0xF) << 3) + Bias) << ((code >> 4) & 7);
        out[i] = static_cast<int16_t>(code & 0x80 ? Bias - magnitude : magnitude - Bias);
    }
}
