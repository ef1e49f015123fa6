// The seven spoken prompts: their RIFF layout and that SDL decodes them.
#include "platform/embedded_resources.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One prompt: its resource name, its channel count, its length in seconds, and whether a LIST
// chunk follows its samples.
struct ClipCase {
    const char* name;
    int channels;
    double seconds;
    bool hasList;
};

const ClipCase Clips[] = {
    {"biztos.wav", 2, 0.818, true}, {"eljen.wav", 1, 1.858, false},
    {"he.wav", 1, 0.260, true},     {"hiba.wav", 2, 0.377, false},
    {"kar.wav", 2, 1.436, false},   {"kesz.wav", 1, 3.006, false},
    {"tol.wav", 2, 0.300, true},
};

const int ClipRate = 20000;
const int AlawFormatTag = 6;
const int DataOffset = 58;  // the A-law bytes: after the "data" tag and size at 50

std::uint32_t Le32(const unsigned char* p)
{
    // The top byte is widened to unsigned before the 24-bit shift, so a byte of 128 or more does
    // not overflow int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

int Le16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

std::string Tag(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p), 4);
}

class PromptClip : public testing::TestWithParam<ClipCase> {};

TEST_P(PromptClip, HasTheAlawLayout)
{
    const ClipCase& c = GetParam();
    const EmbeddedResource* clip = FindEmbeddedResource(ResourceKind::Wave, c.name);
    ASSERT_NE(clip, nullptr);
    const unsigned char* d = clip->data;
    ASSERT_GT(clip->size, static_cast<std::size_t>(DataOffset));

    EXPECT_EQ(Tag(d), "RIFF");
    // The RIFF size counts every byte after its own 8-byte tag and size field.
    EXPECT_EQ(Le32(d + 4), clip->size - 8);
    EXPECT_EQ(Tag(d + 8), "WAVE");
    EXPECT_EQ(Tag(d + 12), "fmt ");
    // An 18-byte fmt chunk is the 16 standard bytes plus a 2-byte extension size. That size is 0
    // at offset 36, so the fact chunk starts at 38.
    EXPECT_EQ(Le32(d + 16), 18u);
    EXPECT_EQ(Le16(d + 20), AlawFormatTag);
    EXPECT_EQ(Le16(d + 22), c.channels);
    EXPECT_EQ(Le32(d + 24), static_cast<std::uint32_t>(ClipRate));
    EXPECT_EQ(Le32(d + 28), static_cast<std::uint32_t>(ClipRate * c.channels));
    EXPECT_EQ(Le16(d + 32), c.channels);  // block alignment: one byte per channel
    EXPECT_EQ(Le16(d + 34), 8);
    EXPECT_EQ(Le16(d + 36), 0);
    EXPECT_EQ(Tag(d + 38), "fact");
    EXPECT_EQ(Le32(d + 42), 4u);
    EXPECT_EQ(Tag(d + 50), "data");

    // The fact chunk's value at 46 is the frame count. The data size at 54 must equal frames times
    // channels, at one A-law byte per sample.
    std::uint32_t frames = Le32(d + 46);
    std::uint32_t dataBytes = Le32(d + 54);
    EXPECT_EQ(dataBytes, frames * c.channels);
    // For example, kesz.wav at 3.006 s holds about 60120 frames at 20000 per second.
    EXPECT_NEAR(frames / static_cast<double>(ClipRate), c.seconds, 0.005);

    // RIFF chunks are padded to an even length. An odd data size is followed by one pad byte
    // before any later chunk.
    std::size_t end = DataOffset + dataBytes + (dataBytes & 1);
    ASSERT_LE(end, clip->size);
    if (c.hasList) {
        ASSERT_GE(clip->size, end + 8);
        EXPECT_EQ(Tag(d + end), "LIST");
        // The LIST chunk's declared size must run exactly to the end of the resource.
        EXPECT_EQ(end + 8 + Le32(d + end + 4), clip->size);
    } else {
        EXPECT_EQ(end, clip->size);
    }
}

TEST_P(PromptClip, DecodesToSixteenBitSamples)
{
    const ClipCase& c = GetParam();
    const EmbeddedResource* clip = FindEmbeddedResource(ResourceKind::Wave, c.name);
    ASSERT_NE(clip, nullptr);
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL free the memory stream. SDL must turn the A-law bytes into 16-bit samples in
    // the machine's byte order.
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(clip->data, static_cast<int>(clip->size)), 1, &spec,
                             &samples, &length),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(spec.freq, ClipRate);
    EXPECT_EQ(spec.channels, c.channels);
    EXPECT_EQ(spec.format, AUDIO_S16SYS);
    // Two bytes per sample, one sample per channel in each frame.
    EXPECT_EQ(length, Le32(clip->data + 46) * c.channels * 2);

    // Clean audio: loud enough to hear, never at full scale, silent at both ends.
    const Sint16* s = reinterpret_cast<const Sint16*>(samples);
    std::size_t count = length / 2;
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    // The peak must be above 32768 / 8 = 4096.
    EXPECT_GT(peak, 32768 / 8);
    EXPECT_LT(peak, 32000);
    EXPECT_LT(std::abs(static_cast<int>(s[0])), 64);
    EXPECT_LT(std::abs(static_cast<int>(s[count - 1])), 64);
    SDL_FreeWAV(samples);
}

INSTANTIATE_TEST_SUITE_P(AllClips, PromptClip, testing::ValuesIn(Clips),
                         [](const testing::TestParamInfo<ClipCase>& info) {
                             // Each test is named after its file without the extension, for
                             // example kesz.
                             std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

TEST(PromptClips, AreFoundWhateverTheCase)
{
    EXPECT_EQ(FindEmbeddedResource(ResourceKind::Wave, "KESZ.WAV"),
              FindEmbeddedResource(ResourceKind::Wave, "kesz.wav"));
    EXPECT_NE(FindEmbeddedResource(ResourceKind::Wave, "Tol.Wav"), nullptr);
}

}
