#ifndef PIROLDA_TESTS_RECOGNIZE_WAVE_IMAGES_H
#define PIROLDA_TESTS_RECOGNIZE_WAVE_IMAGES_H

#include <cstddef>
#include <cstdint>
#include <string>

// WAVE files built in memory for the tests of the recogniser tool.

void Put16(std::string& out, uint16_t v);
void Put32(std::string& out, uint32_t v);

// A format chunk's body: the common fields, then what the format adds after them.
std::string FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                        const std::string& extension = "");

// A RIFF WAVE image of a format chunk and samples, each chunk followed by its pad byte
// when its length is odd.
std::string WaveImage(const std::string& format, const std::string& samples);

// Noise-like ADPCM of about the given number of bytes, in whole blocks.
std::string ImaAdpcmWave(uint16_t channels, uint32_t rate, uint16_t blockAlign, std::size_t bytes);
std::string MsAdpcmWave(uint16_t channels, uint32_t rate, uint16_t blockAlign, std::size_t bytes);

// Noise-like 16-bit PCM.
std::string Pcm16Wave(uint16_t channels, uint32_t rate, std::size_t bytes);

#endif
