// What the trainer takes from the recogniser engine itself: the detector inputs
// and the word vectors its own code builds, and its own table-driven network
// evaluation. Each call starts from freshly reset rings, as listening does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int DetectorInputSize = 315;  // 21 frames x 15 bands
constexpr int WordVectorSize = 585;     // 39 frames x 15 bands
constexpr int DetectorCentreDelay = 10; // a detector window is decided for its centre frame

struct FoundUtterance {
  long firstFrame = 0, lastFrame = 0;  // frames from the start of the samples
  int wordClass = 0;                   // the word network's class; -2 when too long
  std::vector<float> wordVector;       // WordVectorSize values, none when too long
};

// Makes the engine evaluate these blocks as networks 0 and 1 from now on; for
// an empty block that network stays as it is. 0, or the engine's negative load error.
int UseModelBlocks(const std::vector<float>& detector, const std::vector<float>& classifier);

// Appends the detector input of every frame of the samples.
int CollectDetectorInputs(const int16_t* samples, size_t count, std::vector<float>& inputs);

// The utterances the end-pointer finds in the samples (followed by silence, so
// that a last word ends).
int CollectUtterances(const int16_t* samples, size_t count, std::vector<FoundUtterance>& found);

// The engine's class for an input of the network.
int EngineClassify(int network, const float* input);

// The same, with the outputs of every non-input layer of that evaluation, layer
// after layer, in `outputs`.
int EngineOutputs(int network, const float* input, std::vector<float>& outputs);
