#ifndef PIROLDA_RECOGNIZER_NEURON_LANE_BLOCKS_H
#define PIROLDA_RECOGNIZER_NEURON_LANE_BLOCKS_H

#include "recognizer/neuron_lanes.h"

// The sums of one block of LaneBlockNeurons neurons (its rows of biases and weights, see
// neuron_lanes.h) with the given set, which must run here, into sums: doubles that hold
// single-precision values, aligned to 64 bytes.
void SumLaneBlock(LaneSet set, const double* block, int inputs, const float* input, double* sums);

#endif
