// pirolda-net-outputs BLOCK VECTORS OUT: loads a model block into the engine (as
// the detector when its input length is the detector's, else as the word
// classifier), evaluates it on every vector of the dataset file VECTORS and
// writes to OUT, per vector, its class and then the outputs of every non-input
// layer, all as little-endian 32-bit floats. The trainer's export test compares
// them with the trainer's own forward pass. The last layer's largest positive output
// reads -0.5, as the engine's decision leaves it.
#include <cstdio>
#include <vector>

#include "dataset_file.h"
#include "engine_features.h"
#include "model_block.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s BLOCK VECTORS OUT\n", argv[0]);
    return 2;
  }
  std::vector<float> block;
  Dataset vectors;
  if (ReadModelBlock(argv[1], block) != 0 || LoadDataset(argv[2], vectors) != 0) {
    std::fprintf(stderr, "%s: cannot read %s or %s\n", argv[0], argv[1], argv[2]);
    return 1;
  }
  bool detector = vectors.inputs == DetectorInputSize;
  int rc = detector ? UseModelBlocks(block, {}) : UseModelBlocks({}, block);
  if (rc != 0) {
    std::fprintf(stderr, "%s: the engine does not load %s (%d)\n", argv[0], argv[1], rc);
    return 1;
  }
  FILE* out = std::fopen(argv[3], "wb");
  if (!out) return 1;
  std::vector<float> outputs;
  bool ok = true;
  for (size_t i = 0; i < vectors.Count() && ok; ++i) {
    float cls = float(EngineOutputs(detector ? 0 : 1, vectors.Example(i), outputs));
    ok = std::fwrite(&cls, sizeof cls, 1, out) == 1 &&
         std::fwrite(outputs.data(), sizeof(float), outputs.size(), out) == outputs.size();
  }
  ok = std::fclose(out) == 0 && ok;
  return ok ? 0 : 1;
}
