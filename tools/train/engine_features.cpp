/*
 * Adapts the recogniser engine's offline API for the trainer. Each call first gets the shared
 * offline instance, opened on first use, and returns its negative value if opening failed. It then
 * forwards to the engine's detector-input, word-vector or network calls and copies the results
 * into the trainer's own types. Blocks given to UseModelBlocks replace the networks that later
 * calls evaluate.
 */
#include "engine_features.h"

#include "recognizer/networks.h"
#include "recognizer/offline_recognizer.h"

namespace {

// One offline instance serves the whole process (and each child of ForkMap, which
// inherits it with the networks loaded at the fork).
int Instance() {
  static int instance = RecOpenOffline();
  return instance;
}

int LoadBlock(int network, const std::vector<float>& block) {
  // An empty block loads nothing and counts as success, so that network keeps its current weights.
  if (block.empty()) return 0;
  // The block is in the host's float layout; the build targets little-endian hosts only.
  NetworkModel model{reinterpret_cast<const unsigned char*>(block.data()), block.size()};
  return NetLoadModel(network, model);
}

}  // namespace

int UseModelBlocks(const std::vector<float>& detector, const std::vector<float>& classifier) {
  if (Instance() < 0) return Instance();
  int rc = LoadBlock(SpeechDetectorNetwork, detector);
  // The classifier is loaded only after the detector load returned 0.
  return rc != 0 ? rc : LoadBlock(WordClassifierNetwork, classifier);
}

int CollectDetectorInputs(const int16_t* samples, size_t count, std::vector<float>& inputs) {
  if (Instance() < 0) return Instance();
  return RecDetectorInputs(Instance(), samples, count, inputs) < 0 ? -1 : 0;
}

int CollectUtterances(const int16_t* samples, size_t count, std::vector<FoundUtterance>& found) {
  if (Instance() < 0) return Instance();
  std::vector<RecWordVector> vectors;
  if (RecWordVectors(Instance(), WordClassifierNetwork, samples, count, vectors) < 0) return -1;
  for (RecWordVector& v : vectors) {
    FoundUtterance u;
    u.firstFrame = v.firstFrame;
    u.lastFrame = v.lastFrame;
    u.wordClass = v.result;
    u.wordVector = std::move(v.values);
    found.push_back(std::move(u));
  }
  return 0;
}

int EngineClassify(int network, const float* input) {
  if (Instance() < 0) return Instance();
  return NetClassify(network, input);
}

int EngineOutputs(int network, const float* input, std::vector<float>& outputs) {
  int cls = EngineClassify(network, input);
  int count = 0;
  // Layer 0 is the input, so only layers 1 onward are summed. For example, sizes 315, 30, 2 give
  // 32 values copied from ActivationBuffer.
  for (int l = 1; l < NetLayerCount[network]; ++l) count += NetLayerSizes[network][l];
  outputs.assign(ActivationBuffer, ActivationBuffer + count);
  return cls;
}
