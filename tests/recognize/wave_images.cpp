/*
 * Builds WAVE files in memory for the recognizer tests. Put16 and Put32 append integers low byte
 * first, and FormatChunk lays out the 16 standard format fields plus an optional extension.
 * WaveImage wraps a format and samples in RIFF with fmt and data chunks. ImaAdpcmWave, MsAdpcmWave
 * and Pcm16Wave fill their samples from fixed-seed generators, so repeated calls give identical
 * files.
 */
#include "tests/recognize/wave_images.h"

#include <random>

namespace {

// The seven predictor pairs every MS ADPCM format chunk lists.
const int16_t MsCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

std::string Noise(std::mt19937& random, std::size_t bytes)
{
    std::string out(bytes, '\0');
    // Keeps the low byte of each 32-bit draw.
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

void Chunk(std::string& out, const char* name, const std::string& body)
{
    out += name;
    Put32(out, static_cast<uint32_t>(body.size()));
    out += body;
    // An odd body gets one pad byte that its length does not count: a 17-byte body writes length
    // 17 and then 18 bytes.
    if (body.size() & 1) out.push_back('\0');
}

}  // namespace

void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::string FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                        const std::string& extension)
{
    std::string out;
    Put16(out, tag);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, bits);
    return out + extension;
}

std::string WaveImage(const std::string& format, const std::string& samples)
{
    std::string chunks = "WAVE";
    Chunk(chunks, "fmt ", format);
    Chunk(chunks, "data", samples);
    std::string out = "RIFF";
    // Counts everything after the size field: "WAVE" and both chunks with their pads.
    Put32(out, static_cast<uint32_t>(chunks.size()));
    return out + chunks;
}

std::string ImaAdpcmWave(uint16_t channels, uint32_t rate, uint16_t blockAlign, std::size_t bytes)
{
    std::mt19937 random(11);
    std::string data;
    // Only whole blocks are written: 1000 bytes in 256-byte blocks gives 3 blocks, 768 bytes.
    while (data.size() + blockAlign <= bytes) {
        for (uint16_t c = 0; c < channels; ++c) {
            // A 4-byte header per channel: a 16-bit sample, a step index below 89, and a zero
            // byte.
            Put16(data, static_cast<uint16_t>(random()));
            data.push_back(static_cast<char>(random() % 89));  // a step index
            data.push_back('\0');
        }
        data += Noise(random, blockAlign - 4u * channels);
    }
    std::string extension;
    Put16(extension, 2);
    // Extension size 2, then samples per block: a mono 256-byte block gives 1 + 252*2 = 505.
    Put16(extension, static_cast<uint16_t>(1 + (blockAlign - 4 * channels) * 2 / channels));
    return WaveImage(FormatChunk(0x11, channels, rate, blockAlign, 4, extension), data);
}

std::string MsAdpcmWave(uint16_t channels, uint32_t rate, uint16_t blockAlign, std::size_t bytes)
{
    std::mt19937 random(12);
    std::string data;
    while (data.size() + blockAlign <= bytes) {
        // A predictor index below 7 for each channel, then a 16-bit delta from 16 to 2015, then 4
        // bytes per channel for its two starting samples.
        for (uint16_t c = 0; c < channels; ++c) data.push_back(static_cast<char>(random() % 7));
        for (uint16_t c = 0; c < channels; ++c) Put16(data, static_cast<uint16_t>(16 + random() % 2000));
        data += Noise(random, 4u * channels);
        data += Noise(random, blockAlign - 7u * channels);
    }
    std::string extension;
    // Extension size 32 is 2 bytes of samples per block, 2 of count and 28 of coefficients. A mono
    // 256-byte block gives 2 + 249*2 = 500 samples.
    Put16(extension, 32);
    Put16(extension, static_cast<uint16_t>(2 + (blockAlign - 7 * channels) * 2 / channels));
    Put16(extension, 7);
    for (const auto& pair : MsCoefficients) {
        Put16(extension, static_cast<uint16_t>(pair[0]));
        Put16(extension, static_cast<uint16_t>(pair[1]));
    }
    return WaveImage(FormatChunk(2, channels, rate, blockAlign, 4, extension), data);
}

std::string Pcm16Wave(uint16_t channels, uint32_t rate, std::size_t bytes)
{
    std::mt19937 random(13);
    // Noise is trimmed to whole frames: 1001 bytes in stereo becomes 1000.
    return WaveImage(FormatChunk(1, channels, rate, static_cast<uint16_t>(2 * channels), 16),
                     Noise(random, bytes / (2 * channels) * (2 * channels)));
}
