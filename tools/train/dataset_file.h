// Training vectors kept on disk between the feature extraction and the trainer:
// a header of three little-endian 64-bit words (magic "PDS1", inputs per vector,
// vector count), one label byte per vector, then the vectors as 32-bit floats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Dataset {
  int inputs = 0;
  std::vector<float> x;         // inputs, example-major
  std::vector<uint8_t> label;   // the output that should be the lone positive one

  size_t Count() const { return label.size(); }
  const float* Example(size_t i) const { return x.data() + i * inputs; }
  void Add(const float* input, int cls);
};

// 0, or -1.
int SaveDataset(const std::string& path, const Dataset& data);

// 0, or -1 when the file is missing or not a dataset.
int LoadDataset(const std::string& path, Dataset& data);
