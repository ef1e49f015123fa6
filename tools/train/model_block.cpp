#include "model_block.h"

#include "wave_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr float BlockFormat = 4.0f;
constexpr float BlockSecondValue = 256.0f;   // not read by the loader
constexpr float DetectorTrailer = 235.0f;    // the value behind the layer sizes, not read
constexpr float ClassifierTrailer = 320.0f;
constexpr float TrailingValues[9] = {-0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.6f, 0.6f};
constexpr int DetectorInputs = 315;  // the detector's input length tells the two blocks apart

}  // namespace

std::vector<float> MakeModelBlock(const Mlp& net) {
  std::vector<float> block = {BlockFormat, BlockSecondValue, 3.0f,
                              float(net.inputs), 1.0f, float(net.hidden), 1.0f,
                              float(net.outputs), 1.0f,
                              net.inputs == DetectorInputs ? DetectorTrailer : ClassifierTrailer};
  block.insert(block.end(), TrailingValues, TrailingValues + 9);
  const float* layer2 = net.params.data() + net.Layer2Offset();
  for (int h = 0; h < net.hidden; ++h) block.push_back(net.params[size_t(h) * (net.inputs + 1)]);
  for (int o = 0; o < net.outputs; ++o) block.push_back(layer2[size_t(o) * (net.hidden + 1)]);
  for (int h = 0; h < net.hidden; ++h) {
    const float* w = net.params.data() + size_t(h) * (net.inputs + 1) + 1;
    block.insert(block.end(), w, w + net.inputs);
  }
  for (int o = 0; o < net.outputs; ++o) {
    const float* w = layer2 + size_t(o) * (net.hidden + 1) + 1;
    block.insert(block.end(), w, w + net.hidden);
  }
  return block;
}

int WriteModelBlock(const std::string& path, const std::vector<float>& block) {
  std::vector<unsigned char> bytes(block.size() * 4);
  for (size_t i = 0; i < block.size(); ++i) {
    uint32_t v;
    std::memcpy(&v, &block[i], 4);
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = (v >> (8 * b)) & 0xFF;
  }
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return -1;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return -1;
  }
  return 0;
}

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
