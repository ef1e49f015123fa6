#ifndef PIROLDA_RECOGNIZER_NETWORKS_H
#define PIROLDA_RECOGNIZER_NETWORKS_H

#include "recognizer/model_data.h"
#include "recognizer/neuron_lanes.h"

#include <cstdint>

// Fully connected feed-forward networks evaluated in single precision with a table-driven
// activation (0.5 tanh, sampled at ActivationTableSize points). The module is not
// reentrant: one table and one output buffer serve every evaluation.

constexpr int MaxNetworks = 6;              // network numbers 0 to 5; the program uses 0 and 1
constexpr int MaxLayers = 5;                // the input layer included
constexpr int ActivationTableSize = 2048;   // steps of 24/2047 over sums from about -12 to 12
constexpr int SpeechDetectorNetwork = 0;
constexpr int WordClassifierNetwork = 1;

extern int32_t NetLayerCount[MaxNetworks];
extern int32_t NetLayerSizes[MaxNetworks][MaxLayers];
extern float* NetParams[MaxNetworks];          // per neuron: bias, then its weights in input order
extern int32_t NetParamCount[MaxNetworks];     // floats in NetParams
extern float* ActivationTable;
extern float* ActivationBuffer;                // outputs of every non-input layer of one evaluation
extern int32_t ActivationBufferLength;

// A new activation table; 0, or -1 when memory runs out.
int ActivationTableInit();

// Loads network 0 or 1 from its built-in block. 0; -10 for another number; -11 when the
// block is not a valid model (format not 4, a layer count outside 2 to 5, an empty layer,
// or a block shorter than its header says); -12 without memory for the parameters; -13
// without memory for a larger activation buffer.
int NetLoad(int network);

// The same for network 0 to 5 from any block (a trainer's candidate, for example).
int NetLoadModel(int network, const NetworkModel& model);

// Evaluates a loaded network on an input of its input length: NetDecide over its outputs.
// A network that is not loaded answers 0. Many neurons of a layer are summed at once.
int NetClassify(int network, const float* input);

// The same with the lane blocks summed by the given set instead of the widest one (the
// baseline where the set does not run here): the same outputs bit for bit.
int NetClassifyWithLanes(int network, const float* input, LaneSet set);

// The same evaluation with one neuron summed after the other: the same outputs bit for bit.
int NetClassifyReference(int network, const float* input);

// The index of the only positive value; 0 when none or several are positive. May
// overwrite one of the values.
int NetDecide(int count, float* values);

// Releases the activation buffer, every parameter array and the table. Returns 0.
int NetFreeAll();

#endif
