// The recogniser's model block as stored: raw little-endian 32-bit floats
// (tools/train/train_networks.py writes them).
#pragma once

#include <string>
#include <vector>

// Reads a block. 0, or -1.
int ReadModelBlock(const std::string& path, std::vector<float>& block);
