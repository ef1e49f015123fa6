// The recogniser's model block: a header of whole numbers stored as floats, the
// biases of every non-input neuron, then the weights layer by layer.
#pragma once

#include <string>
#include <vector>

#include "mlp.h"

// The block of a trained network, with the header values the loader expects.
std::vector<float> MakeModelBlock(const Mlp& net);

// Writes a block as raw little-endian 32-bit floats. 0, or -1.
int WriteModelBlock(const std::string& path, const std::vector<float>& block);

// Reads a block written by WriteModelBlock. 0, or -1.
int ReadModelBlock(const std::string& path, std::vector<float>& block);
