// 16-bit mono PCM WAVE files at the recogniser's rate, as the corpus stores them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int CorpusSampleRate = 20000;  // the capture rate of the recogniser

// Reads a whole file; returns 0, or -1 when it cannot be opened.
int ReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes);

// Reads a 16-bit mono PCM WAVE file at CorpusSampleRate. 0, or -1 when the file
// cannot be opened, -2 when it is not such a WAVE file.
int ReadWave(const std::string& path, std::vector<int16_t>& samples);

// Writes samples as a 16-bit mono PCM WAVE file at CorpusSampleRate. 0, or -1.
int WriteWave(const std::string& path, const int16_t* samples, size_t count);
