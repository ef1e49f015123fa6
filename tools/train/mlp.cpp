/*
 * A two-layer logistic network held in one flat params vector. Each hidden neuron stores its bias
 * and then its input weights. From Layer2Offset, each output neuron stores its bias and then its
 * hidden weights. MlpInit draws random weights and leaves every bias at zero. MlpForward evaluates
 * one input, and MlpGroupGradient adds a group's weighted cross-entropy gradient into grad and
 * returns its loss. Both passes centre the hidden outputs by subtracting 0.5.
 */
#include "mlp.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

float Logistic(double a) { return float(1.0 / (1.0 + std::exp(-a))); }

// Eight partial sums, so that the compiler can keep them in one vector register.
float Dot(const float* w, const float* x, int n) {
  float part[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int j = 0;
  for (; j + 8 <= n; j += 8)
    for (int k = 0; k < 8; ++k) part[k] += w[j + k] * x[j + k];
  float s = 0;
  // Handles the n mod 8 remaining terms; for n = 315 that is 39 blocks of eight and 3 left over.
  for (; j < n; ++j) s += w[j] * x[j];
  for (int k = 0; k < 8; ++k) s += part[k];
  return s;
}

void AddScaled(float* g, const float* x, float d, int n) {
  for (int j = 0; j < n; ++j) g[j] += d * x[j];
}

}  // namespace

void MlpInit(Mlp& net, int inputs, int hidden, int outputs, uint32_t seed) {
  net.inputs = inputs;
  net.hidden = hidden;
  net.outputs = outputs;
  net.params.assign(net.Layer2Offset() + size_t(outputs) * (hidden + 1), 0.0f);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  // A uniform draw in ±sqrt(3/n) has variance 1/n. Layer 2 uses four times that range over the
  // hidden count.
  float s1 = std::sqrt(3.0f / inputs), s2 = 4.0f * std::sqrt(3.0f / hidden);
  for (int h = 0; h < hidden; ++h)
    for (int j = 0; j < inputs; ++j) net.params[size_t(h) * (inputs + 1) + 1 + j] = s1 * u(rng);
  for (int o = 0; o < outputs; ++o)
    for (int j = 0; j < hidden; ++j)
      net.params[net.Layer2Offset() + size_t(o) * (hidden + 1) + 1 + j] = s2 * u(rng);
}

void MlpForward(const Mlp& net, const float* input, float* outputs) {
  std::vector<float> hid(net.hidden);
  const float* p = net.params.data();
  for (int h = 0; h < net.hidden; ++h, p += net.inputs + 1)
    hid[h] = Logistic(p[0] + Dot(p + 1, input, net.inputs)) - 0.5f;
  for (int o = 0; o < net.outputs; ++o, p += net.hidden + 1)
    outputs[o] = Logistic(p[0] + Dot(p + 1, hid.data(), net.hidden));
}

double MlpGroupGradient(const Mlp& net, const ExampleGroup& group, std::vector<float>& scratch,
                        float* grad) {
  const int n = int(group.input.size()), H = net.hidden, O = net.outputs, I = net.inputs;
  scratch.resize(size_t(n) * (2 * H + O));
  float* hid = scratch.data();        // n x H hidden outputs
  float* dHid = hid + size_t(n) * H;  // n x H
  float* dOut = dHid + size_t(n) * H; // n x O
  // Layer 1, neuron by neuron, so that a neuron's weights serve the whole group.
  for (int h = 0; h < H; ++h) {
    const float* p = net.params.data() + size_t(h) * (I + 1);
    for (int e = 0; e < n; ++e) hid[size_t(e) * H + h] = Logistic(p[0] + Dot(p + 1, group.input[e], I)) - 0.5f;
  }
  const float* layer2 = net.params.data() + net.Layer2Offset();
  double loss = 0;
  for (int e = 0; e < n; ++e) {
    const float* he = hid + size_t(e) * H;
    for (int o = 0; o < O; ++o) {
      const float* p = layer2 + size_t(o) * (H + 1);
      float y = Logistic(p[0] + Dot(p + 1, he, H));
      bool want = group.label[e] == o;
      // Clamping keeps both logarithms finite when the output saturates at 0 or 1.
      double yc = std::min(std::max(double(y), 1e-7), 1 - 1e-7);
      loss -= group.weight[e] * (want ? std::log(yc) : std::log(1 - yc));
      // With a logistic output and cross-entropy, the error at the neuron's sum is y minus the
      // target, scaled here by the example's weight.
      dOut[size_t(e) * O + o] = group.weight[e] * (y - (want ? 1.0f : 0.0f));
    }
  }
  // dHid collects contributions from every output, so it starts at zero; grad is only added to
  // here, never cleared.
  std::fill(dHid, dHid + size_t(n) * H, 0.0f);
  float* g2 = grad + net.Layer2Offset();
  for (int o = 0; o < O; ++o) {
    const float* w = layer2 + size_t(o) * (H + 1) + 1;
    float* g = g2 + size_t(o) * (H + 1);
    for (int e = 0; e < n; ++e) {
      float d = dOut[size_t(e) * O + o];
      g[0] += d;
      AddScaled(g + 1, hid + size_t(e) * H, d, H);
      // Passes each output's error back through its weights into the hidden errors that the
      // layer-1 loop then uses.
      AddScaled(dHid + size_t(e) * H, w, d, H);
    }
  }
  for (int h = 0; h < H; ++h) {
    float* g = grad + size_t(h) * (I + 1);
    for (int e = 0; e < n; ++e) {
      float s = hid[size_t(e) * H + h] + 0.5f;  // the logistic of the neuron's sum
      // The logistic's derivative is s(1−s); the 0.5 shift does not change it, which is why s adds
      // the 0.5 back.
      float d = dHid[size_t(e) * H + h] * s * (1 - s);
      g[0] += d;
      AddScaled(g + 1, group.input[e], d, I);
    }
  }
  return loss;
}
