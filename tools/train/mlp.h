// A three-layer network of the recogniser's shape, trained with the smooth
// form of its activation: a neuron's output is logistic(sum) - 0.5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Mlp {
  int inputs = 0, hidden = 0, outputs = 0;
  // Per neuron of layer 1, then of layer 2: its bias, then its weights in input order.
  std::vector<float> params;

  size_t Layer2Offset() const { return size_t(hidden) * (inputs + 1); }
};

// Weights uniform in +-sqrt(3 / fan-in) from the seed (layer 2 four times
// wider, for the narrow range of the hidden outputs), biases 0.
void MlpInit(Mlp& net, int inputs, int hidden, int outputs, uint32_t seed);

// The smooth outputs logistic(sum) of the output layer, 0 to 1.
void MlpForward(const Mlp& net, const float* input, float* outputs);

// A group of examples: input pointers, their labels (the output that should be
// the lone positive one) and weights.
struct ExampleGroup {
  std::vector<const float*> input;
  std::vector<int> label;
  std::vector<float> weight;
};

// Adds the gradient of the weighted cross-entropy of the group to grad
// (params-sized) and returns the group's loss. scratch is reused between calls.
double MlpGroupGradient(const Mlp& net, const ExampleGroup& group, std::vector<float>& scratch,
                        float* grad);
