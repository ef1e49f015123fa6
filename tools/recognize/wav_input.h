#ifndef PIROLDA_TOOLS_RECOGNIZE_WAV_INPUT_H
#define PIROLDA_TOOLS_RECOGNIZE_WAV_INPUT_H

#include <cstdint>
#include <string>
#include <vector>

// Reads a WAVE file of any rate and channel count (PCM, float, A-law, mu-law...) as
// 16-bit mono at 20 000 Hz: the channels mixed, the rate converted. False with a message
// in error when the file cannot be read, is not a WAVE file or is truncated.
bool ReadWaveAs20kMono(const std::string& path, std::vector<int16_t>& samples, std::string& error);

#endif
