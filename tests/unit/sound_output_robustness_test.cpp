// Damaged WAVE data is refused without reading outside it (run under AddressSanitizer too).
#include "platform/embedded_resources.h"
#include "platform/sound_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class DamagedWave : public testing::Test {
protected:
    // Set once before the suite's first test, so every SoundPlayWave here writes through the disk
    // driver into a file with no delay and needs no sound device.
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "sound_output_robustness_out.raw", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    // Runs once after the suite's last test, closing the output opened by any clip that was
    // accepted.
    static void TearDownTestSuite() { SoundClose(); }
};

TEST_F(DamagedWave, TruncatedClipsAreRefusedOrPlayedWithoutOverrun)
{
    const EmbeddedResource* clip = FindEmbeddedResource(ResourceKind::Wave, "biztos.wav");
    ASSERT_NE(clip, nullptr);
    // Each cut keeps only the first cut bytes of the clip, ending inside or just around header
    // fields and, at 1000, partway into the samples.
    const std::size_t cuts[] = {1, 4, 12, 20, 37, 38, 45, 50, 57, 58, 59, 1000};
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        // An exact-size copy, so that a read past its end is caught.
        std::vector<unsigned char> part(clip->data, clip->data + cut);
        // The size passed is the copy's, so the parser has to stop at the cut; either accepting or
        // refusing is a pass, and a read past the end is left for AddressSanitizer to report.
        int result = SoundPlayWave(part.data(), part.size());
        EXPECT_TRUE(result == 0 || result == SoundErrorBadWave);
    }
}

TEST_F(DamagedWave, LyingHeaderFieldsAreRefusedOrPlayedWithoutOverrun)
{
    const EmbeddedResource* clip = FindEmbeddedResource(ResourceKind::Wave, "he.wav");
    ASSERT_NE(clip, nullptr);
    struct Damage {
        std::size_t offset;
        unsigned char value;
    };
    // Each damage sets one byte in a fresh full copy; a byte like 0x7F at offset 7 or 19 is the
    // most significant byte of a little-endian size field and makes it claim far more than the
    // clip holds.
    const Damage damages[] = {
        {4, 0xFF},  {7, 0x7F},   // RIFF size
        {16, 0xFF}, {19, 0x7F},  // fmt size
        {22, 0},    {22, 200},   // channels
        {24, 0},    {27, 0xFF},  // rate
        {32, 0},    {34, 0},     // alignment, bits
        {42, 0xFF}, {57, 0x7F},  // fact size, data size
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.offset);
        std::vector<unsigned char> wave(clip->data, clip->data + clip->size);
        wave[d.offset] = d.value;
        int result = SoundPlayWave(wave.data(), wave.size());
        EXPECT_TRUE(result == 0 || result == SoundErrorBadWave);
    }
    // Stops whatever an accepted damaged copy left playing.
    SoundStop();
}

// Writes the low `bytes` bytes of value at `at`, least significant first, as WAVE header fields
// are stored; for example 20000 with 4 bytes gives 0x20 0x4E 0x00 0x00.
void PutLe(std::vector<unsigned char>& wave, std::size_t at, unsigned long value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        wave[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

TEST_F(DamagedWave, RatesAndChannelCountsNoRecordingHasAreRefused)
{
    const EmbeddedResource* clip = FindEmbeddedResource(ResourceKind::Wave, "tol.wav");  // stereo
    ASSERT_NE(clip, nullptr);
    struct Format {
        unsigned long rate;
        unsigned channels;
        int result;
    };
    // The accepted range runs from 4000 to 384000 Hz, and one step past either end is refused, as
    // are a rate of 1, a very large rate, and 0 or 9 channels.
    const Format formats[] = {
        {1, 2, SoundErrorBadWave},       {3999, 2, SoundErrorBadWave}, {384001, 2, SoundErrorBadWave},
        {14286912, 2, SoundErrorBadWave}, {20000, 0, SoundErrorBadWave}, {20000, 9, SoundErrorBadWave},
        {4000, 2, 0},                     {384000, 2, 0},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.rate);
        SCOPED_TRACE(f.channels);
        std::vector<unsigned char> wave(clip->data, clip->data + clip->size);
        // The channel count is the two-byte field at offset 22 and the sample rate the four-byte
        // field at 24, in the fmt chunk of the WAVE header.
        PutLe(wave, 22, f.channels, 2);
        PutLe(wave, 24, f.rate, 4);
        EXPECT_EQ(SoundPlayWave(wave.data(), wave.size()), f.result);
    }
    SoundStop();
}

TEST_F(DamagedWave, ChunkClaimingMoreThanTheDataHoldsIsRefused)
{
    const EmbeddedResource* clip = FindEmbeddedResource(ResourceKind::Wave, "tol.wav");
    ASSERT_NE(clip, nullptr);
    const std::size_t sizeFields[] = {16, 42, 54};  // fmt, fact and data chunk sizes
    for (std::size_t field : sizeFields) {
        SCOPED_TRACE(field);
        std::vector<unsigned char> wave(clip->data, clip->data + clip->size);
        // Size fields are little-endian, so field + 3 is the most significant byte of each.
        wave[field + 3] = 0x40;  // about a gigabyte
        EXPECT_EQ(SoundPlayWave(wave.data(), wave.size()), SoundErrorBadWave);
    }
    std::vector<unsigned char> notRiff(clip->data, clip->data + clip->size);
    // A wrong first byte of the RIFF tag alone has to be refused.
    notRiff[0] = 'X';
    EXPECT_EQ(SoundPlayWave(notRiff.data(), notRiff.size()), SoundErrorBadWave);
}

}
