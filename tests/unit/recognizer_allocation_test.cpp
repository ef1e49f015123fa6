// The engine's answers when memory runs out, allocation by allocation.
#include "recognizer/fft.h"
#include "recognizer/networks.h"
#include "recognizer/offline_recognizer.h"
#include "tests/unit/recognizer_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

int AllocationsLeft = -1;  // the allocation that fails when it reaches 0; -1 for none

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (AllocationsLeft >= 0 && AllocationsLeft-- == 0) return nullptr;
    return std::malloc(size ? size : 1);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Fails allocation number `failing` (0 first) of the next calls.
void FailAllocation(int failing)
{
    AllocationsLeft = failing;
}

void AllowAllocations()
{
    AllocationsLeft = -1;
}

TEST(AllocationTest, FftInitAnswers)
{
    const int codes[] = {-1, -2, -3, -4, -5, -4, -5, -6};
    for (int k = 0; k < 8; ++k) {
        FailAllocation(k);
        EXPECT_EQ(FftInit(256, 20000), codes[k]) << k;
        AllowAllocations();
        EXPECT_EQ(FftSize, 0) << k;  // not usable
        const int16_t samples[256] = {};
        float levels[21];
        const int16_t* at = samples;
        float* out = levels;
        EXPECT_EQ(FrameBandLevels(&at, &out), -1);
        FftFree();
    }
}

TEST(AllocationTest, NetLoadAnswers)
{
    ASSERT_EQ(ActivationTableInit(), 0);
    FailAllocation(0);
    EXPECT_EQ(NetLoad(0), -12);
    AllowAllocations();
    EXPECT_EQ(NetLayerSizes[0][1], 90);  // the shape is stored
    EXPECT_EQ(NetParams[0], nullptr);

    FailAllocation(1);
    EXPECT_EQ(NetLoad(0), -13);
    AllowAllocations();
    EXPECT_NE(NetParams[0], nullptr);
    EXPECT_EQ(ActivationBufferLength, 92);
    EXPECT_EQ(ActivationBuffer, nullptr);
    const float input[315] = {};
    EXPECT_EQ(NetClassify(0, input), 0);
    EXPECT_EQ(NetFreeAll(), 0);

    FailAllocation(0);
    EXPECT_EQ(ActivationTableInit(), -1);
    AllowAllocations();
    NetFreeAll();
}

TEST(AllocationTest, OpenAnswers)
{
    // The open's allocations in order: chunk, band ring, the eight FFT tables, maxRing,
    // frameMax, frameEnergy, activation table, network 0's parameters, the activation
    // buffer, network 1's parameters (and a larger buffer when it needs one), detector input, word vector.
    std::vector<int> codes = {-5, -6, -7, -7, -7, -7, -7, -7, -7, -7, -8, -9, -9, -1, -12, -13, -12, -24, -25};
    // A word classifier with more neurons than the detector takes a larger buffer.
    if (BlockNeurons(WordClassifierModel()) > BlockNeurons(SpeechDetectorModel())) codes.insert(codes.end() - 2, -13);
    for (size_t k = 0; k < codes.size(); ++k) {
        FailAllocation(static_cast<int>(k));
        EXPECT_EQ(RecOpenOffline(), codes[k]) << k;
        AllowAllocations();
        EXPECT_EQ(RecInstances[1].deviceHandle, 0) << k;
        EXPECT_EQ(RecInstances[1].chunk, nullptr) << k;
        EXPECT_EQ(FftSize, 0) << k;
        EXPECT_EQ(ActivationTable, nullptr) << k;
    }
    FailAllocation(static_cast<int>(codes.size()));
    const int instance = RecOpenOffline();
    AllowAllocations();
    EXPECT_EQ(instance, 1);
    EXPECT_EQ(RecCloseOffline(instance), 0);
}

}  // namespace
