/*
 * Reads a model block file into floats, building each little-endian 32-bit value byte by byte,
 * whatever the host's byte order; empty or ragged files fail.
 */
#include "model_block.h"

#include <cstdint>
#include <cstring>

#include "wave_file.h"

int ReadModelBlock(const std::string& path, std::vector<float>& block) {
  std::vector<unsigned char> bytes;
  if (ReadFileBytes(path, bytes) != 0) return -1;
  if (bytes.empty() || bytes.size() % 4) return -1;
  block.resize(bytes.size() / 4);
  for (size_t i = 0; i < block.size(); ++i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= uint32_t(bytes[4 * i + b]) << (8 * b);
    std::memcpy(&block[i], &v, 4);
  }
  return 0;
}
