#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "engine_features.h"
#include "fork_map.h"
#include "mlp.h"
#include "model_block.h"
#include "trainer.h"
#include "utterance_labels.h"

namespace {

// Two labels told apart by the sign of a fixed projection of the input.
Dataset Separable(int inputs, size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-0.5f, 0.5f);
  Dataset d;
  d.inputs = inputs;
  std::vector<float> x(inputs);
  for (size_t i = 0; i < n; ++i) {
    double s = 0;
    for (int j = 0; j < inputs; ++j) s += (x[j] = u(rng)) * ((j % 3) - 1);
    d.Add(x.data(), s > 0 ? 1 : 0, 1.0f);
  }
  return d;
}

TEST(ModelBlock, IsLaidOutAsTheLoaderReadsIt) {
  struct Case { int in, hid, out; size_t elements; float trailer; } cases[] = {
      {315, 90, 2, 28641, 235.0f}, {585, 60, 14, 36033, 320.0f}};
  for (const Case& c : cases) {
    Mlp net;
    MlpInit(net, c.in, c.hid, c.out, 3);
    for (size_t p = 0; p < net.params.size(); ++p) net.params[p] = float(p);
    std::vector<float> b = MakeModelBlock(net);
    ASSERT_EQ(b.size(), c.elements);
    const float head[10] = {4, 256, 3, float(c.in), 1, float(c.hid), 1, float(c.out), 1, c.trailer};
    EXPECT_EQ(0, std::memcmp(b.data(), head, sizeof head));
    EXPECT_EQ(b[10], -0.3f);
    EXPECT_EQ(b[18], 0.6f);
    // Biases: hidden neuron 0 and output neuron 0; weights: neuron 0's first, output 0's first.
    size_t bias = 19, weights = bias + c.hid + c.out;
    EXPECT_EQ(b[bias], net.params[0]);
    EXPECT_EQ(b[bias + c.hid], net.params[net.Layer2Offset()]);
    EXPECT_EQ(b[weights], net.params[1]);
    EXPECT_EQ(b[weights + size_t(c.hid) * c.in], net.params[net.Layer2Offset() + 1]);
    EXPECT_EQ(b.back(), net.params.back());
  }
}

TEST(ModelBlock, WritesLittleEndianFloats) {
  std::string path = testing::TempDir() + "/block.bin";
  std::vector<float> block = {4.0f, -0.3f, 1.5e-7f};
  ASSERT_EQ(WriteModelBlock(path, block), 0);
  FILE* f = std::fopen(path.c_str(), "rb");
  unsigned char bytes[16];
  ASSERT_EQ(std::fread(bytes, 1, sizeof bytes, f), 12u);
  std::fclose(f);
  const unsigned char four[4] = {0x00, 0x00, 0x80, 0x40};
  EXPECT_EQ(0, std::memcmp(bytes, four, 4));
  EXPECT_EQ(WriteModelBlock("/nonexistent-folder/block.bin", block), -1);
}

TEST(Trainer, GivesTheSameNetworkForAnyThreadCount) {
  Dataset d = Separable(40, 300, 5);
  std::vector<std::vector<float>> params;
  for (int threads : {1, 3, 8}) {
    Mlp net;
    MlpInit(net, 40, 12, 3, 9);
    TrainOptions o;
    o.epochs = 2;
    o.batch = 32;
    o.threads = threads;
    TrainMlp(net, d, o, [](const Mlp&) { return 0.0; });
    params.push_back(net.params);
  }
  EXPECT_EQ(params[0], params[1]);
  EXPECT_EQ(params[0], params[2]);
}

// A short training run of the detector's shape: the block it writes, loaded by the
// engine, classifies held-aside examples as the smooth network learnt them.
TEST(Trainer, TrainedBlockLoadsIntoTheEngineAndClassifies) {
  Dataset train = Separable(DetectorInputSize, 3000, 1), test = Separable(DetectorInputSize, 400, 2);
  Mlp net;
  MlpInit(net, DetectorInputSize, 90, 2, 7);
  TrainOptions o;
  o.epochs = 6;
  o.batch = 32;
  o.threads = 4;
  auto engineAccuracy = [&](const Mlp& n) {
    if (UseModelBlocks(MakeModelBlock(n), {}) != 0) return -1.0;
    int right = 0;
    for (size_t i = 0; i < test.Count(); ++i) right += EngineClassify(0, test.Example(i)) == test.label[i];
    return double(right) / test.Count();
  };
  double before = engineAccuracy(net);
  TrainMlp(net, train, o, engineAccuracy);
  double after = engineAccuracy(net);
  EXPECT_GT(after, 0.9);
  EXPECT_GT(after, before);
}

TEST(UtteranceLabel, NamesTheItemOnlyForAWholeWord) {
  std::vector<PlacedItem> items(3);
  items[0].firstActive = 100, items[0].lastActive = 139, items[0].wordClass = 1;
  items[1].firstActive = 200, items[1].lastActive = 239, items[1].wordClass = 6, items[1].speech = false;
  items[2].firstActive = 300, items[2].lastActive = 339, items[2].wordClass = 9;
  struct Case { long a, b; int want; } cases[] = {
      {98, 141, 1},   // the word with a little around it
      {100, 115, 0},  // less than half of the word
      {50, 139, 1},   // the word stretched by noise before it
      {20, 139, 0},   // most of the utterance lies off the word
      {200, 239, 6},  // a non-speech sound only
      {400, 440, 6},  // nothing at all
      {130, 310, 0},  // two words run together
      {300, 340, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(UtteranceLabel(items, c.a, c.b), c.want) << c.a << "-" << c.b;
}

TEST(ForkMap, ReturnsEveryOutputInItemOrder) {
  for (int jobs : {1, 3}) {
    std::vector<std::vector<float>> out;
    ASSERT_EQ(ForkMap(jobs, 7, [](size_t i, std::vector<float>& o) {
      o.assign(i, float(i));
      return 0;
    }, out), 0);
    ASSERT_EQ(out.size(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(out[i], std::vector<float>(i, float(i)));
  }
  std::vector<std::vector<float>> out;
  EXPECT_EQ(ForkMap(2, 4, [](size_t i, std::vector<float>&) { return i == 2 ? -1 : 0; }, out), -1);
}

}  // namespace
