#ifndef PIROLDA_RECOGNIZER_NEURON_LANES_H
#define PIROLDA_RECOGNIZER_NEURON_LANES_H

#include <cstddef>

// A copy of a network's parameters laid out for summing many neurons at once: each layer
// in blocks of LaneBlockNeurons neurons, a block as rows of LaneBlockNeurons doubles (the
// biases, then the weights of input 0, 1, ...). Lanes past the layer's last neuron hold 0.
// Every lane keeps its own sum with the per-input rounding of ReferenceNeuronSums, so the
// sums are the same bit for bit.

constexpr int LaneBlockNeurons = 32;

// The instruction sets a layer's sums can be computed with: the baseline of the processors
// the program is built for (SSE2 on x86-64), or AVX2.
enum LaneSet { LaneSetBaseline, LaneSetAvx2 };

// Doubles taken by one layer's blocks.
std::size_t LaneLayerLength(int inputs, int neurons);

// A zeroed lane copy of that many doubles, or null without memory; released with
// ReleaseLaneCopy.
double* AllocateLaneCopy(std::size_t length);
void ReleaseLaneCopy(double*& lanes);

// Copies one layer's parameters, in NetParams order, into its blocks.
void FillLaneLayer(const float* params, int inputs, int neurons, double* lanes);

// The layer's sums from its blocks, computed with the given set (one that runs here).
void LaneNeuronSums(LaneSet set, const double* lanes, int inputs, int neurons, const float* input,
                    float* sums);

// Whether this processor runs a set.
bool LaneSetRuns(LaneSet set);

// The widest set this processor runs: the one the recogniser sums with.
LaneSet WidestLaneSet();

#endif
