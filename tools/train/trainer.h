// Mini-batch training of an Mlp with Adam. The gradient of a batch is summed in
// a fixed number of slices, in a fixed order, so a run gives the same network
// whatever the number of threads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "mlp.h"

struct Dataset {
  int inputs = 0;
  std::vector<float> x;         // inputs, example-major
  std::vector<uint8_t> label;   // the output that should be the lone positive one
  std::vector<float> weight;    // per example

  size_t Count() const { return label.size(); }
  const float* Example(size_t i) const { return x.data() + i * inputs; }
  void Add(const float* input, int cls, float w);
};

struct TrainOptions {
  int epochs = 10;
  int batch = 256;
  float learningRate = 1e-3f;
  int threads = 1;
  uint32_t seed = 1;
  int averageEpochs = 0;  // the mean of the weights after each of the last epochs is a candidate too
};

// Scores a network on held-aside data; higher is better. The network with the
// best score over the epochs (and the weight mean of the last epochs) is kept.
using NetScore = std::function<double(const Mlp&)>;

// Sets each example's weight so that the labels present weigh in total as the
// given shares say (one share per label).
void BalanceLabels(Dataset& data, const std::vector<double>& shares);

void TrainMlp(Mlp& net, const Dataset& data, const TrainOptions& options, const NetScore& score);
