// The lane blocks against the one-neuron-at-a-time loop, bit for bit, with every
// instruction set this processor runs.
#include "recognizer/activation_index.h"
#include "recognizer/neuron_lanes.h"
#include "recognizer/neuron_sums.h"
#include "recognizer/networks.h"
#include "tests/unit/recognizer_test_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const char* SetName(LaneSet set)
{
    return set == LaneSetAvx2 ? "AVX2" : "baseline";
}

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The same bits; any NaN matches any NaN, as the order of two NaN operands picks the payload.
bool SameSum(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || Bits(a) == Bits(b);
}

// Values of every magnitude and sign, with infinities, NaN, the largest and the subnormal
// floats and signed zeros among them.
float WildValue(std::mt19937& random)
{
    static const float extremes[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN(), FLT_MAX, -FLT_MAX, FLT_MIN,
                                     FLT_TRUE_MIN, -FLT_TRUE_MIN, 0.0f, -0.0f};
    std::uniform_int_distribution<int> pick(0, 199);
    const int k = pick(random);
    if (k < 10) return extremes[k];
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(k < 20 ? -140 : -24, k < 20 ? 127 : 8);
    return std::ldexp(mantissa(random), exponent(random));
}

// Parameters in NetParams order: per neuron its bias, then its weights.
struct Layer {
    int inputs;
    int neurons;
    std::vector<float> params;
};

// Biases spread over the whole staircase, inputs moving each sum around them: every index is
// reached.
Layer StaircaseLayer(int inputs, int neurons, std::mt19937& random)
{
    std::uniform_real_distribution<float> bias(-13.0f, 13.0f), weight(-0.5f, 0.5f);
    Layer layer{inputs, neurons, {}};
    for (int n = 0; n < neurons; ++n) {
        layer.params.push_back(bias(random));
        for (int j = 0; j < inputs; ++j) layer.params.push_back(weight(random));
    }
    return layer;
}

Layer WildLayer(int inputs, int neurons, std::mt19937& random)
{
    Layer layer{inputs, neurons, std::vector<float>(static_cast<size_t>(inputs + 1) * neurons)};
    for (float& p : layer.params) p = WildValue(random);
    return layer;
}

// Compares the sums of the set with the reference's over many inputs; returns the
// activation indices the reference's sums reached.
std::set<int> CompareLayer(LaneSet set, const Layer& layer, std::mt19937& random, bool wildInputs, int trials)
{
    double* lanes = AllocateLaneCopy(LaneLayerLength(layer.inputs, layer.neurons));
    EXPECT_NE(lanes, nullptr);
    FillLaneLayer(layer.params.data(), layer.inputs, layer.neurons, lanes);
    std::uniform_real_distribution<float> plain(-1.0f, 1.0f);
    std::vector<float> input(layer.inputs), expected(layer.neurons), sums(layer.neurons);
    std::set<int> indices;
    for (int t = 0; t < trials; ++t) {
        for (float& x : input) x = wildInputs ? WildValue(random) : plain(random);
        ReferenceNeuronSums(layer.params.data(), layer.inputs, layer.neurons, input.data(), expected.data());
        for (float sum : expected) indices.insert(ActivationIndex(sum));
        LaneNeuronSums(set, lanes, layer.inputs, layer.neurons, input.data(), sums.data());
        for (int n = 0; n < layer.neurons; ++n) {
            if (SameSum(sums[n], expected[n])) continue;
            ADD_FAILURE() << layer.inputs << " x " << layer.neurons << ", trial " << t << ", neuron " << n
                          << ": " << sums[n] << " against " << expected[n];
            ReleaseLaneCopy(lanes);
            return indices;
        }
    }
    ReleaseLaneCopy(lanes);
    return indices;
}

TEST(NeuronLanes, BaselineSetRunsAndTheWidestIsTaken)
{
    EXPECT_TRUE(LaneSetRuns(LaneSetBaseline));
    EXPECT_EQ(WidestLaneSet(), LaneSetRuns(LaneSetAvx2) ? LaneSetAvx2 : LaneSetBaseline);
}

// Each test below runs once per set; a set this processor does not run is reported skipped.
class EverySet : public ::testing::TestWithParam<LaneSet> {
protected:
    void SetUp() override
    {
        if (!LaneSetRuns(GetParam()))
            GTEST_SKIP() << "this processor does not run the " << SetName(GetParam())
                         << " set: its sums are not tried";
    }
};

std::string SetTestName(const ::testing::TestParamInfo<LaneSet>& info)
{
    return info.param == LaneSetAvx2 ? "Avx2" : "Baseline";
}

TEST(NeuronLanes, LayoutPadsBlocks)
{
    struct Case { int inputs; int neurons; size_t length; };
    for (Case c : {Case{1, 1, 64}, Case{315, 90, 3 * 316 * 32}, Case{90, 2, 91 * 32}, Case{585, 60, 2 * 586 * 32},
                   Case{60, 14, 61 * 32}, Case{4, 32, 5 * 32}, Case{4, 33, 2 * 5 * 32}})
        EXPECT_EQ(LaneLayerLength(c.inputs, c.neurons), c.length) << c.inputs << " x " << c.neurons;
    std::mt19937 random(3);
    const Layer layer = StaircaseLayer(2, 33, random);
    double* copy = AllocateLaneCopy(LaneLayerLength(2, 33));
    ASSERT_NE(copy, nullptr);
    FillLaneLayer(layer.params.data(), 2, 33, copy);
    const double* lanes = copy;
    EXPECT_EQ(lanes[0], layer.params[0]);            // neuron 0's bias
    EXPECT_EQ(lanes[32 + 0], layer.params[1]);       // its weight for input 0
    EXPECT_EQ(lanes[2 * 32 + 5], layer.params[5 * 3 + 2]);  // neuron 5's weight for input 1
    EXPECT_EQ(lanes[3 * 32 + 0], layer.params[32 * 3]);     // neuron 32 opens the second block
    EXPECT_EQ(lanes[3 * 32 + 1], 0.0);                      // a padding lane
    ReleaseLaneCopy(copy);
}

using NeuronLaneSums = EverySet;

TEST_P(NeuronLaneSums, StaircaseSumsReachEveryIndex)
{
    std::mt19937 random(11);
    std::set<int> reached;
    for (int round = 0; round < 4; ++round) {
        const std::set<int> indices = CompareLayer(GetParam(), StaircaseLayer(7, 96, random), random, false, 200);
        reached.insert(indices.begin(), indices.end());
    }
    EXPECT_EQ(reached.size(), static_cast<size_t>(ActivationTableSize));
}

TEST_P(NeuronLaneSums, WildSumsOfEveryShape)
{
    struct Shape { int inputs; int neurons; };
    std::mt19937 random(5);
    for (Shape s : {Shape{1, 1}, Shape{3, 31}, Shape{7, 32}, Shape{5, 33}, Shape{315, 90}, Shape{90, 2},
                    Shape{585, 60}, Shape{60, 14}}) {
        CompareLayer(GetParam(), WildLayer(s.inputs, s.neurons, random), random, true, 20);
        CompareLayer(GetParam(), WildLayer(s.inputs, s.neurons, random), random, false, 20);
        CompareLayer(GetParam(), StaircaseLayer(s.inputs, s.neurons, random), random, true, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, NeuronLaneSums, ::testing::Values(LaneSetBaseline, LaneSetAvx2), SetTestName);

class LaneNetworks : public EverySet {
protected:
    void SetUp() override
    {
        EverySet::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(ActivationTableInit(), 0);
    }
    void TearDown() override { NetFreeAll(); }

    // NetClassifyWithLanes with the set against NetClassifyReference: class and every output.
    int Compare(int network, const std::vector<float>& input, int outputs)
    {
        const int expected = NetClassifyReference(network, input.data());
        const std::vector<float> reference(ActivationBuffer, ActivationBuffer + outputs);
        EXPECT_EQ(NetClassifyWithLanes(network, input.data(), GetParam()), expected);
        for (int k = 0; k < outputs; ++k)
            EXPECT_EQ(Bits(ActivationBuffer[k]), Bits(reference[k])) << "output " << k;
        return expected;
    }
};

// The built-in models, and a word classifier of the shape 585-60-14 as network 2.
TEST_P(LaneNetworks, BuiltInModels)
{
    ASSERT_EQ(NetLoad(0), 0);
    ASSERT_EQ(NetLoad(1), 0);
    const std::vector<float> twoLayers = WordClassifier585x60x14();
    ASSERT_EQ(NetLoadModel(2, ModelOf(twoLayers)), 0);
    std::mt19937 random(17);
    std::uniform_real_distribution<float> level(-2.0f, 4.0f);
    struct Net { int network; int outputs; };
    for (Net net : {Net{0, BlockNeurons(SpeechDetectorModel())}, Net{1, BlockNeurons(WordClassifierModel())},
                    Net{2, 74}}) {
        std::vector<float> input(NetLayerSizes[net.network][0]);
        for (int t = 0; t < 60; ++t) {
            for (float& x : input) x = t % 3 == 2 ? WildValue(random) : level(random);
            Compare(net.network, input, net.outputs);
        }
    }
}

TEST_P(LaneNetworks, EveryClassOfADeepNetwork)
{
    std::mt19937 random(23);
    std::normal_distribution<float> weight(0.0f, 1.0f);
    const std::vector<int> sizes = {20, 40, 33, 14};
    // Output biases that leave each output positive about one time in fourteen.
    const std::vector<float> block = MakeBlock(
        sizes, [](int l, int) { return l == 3 ? -1.4f : 0.0f; }, [&](int, int, int) { return weight(random); });
    ASSERT_EQ(NetLoadModel(2, ModelOf(block)), 0);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    std::set<int> classes;
    std::vector<float> input(sizes[0]);
    for (int t = 0; t < 3000; ++t) {
        for (float& x : input) x = t % 50 == 49 ? WildValue(random) : level(random);
        classes.insert(Compare(2, input, 40 + 33 + 14));
    }
    EXPECT_EQ(classes.size(), 14u);
}

INSTANTIATE_TEST_SUITE_P(Sets, LaneNetworks, ::testing::Values(LaneSetBaseline, LaneSetAvx2), SetTestName);

}  // namespace
