#ifndef PIROLDA_RECOGNIZER_NEURON_SUMS_H
#define PIROLDA_RECOGNIZER_NEURON_SUMS_H

// Weighted sums of one layer: each neuron's sum starts as its bias and takes its inputs
// in order, each product and addition in double precision and the sum rounded to single
// precision after every input.

// The plain loop over a layer's parameters in NetParams order (per neuron: bias, then its
// weights in input order).
void ReferenceNeuronSums(const float* params, int inputs, int neurons, const float* input, float* sums);

#endif
