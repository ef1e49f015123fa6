/*
 * Tests the network module: the 2048-entry activation table, the mapping of a neuron's sum to a
 * table index, classification layer by layer, the decision rule over outputs, loading of built-in
 * networks and model blocks, header checks, and freeing. The Networks fixture builds the
 * activation table before each test and frees all networks afterwards. The loading tests check
 * element by element how a block, which stores all biases and then all weights, becomes the
 * per-neuron layout of NetParams (each bias followed by its weights). The activation buffer is
 * sized for the largest count of non-input neurons among the loaded networks.
 */
#include "recognizer/networks.h"
#include "tests/unit/recognizer_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Networks : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ActivationTableInit(), 0); }
    void TearDown() override { NetFreeAll(); }
};

TEST_F(Networks, ActivationTableEntries)
{
    struct Case { int index; float value; };
    for (Case c : {Case{0, -0.49999386f}, Case{1023, -0.0014655549f}, Case{1024, 0.0014655549f},
                   Case{2047, 0.49999386f}})
        EXPECT_NEAR(ActivationTable[c.index], c.value, 2e-9) << c.index;
    for (int i = 0; i < ActivationTableSize; ++i) {
        // The table is odd about its middle (entry 2047 - i is the negative of entry i), has no
        // zero entry and stays above -0.5.
        ASSERT_EQ(ActivationTable[2047 - i], -ActivationTable[i]) << i;
        ASSERT_NE(ActivationTable[i], 0.0f) << i;
        ASSERT_GT(ActivationTable[i], -0.5f) << i;
    }
}

// A hidden neuron whose weighted sum is its bias: its output shows the staircase's index.
TEST_F(Networks, StaircaseIndex)
{
    struct Case { float sum; int index; };
    // Sums of -0.01, 0 and 0.01 all land on 1024, while ±0.012 reach 1023 and 1025; the index
    // saturates at 2047 above 12 and at 0 below -12.01.
    for (Case c : {Case{-0.01f, 1024}, Case{-0.012f, 1023}, Case{0.0f, 1024}, Case{0.01f, 1024},
                   Case{0.012f, 1025}, Case{12.0f, 2047}, Case{1000.0f, 2047}, Case{-12.0f, 1},
                   Case{-12.01f, 0}, Case{-1000.0f, 0}}) {
        // All weights are 0 and every bias is the sum under test, so the hidden neuron's sum is
        // that bias whatever the input.
        const std::vector<float> block =
            MakeBlock({1, 1, 1}, [&](int, int) { return c.sum; }, [](int, int, int) { return 0.0f; });
        ASSERT_EQ(NetLoadModel(2, ModelOf(block)), 0);
        const float input = 0.25f;
        EXPECT_EQ(NetClassify(2, &input), 0);
        // After classifying, ActivationBuffer[0] holds the hidden neuron's output.
        EXPECT_EQ(ActivationBuffer[0], ActivationTable[c.index]) << c.sum;
    }
}

TEST_F(Networks, ClassifyRunsLayersInOrder)
{
    // Hidden neuron n passes input n; output k sums hidden (k % 2) with weight 20, bias -1:
    // only outputs fed by a positive input are positive.
    const std::vector<float> block = MakeBlock(
        {2, 2, 3}, [](int l, int) { return l == 1 ? 0.0f : -1.0f; },
        [](int l, int n, int j) {
            // The hidden layer copies its inputs: weight 1 from input n, bias 0.
            if (l == 1) return n == j ? 1.0f : 0.0f;
            return n == 2 && j == 0 ? 20.0f : n == 1 && j == 1 ? 20.0f : 0.0f;
        });
    ASSERT_EQ(NetLoadModel(3, ModelOf(block)), 0);
    struct Case { float a; float b; int result; };
    // (1, 1) makes outputs 1 and 2 both positive and (-1, -1) makes neither positive; both cases
    // give class 0.
    for (Case c : {Case{1.0f, -1.0f, 2}, Case{-1.0f, 1.0f, 1}, Case{1.0f, 1.0f, 0}, Case{-1.0f, -1.0f, 0}}) {
        const float input[2] = {c.a, c.b};
        EXPECT_EQ(NetClassify(3, input), c.result) << c.a << " " << c.b;
    }
}

TEST(NetDecideTest, SinglePositiveOutputRule)
{
    struct Case { std::vector<float> values; int result; };
    std::vector<float> only13(14, -0.2f);
    only13[13] = 0.1f;
    std::vector<float> onlyFirst(14, -0.2f);
    onlyFirst[0] = 0.4f;
    // The answer is the index of the single positive output; none, or more than one, gives 0,
    // which is also the answer when only output 0 is positive.
    const Case cases[] = {
        {{-0.3f, 0.2f}, 1}, {{0.2f, 0.3f}, 0}, {{0.1f, -0.2f}, 0}, {{-0.1f, -0.2f}, 0},
        {only13, 13}, {{0.3f, 0.3f}, 0}, {{-0.1f, 0.3f, 0.3f}, 0}, {onlyFirst, 0}, {{-0.49f, 0.001f}, 1},
    };
    for (const Case& c : cases) {
        std::vector<float> values = c.values;
        EXPECT_EQ(NetDecide(static_cast<int>(values.size()), values.data()), c.result);
    }
}

// The built-in detector and a word classifier of the shapes 315-90-2 and 585-60-14: the
// layout of the parameters, element by element.
TEST_F(Networks, LoadsBlocksOfTwoLayers)
{
    const std::vector<float> block = WordClassifier585x60x14();
    // 60 × 586 + 14 × 61 = 36014 parameters plus 19 header elements.
    ASSERT_EQ(block.size(), 36033u);
    const NetworkModel words = ModelOf(block);
    ASSERT_EQ(NetLoad(0), 0);
    ASSERT_EQ(NetLoadModel(1, words), 0);
    // 90 + 2 = 92 for the detector exceeds 60 + 14 = 74 for the word classifier, so the buffer
    // takes 92.
    EXPECT_EQ(ActivationBufferLength, 92);
    EXPECT_EQ(NetParamCount[0], 28622);
    EXPECT_EQ(NetParamCount[1], 36014);
    EXPECT_EQ(NetLayerCount[0], 3);
    EXPECT_EQ(NetLayerSizes[0][0], 315);
    EXPECT_EQ(NetLayerSizes[0][1], 90);
    EXPECT_EQ(NetLayerSizes[0][2], 2);
    EXPECT_EQ(NetLayerCount[1], 3);
    EXPECT_EQ(NetLayerSizes[1][0], 585);
    EXPECT_EQ(NetLayerSizes[1][1], 60);
    EXPECT_EQ(NetLayerSizes[1][2], 14);

    // In the block, 60 hidden biases come from element 19, the 14 output biases from 79, and the
    // weights from 93 (19 + 60 + 14).
    EXPECT_EQ(NetParams[1][0], ModelElement(words, 19));     // bias of the first hidden neuron
    EXPECT_EQ(NetParams[1][1], ModelElement(words, 93));     // its weight for input 0
    EXPECT_EQ(NetParams[1][586], ModelElement(words, 20));   // the second hidden neuron's bias
    EXPECT_EQ(NetParams[1][60 * 586], ModelElement(words, 79));  // the first output's bias
    EXPECT_EQ(NetParams[1][36013], ModelElement(words, 36032));
    const NetworkModel speech = SpeechDetectorModel();
    ASSERT_EQ(speech.elementCount, 28641u);
    // Detector weights start at 19 + 90 + 2 = 111.
    EXPECT_EQ(NetParams[0][1], ModelElement(speech, 111));
    EXPECT_EQ(NetParams[0][28621], ModelElement(speech, 28640));
}

// Four layers: the biases of all three non-input layers first, then the weights.
TEST_F(Networks, LoadsBlocksOfFourLayers)
{
    const std::vector<int> sizes = {7, 5, 4, 3};
    const std::vector<float> block = MakeBlock(
        sizes, [](int l, int n) { return 100.0f * l + n; }, [](int l, int n, int j) { return 1000.0f * l + 10.0f * n + j; });
    ASSERT_EQ(NetLoadModel(3, ModelOf(block)), 0);
    EXPECT_EQ(NetLayerCount[3], 4);
    // One bias plus the inputs per neuron: (7+1)×5 + (5+1)×4 + (4+1)×3 = 79; the buffer holds 5 +
    // 4 + 3 = 12.
    EXPECT_EQ(NetParamCount[3], 8 * 5 + 6 * 4 + 5 * 3);
    EXPECT_EQ(ActivationBufferLength, 12);
    const float* p = NetParams[3];
    for (int l = 1; l < 4; ++l)
        for (int n = 0; n < sizes[l]; ++n) {
            ASSERT_EQ(*p++, 100.0f * l + n) << l << " " << n;
            for (int j = 0; j < sizes[l - 1]; ++j) ASSERT_EQ(*p++, 1000.0f * l + 10.0f * n + j) << l << " " << n << " " << j;
        }
}

TEST_F(Networks, LoadRejectsOtherNumbers)
{
    ASSERT_EQ(NetLoad(0), 0);
    const int32_t layers[MaxNetworks] = {NetLayerCount[0], NetLayerCount[1], NetLayerCount[2],
                                         NetLayerCount[3], NetLayerCount[4], NetLayerCount[5]};
    // Only built-in network numbers load; 2, 5, -1 and 6 return -10, and the shapes, parameters
    // and buffer length stay as they were.
    for (int network : {2, 5, -1, 6}) {
        EXPECT_EQ(NetLoad(network), -10) << network;
    }
    for (int n = 0; n < MaxNetworks; ++n) EXPECT_EQ(NetLayerCount[n], layers[n]) << n;
    EXPECT_EQ(NetParams[2], nullptr);
    EXPECT_EQ(NetParams[5], nullptr);
    EXPECT_EQ(ActivationBufferLength, 92);
}

TEST_F(Networks, HeaderValues)
{
    const std::vector<float> block = WordClassifier585x60x14();
    ASSERT_FALSE(block.empty());
    struct Case { size_t element; float value; int result; };
    // Each case changes one header element of a valid block; -11 is the rejection.
    const Case cases[] = {
        {0, 4.9f, 0}, {0, 3.9f, -11}, {0, 4.0f + 65536.0f, 0}, {0, -4.0f, -11}, {0, 5.0f, -11},
        {2, 3.7f, 0}, {2, 6.0f, -11}, {2, 1.0f, -11}, {4, 0.0f, -11}, {3, -585.0f, -11},
    };
    for (const Case& c : cases) {
        std::vector<float> changed = block;
        changed[c.element] = c.value;
        EXPECT_EQ(NetLoadModel(4, ModelOf(changed)), c.result) << c.element << " " << c.value;
    }
    // The rejected loads after the last accepted case leave network 4's first layer at 585.
    EXPECT_EQ(NetLayerSizes[4][0], 585);

    // A block shorter than its header says.
    std::vector<float> truncated(block.begin(), block.end() - 1);
    EXPECT_EQ(NetLoadModel(4, ModelOf(truncated)), -11);
    // An empty model with no data is rejected as well.
    EXPECT_EQ(NetLoadModel(4, {nullptr, 0}), -11);
}

TEST(NetFreeAllTest, EmptyModule)
{
    // Freeing with nothing loaded still returns 0.
    EXPECT_EQ(NetFreeAll(), 0);
    EXPECT_EQ(ActivationTable, nullptr);
    EXPECT_EQ(ActivationBufferLength, 0);
    ASSERT_EQ(ActivationTableInit(), 0);
    ASSERT_EQ(NetLoad(1), 0);
    const int32_t layers = NetLayerCount[1];
    EXPECT_EQ(NetFreeAll(), 0);
    EXPECT_EQ(NetParams[1], nullptr);
    EXPECT_EQ(ActivationBuffer, nullptr);
    EXPECT_EQ(ActivationBufferLength, 0);
    EXPECT_EQ(NetLayerCount[1], layers);  // shapes stay until the next load
    const float input[585] = {};
    // Classifying a freed network answers 0.
    EXPECT_EQ(NetClassify(1, input), 0);
}

}  // namespace
