/*
 * Lays out a network's layers for summing 32 neurons at a time and sums them. FillLaneLayer
 * transposes NetParams-order parameters into blocks of aligned doubles, and LaneLayerLength gives
 * each layer's size in doubles. LaneNeuronSums walks a layer's blocks, has SumLaneBlock sum each
 * one, and keeps only the lanes of real neurons.
 */
#include "recognizer/neuron_lanes.h"

#include "recognizer/neuron_lane_blocks.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t LaneAlignment = 64;

}  // namespace

LaneSet WidestLaneSet()
{
    // A function-local static, so the processor is queried only on the first call.
    static const LaneSet widest = LaneSetRuns(LaneSetAvx2) ? LaneSetAvx2 : LaneSetBaseline;
    return widest;
}

std::size_t LaneLayerLength(int inputs, int neurons)
{
    // Inputs 315 and neurons 90 give 3 blocks of 316 rows by 32 lanes: 30336 doubles.
    const std::size_t blocks = (neurons + LaneBlockNeurons - 1) / LaneBlockNeurons;
    return blocks * (inputs + 1) * LaneBlockNeurons;
}

// Aligned for whole-register loads of a row.
double* AllocateLaneCopy(std::size_t length)
{
    // Rounded up to a multiple of 64 bytes, as aligned_alloc requires; the zeroing also clears the
    // unused lanes of a layer's last block.
    const std::size_t bytes = (length * sizeof(double) + LaneAlignment - 1) / LaneAlignment * LaneAlignment;
    double* lanes = static_cast<double*>(std::aligned_alloc(LaneAlignment, bytes));
    if (lanes) std::memset(lanes, 0, bytes);
    return lanes;
}

void ReleaseLaneCopy(double*& lanes)
{
    std::free(lanes);
    lanes = nullptr;
}

void FillLaneLayer(const float* params, int inputs, int neurons, double* lanes)
{
    const std::size_t rows = inputs + 1;
    for (int neuron = 0; neuron < neurons; ++neuron) {
        // Neuron n goes to block n / 32, lane n % 32; row 0 is its bias and row j + 1 its weight
        // for input j.
        double* block = lanes + neuron / LaneBlockNeurons * rows * LaneBlockNeurons;
        const int lane = neuron % LaneBlockNeurons;
        for (std::size_t row = 0; row < rows; ++row) block[row * LaneBlockNeurons + lane] = *params++;
    }
}

void LaneNeuronSums(LaneSet set, const double* lanes, int inputs, int neurons, const float* input,
                    float* sums)
{
    const std::size_t blockLength = static_cast<std::size_t>(inputs + 1) * LaneBlockNeurons;
    alignas(LaneAlignment) double blockSums[LaneBlockNeurons];
    for (int first = 0; first < neurons; first += LaneBlockNeurons) {
        SumLaneBlock(set, lanes, inputs, input, blockSums);
        // The last block may be partial: 90 neurons give 32, 32 and 26.
        const int count = neurons - first < LaneBlockNeurons ? neurons - first : LaneBlockNeurons;
        for (int lane = 0; lane < count; ++lane) sums[first + lane] = static_cast<float>(blockSums[lane]);
        lanes += blockLength;
    }
}
