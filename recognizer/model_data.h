#ifndef PIROLDA_RECOGNIZER_MODEL_DATA_H
#define PIROLDA_RECOGNIZER_MODEL_DATA_H

#include <cstddef>

// A network's parameters as a block of 32-bit little-endian IEEE floats: a header (format 4,
// a value not read, the layer count, two factors per layer's neuron count, ten values not
// read), then one bias per non-input neuron, then the weights neuron by neuron.
struct NetworkModel {
    const unsigned char* bytes;  // 4 x elementCount bytes; null when there is no block
    std::size_t elementCount;
};

// Element k of a block.
float ModelElement(const NetworkModel& model, std::size_t k);

// The built-in blocks: the speech detector (network 0, 315-90-2) and the word classifier
// (network 1, 585-768-512-14), embedded from resources/models/.
NetworkModel SpeechDetectorModel();
NetworkModel WordClassifierModel();

#endif
