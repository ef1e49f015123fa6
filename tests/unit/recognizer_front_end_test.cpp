/*
 * Tests the FFT tables, the band levels of single frames, and the per-frame front-end steps. The
 * FftTables fixture builds 256-point tables for each test and frees them afterwards; the tests
 * check the bit-reversal order, the band of each bin, the window, and the cosine and sine values.
 * FrameBandLevels turns 256 samples into 21 band levels and moves both cursors forward.
 * FrontEndSteps opens an offline instance with reset rings and checks the chunk mean, DC removal,
 * frame energy and maximum, ring wrap-around and reset.
 */
#include "recognizer/fft.h"
#include "recognizer/front_end.h"
#include "recognizer/offline_recognizer.h"
#include "tests/unit/recognizer_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FftTables : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(FftInit(256, 20000), 0); }
    void TearDown() override { FftFree(); }
};

TEST(FftInitTest, AcceptsOnlyPowersOfTwo)
{
    struct Case { int size; int result; };
    // Sizes that are not powers of two, as well as 0 and negative sizes, return -7; 64 and 256 are
    // accepted.
    for (Case c : {Case{256, 0}, Case{255, -7}, Case{384, -7}, Case{0, -7}, Case{-256, -7}, Case{64, 0}}) {
        EXPECT_EQ(FftInit(c.size, 20000), c.result) << c.size;
        if (c.result == 0) {
            EXPECT_EQ(FftSize, c.size);
        }
        FftFree();
    }
    EXPECT_EQ(FftInit(256, 20000), 0);
    EXPECT_EQ(FftLog2Size, 8);
    // A second free also returns 0 and leaves the size at 0 and the window pointer null.
    EXPECT_EQ(FftFree(), 0);
    EXPECT_EQ(FftFree(), 0);
    EXPECT_EQ(FftSize, 0);
    EXPECT_EQ(FftWindow, nullptr);
}

TEST_F(FftTables, BitReversal)
{
    struct Case { int index; int reversed; };
    // An 8-bit reversal: 6 is 00000110 and becomes 01100000, which is 96.
    for (Case c : {Case{0, 0}, Case{1, 128}, Case{2, 64}, Case{3, 192}, Case{255, 255}, Case{6, 96}})
        EXPECT_EQ(FftBitReverse[c.index], c.reversed) << c.index;
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        // Bit b of i moves to bit 7 - b.
        for (int bit = 0; bit < 8; ++bit) r |= ((i >> bit) & 1) << (7 - bit);
        EXPECT_EQ(FftBitReverse[i], r) << i;
    }
}

TEST_F(FftTables, CriticalBandsOfBins)
{
    struct Case { int bin; int band; };
    // The bands widen with frequency: band 9 covers bins 14..16, band 21 covers bins 98..117, and
    // bin 127, the last below half the size, is in band 22.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{5, 3}, Case{14, 9}, Case{16, 9},
                   Case{35, 15}, Case{41, 15}, Case{42, 16}, Case{48, 16}, Case{49, 17}, Case{58, 17},
                   Case{98, 21}, Case{117, 21}, Case{118, 22}, Case{127, 22}})
        EXPECT_EQ(FftBandOfBin[c.bin], c.band) << c.bin;
}

TEST_F(FftTables, WindowAndReference)
{
    // The window's first value is a tiny negative number, not zero; the peak of 1 is at 128 and
    // the curve is symmetric about it.
    EXPECT_LT(FftWindow[0], 0.0f);
    EXPECT_NEAR(FftWindow[0], -1.49e-8, 0.01e-8);
    EXPECT_EQ(FftWindow[128], 1.0f);
    EXPECT_FLOAT_EQ(FftWindow[64], FftWindow[192]);
    EXPECT_EQ(BandReference, 17590038560768.0f);
    EXPECT_EQ(FftCos[0], 1.0f);
    // sin(2π·64/256) = sin(π/2) = 1, since 64 is a quarter of the table.
    EXPECT_EQ(FftSin[64], 1.0f);
}

TEST(FrameBandLevelsTest, NeedsTables)
{
    std::vector<int16_t> samples(256, 100);
    std::vector<float> levels(21, 7.0f);
    const int16_t* at = samples.data();
    float* out = levels.data();
    // With no tables the call returns -1 and moves neither cursor, and the output stays untouched.
    EXPECT_EQ(FrameBandLevels(&at, &out), -1);
    EXPECT_EQ(at, samples.data());
    EXPECT_EQ(out, levels.data());
    EXPECT_EQ(levels[0], 7.0f);
}

TEST_F(FftTables, SilentFrameLevels)
{
    std::vector<int16_t> samples(256, 0);
    std::vector<float> levels(21);
    const int16_t* at = samples.data();
    float* out = levels.data();
    // Both cursors are passed by address, so consecutive calls work through consecutive frames:
    // 256 samples in and 21 levels out per call.
    ASSERT_EQ(FrameBandLevels(&at, &out), 0);
    EXPECT_EQ(at, samples.data() + 256);
    EXPECT_EQ(out, levels.data() + 21);
    // Silence gives -100 in bands 0 and 1 and the same very low figure in bands 2..20.
    EXPECT_EQ(levels[0], -100.0f);
    EXPECT_EQ(levels[1], -100.0f);
    for (int b = 2; b < 21; ++b) EXPECT_NEAR(levels[b], -3132.45, 0.01) << b;
}

TEST_F(FftTables, FullScaleSineLevel)
{
    const std::vector<int16_t> tone = Tone(32767, 20, 256);
    std::vector<float> levels(21);
    const int16_t* at = tone.data();
    float* out = levels.data();
    ASSERT_EQ(FrameBandLevels(&at, &out), 0);
    // A full-scale tone puts its level, about -5.2, into band 11, above every other band from 2
    // up.
    EXPECT_NEAR(levels[11], -5.2, 0.1);
    for (int b = 2; b < 21; ++b)
        if (b != 11) {
            EXPECT_LT(levels[b], levels[11]) << b;
        }
}

// Front-end steps on an instance of their own.
class FrontEndSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        instance = RecOpenOffline();
        ASSERT_GT(instance, 0);
        rec = &RecInstances[instance];
        // Starts each test from the rings' start values.
        ResetRings(*rec);
    }
    void TearDown() override { RecCloseOffline(instance); }

    // Runs the frame steps of one frame of the chunk at the instance's cursor.
    void Frame(int16_t* frame, int mean)
    {
        FrontEndFrame(*rec, frame, mean, {rec->frameIndex, rec->maxRingIndex, rec->ringWrite});
    }

    int instance = 0;
    RecognizerInstance* rec = nullptr;
};

TEST_F(FrontEndSteps, ChunkMeanTruncatesTowardZero)
{
    struct Case { int first; int rest; int mean; };
    // Sums: 5 x 2560; -2559; -2560; 2561 + 2559 x 0; -5119.
    for (Case c : {Case{5, 5, 5}, Case{-2559, 0, 0}, Case{-2560, 0, -1}, Case{2561, 0, 1}, Case{-5119, 0, -1}}) {
        std::vector<int16_t> chunk(2560, static_cast<int16_t>(c.rest));
        chunk[0] = static_cast<int16_t>(c.first);
        EXPECT_EQ(ChunkMean(chunk.data()), c.mean) << c.first << " " << c.rest;
    }
}

TEST_F(FrontEndSteps, DcRemovalWrapsAround)
{
    std::vector<int16_t> chunk(2560, -14);
    chunk[0] = 32767;  // sum -3059: mean -1
    const int mean = ChunkMean(chunk.data());
    ASSERT_EQ(mean, -1);
    Frame(chunk.data(), mean);
    // 32767 - (-1) does not fit in 16 bits and wraps to -32768; the -14s become -13.
    EXPECT_EQ(chunk[0], -32768);
    EXPECT_EQ(chunk[1], -13);
    EXPECT_EQ(chunk[256], -14);  // the next frame is not touched yet
}

// Subtracting the mean of a constant chunk leaves zeros, so the frame stores zero energy, a
// maximum of -0.5 and the per-band figures checked below.
TEST_F(FrontEndSteps, ConstantChunkBecomesSilence)
{
    std::vector<int16_t> chunk(2560, 1234);
    Frame(chunk.data(), ChunkMean(chunk.data()));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(chunk[i], 0) << i;
    EXPECT_EQ(rec->frameEnergy[0], 0.0f);
    EXPECT_EQ(rec->frameMax[0], -0.5f);
    EXPECT_EQ(rec->maxRing[0], -0.5f);
    EXPECT_EQ(rec->bandRing[0], -100.0f);
    EXPECT_EQ(rec->bandRing[1], -100.0f);
    for (int b = 2; b <= 16; ++b) EXPECT_NEAR(rec->bandRing[b], -44.25, 0.01) << b;
    for (int b = 17; b <= 20; ++b) EXPECT_NEAR(rec->bandRing[b], -3132.45, 0.01) << b;
}

TEST_F(FrontEndSteps, SineFrameEnergyAndMaximum)
{
    std::vector<int16_t> chunk = Tone(32767, 20, 2560);
    const int mean = ChunkMean(chunk.data());
    ASSERT_EQ(mean, 0);
    double energy = 0;
    for (int i = 0; i < 256; ++i) energy += double(chunk[i]) * chunk[i];
    // Moves the cursors off zero so the writes can be told apart from the start values: frame 7 of
    // the band ring and slot 3 of the maximum ring.
    rec->frameIndex = 7;
    rec->maxRingIndex = 3;
    rec->ringWrite = rec->bandRing + 7 * LevelsPerFrame;
    Frame(chunk.data(), mean);
    EXPECT_EQ(rec->frameEnergy[7], static_cast<float>(energy));
    EXPECT_NEAR(rec->bandRing[7 * 21 + 11], 0.43, 0.005);
    // The frame maximum equals band 11's level, and that maximum is also copied into the maximum
    // ring's slot.
    EXPECT_EQ(rec->frameMax[7], rec->bandRing[7 * 21 + 11]);
    EXPECT_EQ(rec->maxRing[3], rec->frameMax[7]);
    EXPECT_EQ(rec->bandRing[6 * 21 + 11], -0.5f);  // other ring frames keep their values
}

TEST_F(FrontEndSteps, RingsWrap)
{
    // Frame ring of 400, maximum ring of 39.
    FrameCursor at{0, 0, rec->bandRing};
    for (int frame = 1; frame <= 400; ++frame) {
        AdvanceFrame(*rec, at);
        if (frame == 39) {
            // After 39 frames the maximum ring is back at slot 0.
            EXPECT_EQ(at.maxRingIndex, 0);
        }
        if (frame == 399) {
            EXPECT_EQ(at.ringWrite, rec->bandRing + 399 * LevelsPerFrame);
        }
    }
    EXPECT_EQ(at.frameIndex, 0);
    EXPECT_EQ(at.ringWrite, rec->bandRing);
    // 400 frames wrap the frame ring exactly once, and the maximum ring ends at 400 % 39 = 10.
    EXPECT_EQ(at.maxRingIndex, 400 % 39);
}

TEST_F(FrontEndSteps, ResetRingsToStartValues)
{
    std::vector<int16_t> chunk = Tone(20000, 20, 2560);
    // Writes real values first so that the reset has something to undo.
    Frame(chunk.data(), 0);
    rec->frameIndex = 5;
    rec->maxRingIndex = 8;
    ResetRings(*rec);
    EXPECT_EQ(rec->frameIndex, 0);
    EXPECT_EQ(rec->maxRingIndex, 0);
    EXPECT_EQ(rec->ringWrite, rec->bandRing);
    for (int i = 0; i < RingFrames * LevelsPerFrame; ++i) ASSERT_EQ(rec->bandRing[i], -0.5f) << i;
    for (int k = 0; k < RingFrames; ++k) {
        ASSERT_EQ(rec->frameMax[k], -0.5f);
        ASSERT_EQ(rec->frameEnergy[k], 0.0f);
    }
    for (int i = 0; i < MaxRingFrames; ++i) ASSERT_EQ(rec->maxRing[i], -0.5f);
}

}  // namespace
