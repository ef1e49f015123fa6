#ifndef PIROLDA_TESTS_UNIT_RECOGNIZER_TEST_SUPPORT_H
#define PIROLDA_TESTS_UNIT_RECOGNIZER_TEST_SUPPORT_H

// Audio and network blocks for the recogniser's tests.

#include "recognizer/model_data.h"
#include "recognizer/recognizer_instance.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// A block in the model format for the given layer sizes; bias(layer, neuron) and
// weight(layer, neuron, input) give the values (layers counted from 1).
inline std::vector<float> MakeBlock(const std::vector<int>& sizes, const std::function<float(int, int)>& bias,
                                    const std::function<float(int, int, int)>& weight)
{
    std::vector<float> block = {4.0f, 256.0f, static_cast<float>(sizes.size())};
    for (int size : sizes) {
        block.push_back(static_cast<float>(size));
        block.push_back(1.0f);
    }
    for (float v : {235.0f, -0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.6f, 0.6f}) block.push_back(v);
    for (size_t l = 1; l < sizes.size(); ++l)
        for (int n = 0; n < sizes[l]; ++n) block.push_back(bias(l, n));
    for (size_t l = 1; l < sizes.size(); ++l)
        for (int n = 0; n < sizes[l]; ++n)
            for (int j = 0; j < sizes[l - 1]; ++j) block.push_back(weight(l, n, j));
    return block;
}

// The block as the loader reads it (the test hosts are little-endian).
inline NetworkModel ModelOf(const std::vector<float>& block)
{
    return {reinterpret_cast<const unsigned char*>(block.data()), block.size()};
}

// A block kept under tests/data/recognizer/ (empty when it cannot be read).
inline std::vector<float> FixtureBlock(const std::string& name)
{
    const char* source = std::getenv("PIROLDA_SOURCE_DIR");
    std::vector<float> block;
    FILE* f = std::fopen(((source ? std::string(source) : std::string(".")) + "/tests/data/recognizer/" + name).c_str(), "rb");
    if (!f) return block;
    float value;
    while (std::fread(&value, sizeof value, 1, f) == 1) block.push_back(value);
    std::fclose(f);
    return block;
}

// A word classifier of the shape 585-60-14 (the block 288673a92d28, built in before the
// word classifier grew).
inline std::vector<float> WordClassifier585x60x14()
{
    return FixtureBlock("classifier-585-60-14.bin");
}

// B, the non-input neurons of a block.
inline int BlockNeurons(const NetworkModel& model)
{
    const int layers = static_cast<int>(ModelElement(model, 2));
    int neurons = 0;
    for (int l = 1; l < layers; ++l)
        neurons += static_cast<int>(ModelElement(model, 3 + 2 * l)) * static_cast<int>(ModelElement(model, 4 + 2 * l));
    return neurons;
}

// A speech detector that says speech exactly when band 11 of the window's newest frame is
// near the loudest band of the last frames (a tone on bin 20 and little else).
inline std::vector<float> ToneDetectorBlock()
{
    const int toneInput = (DetectorFrames - 1) * FeatureBands + (11 - FirstFeatureBand);
    return MakeBlock({DetectorInputLength, 1, 2}, [](int l, int n) { return l == 2 && n == 0 ? -1.0f : 0.0f; },
                     [toneInput](int l, int n, int j) {
                         if (l == 1) return j == toneInput ? 1.0f : 0.0f;
                         return n == 1 ? 10.0f : 0.0f;
                     });
}

// A word classifier that answers the given class whatever it hears.
inline std::vector<float> ConstantClassBlock(int wordClass)
{
    return MakeBlock({585, 1, 14}, [wordClass](int l, int n) { return l == 2 && n == wordClass ? 1.0f : -1.0f; },
                     [](int, int, int) { return 0.0f; });
}

// A sine on the given FFT bin (a whole number of periods per frame).
inline std::vector<int16_t> Tone(double amplitude, int bin, size_t count)
{
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * bin * double(i) / FrameSamples)));
    return out;
}

// Silence, then a tone of toneFrames frames, then silence, in frames of 256 samples.
inline std::vector<int16_t> ToneBurst(int silentFrames, int toneFrames, int trailingFrames, double amplitude = 20000)
{
    std::vector<int16_t> out(static_cast<size_t>(silentFrames) * FrameSamples, 0);
    const std::vector<int16_t> tone = Tone(amplitude, 20, static_cast<size_t>(toneFrames) * FrameSamples);
    out.insert(out.end(), tone.begin(), tone.end());
    out.resize(out.size() + static_cast<size_t>(trailingFrames) * FrameSamples, 0);
    return out;
}

#endif
