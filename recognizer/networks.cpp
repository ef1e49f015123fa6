/*
 * Loads fully connected networks from parameter blocks and evaluates them. NetLoadModel checks the
 * header with ReadShape, then unpacks the biases and weights into per-neuron order in NetParams.
 * From that it fills an aligned lane copy, and it grows the shared activation buffer. Evaluate
 * feeds an input through each layer, either by the reference loop or by the lane blocks. It passes
 * each sum through the tanh table and finally hands the last layer to NetDecide.
 * ActivationTableInit must run before any evaluation, and NetFreeAll releases everything shared.
 */
#include "recognizer/networks.h"

#include "recognizer/activation_index.h"
#include "recognizer/engine_arrays.h"
#include "recognizer/neuron_lanes.h"
#include "recognizer/neuron_sums.h"

#include <cmath>
#include <cstring>

int32_t NetLayerCount[MaxNetworks];
int32_t NetLayerSizes[MaxNetworks][MaxLayers];
float* NetParams[MaxNetworks];
int32_t NetParamCount[MaxNetworks];
float* ActivationTable = nullptr;
float* ActivationBuffer = nullptr;
int32_t ActivationBufferLength = 0;

namespace {

double* NetLanes[MaxNetworks];  // each network's parameters in lane blocks

constexpr int HeaderFixedElements = 13;  // 3 leading values and 10 trailing ones around the layer sizes
constexpr int FormatVersion = 4;

// A whole number stored as a float: truncated toward zero, low 16 bits as a signed value.
int HeaderValue(const NetworkModel& model, std::size_t k)
{
    // Elements past the end read as 0, so a truncated header fails the later size checks.
    if (k >= model.elementCount) return 0;
    const double t = std::trunc(static_cast<double>(ModelElement(model, k)));
    if (!std::isfinite(t)) return 0;
    // fmod keeps the sign, then only the low 16 bits remain: 70000 gives 4464, and -1 stays -1.
    const uint16_t low = static_cast<uint16_t>(static_cast<int32_t>(std::fmod(t, 65536.0)));
    return static_cast<int16_t>(low);
}

// Layer sizes and counts of a block, checked against its length.
struct ModelShape {
    int layers;
    int sizes[MaxLayers];
    int64_t biases;
    int64_t params;
};

bool ReadShape(const NetworkModel& model, ModelShape& shape)
{
    shape.layers = HeaderValue(model, 2);
    if (shape.layers < 2 || shape.layers > MaxLayers) return false;
    for (int l = 0; l < shape.layers; ++l) {
        // Each layer size is the product of two header factors; a zero or negative product rejects
        // the block.
        shape.sizes[l] = HeaderValue(model, 3 + 2 * l) * HeaderValue(model, 4 + 2 * l);
        if (shape.sizes[l] <= 0) return false;
    }
    shape.biases = 0;
    shape.params = 0;
    for (int l = 1; l < shape.layers; ++l) {
        shape.biases += shape.sizes[l];
        // Each neuron of layer l has one bias and sizes[l-1] weights: a 315-90-2 network has 316 *
        // 90 + 91 * 2 = 28622 parameters and 92 biases.
        shape.params += static_cast<int64_t>(shape.sizes[l - 1] + 1) * shape.sizes[l];
    }
    // The header takes 13 + 2 * layers elements, and params already counts the biases and weights:
    // 13 + 6 + 28622 = 28641 for 315-90-2.
    const int64_t elements = HeaderFixedElements + 2 * shape.layers + shape.params;
    // NetParamCount is int32, so the count must fit in it.
    return shape.params < INT32_MAX && elements <= static_cast<int64_t>(model.elementCount);
}

}  // namespace

int ActivationTableInit()
{
    // Any previous table is released first, so repeated calls replace it.
    ReleaseArray(ActivationTable);
    ActivationTable = AllocateArray<float>(ActivationTableSize);
    if (!ActivationTable) return -1;
    const uint32_t kBits = 0x40C01801;  // 6.0029301..., close to 12288/2047
    float k;
    std::memcpy(&k, &kBits, sizeof k);
    for (int i = 0; i < ActivationTableSize; ++i) {
        // Index 0 gives x = -1023.5 / 1024 * k, about -6.0, and index 2047 about +6.0, so the
        // stored values run from about -0.5 to 0.5. Index 1024 gives x of about 0.0029.
        const double x = (i - 1023.5) * (1.0 / 1024) * k;
        ActivationTable[i] = static_cast<float>(std::tanh(x)) * 0.5f;
    }
    return 0;
}

int NetLoad(int network)
{
    if (network == SpeechDetectorNetwork) return NetLoadModel(network, SpeechDetectorModel());
    if (network == WordClassifierNetwork) return NetLoadModel(network, WordClassifierModel());
    return -10;
}

int NetLoadModel(int network, const NetworkModel& model)
{
    if (network < 0 || network >= MaxNetworks) return -10;
    if (HeaderValue(model, 0) != FormatVersion) return -11;
    ModelShape shape;
    if (!ReadShape(model, shape)) return -11;

    NetLayerCount[network] = shape.layers;
    for (int l = 0; l < shape.layers; ++l) NetLayerSizes[network][l] = shape.sizes[l];
    // The old parameters and lane copy go before the new ones are allocated, and NetParamCount
    // stays 0 until both allocations succeed.
    ReleaseArray(NetParams[network]);
    ReleaseLaneCopy(NetLanes[network]);
    NetParamCount[network] = 0;
    float* params = AllocateArray<float>(static_cast<std::size_t>(shape.params));
    if (!params) return -12;
    std::size_t laneLength = 0;
    for (int l = 1; l < shape.layers; ++l) laneLength += LaneLayerLength(shape.sizes[l - 1], shape.sizes[l]);
    double* lanes = AllocateLaneCopy(laneLength);
    if (!lanes) {
        ReleaseArray(params);
        return -12;
    }
    NetParams[network] = params;
    NetLanes[network] = lanes;
    NetParamCount[network] = static_cast<int32_t>(shape.params);

    // All biases come before all weights in the block; the loop interleaves them into
    // bias-then-weights order per neuron.
    std::size_t biasCursor = HeaderFixedElements + 2 * shape.layers;
    std::size_t weightCursor = biasCursor + static_cast<std::size_t>(shape.biases);
    for (int l = 1; l < shape.layers; ++l) {
        for (int neuron = 0; neuron < shape.sizes[l]; ++neuron) {
            *params++ = ModelElement(model, biasCursor++);
            for (int j = 0; j < shape.sizes[l - 1]; ++j) *params++ = ModelElement(model, weightCursor++);
        }
    }
    params = NetParams[network];
    for (int l = 1; l < shape.layers; ++l) {
        // Uses the same per-layer strides as Evaluate, so the parameter and lane cursors stay on
        // the same layer.
        FillLaneLayer(params, shape.sizes[l - 1], shape.sizes[l], lanes);
        params += static_cast<std::size_t>(shape.sizes[l - 1] + 1) * shape.sizes[l];
        lanes += LaneLayerLength(shape.sizes[l - 1], shape.sizes[l]);
    }

    // The buffer is shared by every network and only grows, to the largest total of non-input
    // neurons: 768 + 512 + 14 = 1294 for the word classifier.
    if (shape.biases > ActivationBufferLength) {
        ActivationBufferLength = static_cast<int32_t>(shape.biases);
        ReleaseArray(ActivationBuffer);
        ActivationBuffer = AllocateArray<float>(ActivationBufferLength);
        if (!ActivationBuffer) return -13;
    }
    return 0;
}

namespace {

// Each layer's sums by the reference loop or by the lane blocks with the set, then the
// activation.
int Evaluate(int network, const float* input, bool reference, LaneSet set)
{
    // Answers 0, the same as no decision, when the network or a shared buffer is missing.
    if (network < 0 || network >= MaxNetworks || !NetParams[network] || !ActivationTable || !ActivationBuffer)
        return 0;
    const float* param = NetParams[network];
    const double* lanes = NetLanes[network];
    float* output = ActivationBuffer;
    const float* current = input;
    float* layerOutput = nullptr;
    const int layers = NetLayerCount[network];
    for (int l = 1; l < layers; ++l) {
        const int inputs = NetLayerSizes[network][l - 1];
        const int neurons = NetLayerSizes[network][l];
        // Layers are packed one after another in ActivationBuffer; this layer's start becomes the
        // next layer's input.
        layerOutput = output;
        if (reference)
            ReferenceNeuronSums(param, inputs, neurons, current, output);
        else
            LaneNeuronSums(set, lanes, inputs, neurons, current, output);
        param += static_cast<std::size_t>(inputs + 1) * neurons;
        lanes += LaneLayerLength(inputs, neurons);
        for (int neuron = 0; neuron < neurons; ++neuron)
            output[neuron] = ActivationTable[ActivationIndex(output[neuron])];
        output += neurons;
        current = layerOutput;
    }
    // NetDecide may overwrite one output in ActivationBuffer.
    return NetDecide(NetLayerSizes[network][layers - 1], layerOutput);
}

}  // namespace

int NetClassify(int network, const float* input)
{
    return Evaluate(network, input, false, WidestLaneSet());
}

int NetClassifyWithLanes(int network, const float* input, LaneSet set)
{
    // A set this processor does not run falls back to the baseline.
    return Evaluate(network, input, false, LaneSetRuns(set) ? set : LaneSetBaseline);
}

int NetClassifyReference(int network, const float* input)
{
    // The set is not used on the reference path.
    return Evaluate(network, input, true, LaneSetBaseline);
}

namespace {

// The first strictly greatest value, starting from -0.5 at index 0.
int FirstMaximum(int count, const float* values, float& best)
{
    // Values at or below -0.5 are never chosen; index 0 is returned when none is greater.
    best = -0.5f;
    int index = 0;
    for (int i = 0; i < count; ++i) {
        if (values[i] > best) {
            best = values[i];
            index = i;
        }
    }
    return index;
}

}  // namespace

int NetDecide(int count, float* values)
{
    float best;
    const int candidate = FirstMaximum(count, values, best);
    // No positive output gives 0, which is also the answer when output 0 alone is positive.
    if (!(best > 0.0f)) return 0;
    // Removes the winner and looks for another positive value: {-0.2, 0.3, 0.1} gives 0, while
    // {-0.2, 0.3, -0.1} gives 1.
    values[candidate] = -0.5f;
    float runnerUp;
    FirstMaximum(count, values, runnerUp);
    return runnerUp > 0.0f ? 0 : candidate;
}

// Layer counts and sizes are left as they are; only the memory is released.
int NetFreeAll()
{
    ReleaseArray(ActivationBuffer);
    ActivationBufferLength = 0;
    for (int n = 0; n < MaxNetworks; ++n) {
        ReleaseArray(NetParams[n]);
        ReleaseLaneCopy(NetLanes[n]);
        NetParamCount[n] = 0;
    }
    ReleaseArray(ActivationTable);
    return 0;
}
