/*
 * Reads and writes the Dataset file. SaveDataset writes to a sibling .tmp file and renames it over
 * the path only when every write and the close succeed, so a failed save leaves any earlier file
 * untouched. LoadDataset sizes the labels and vectors from the header, then reads them in the
 * stored order.
 */
#include "dataset_file.h"

#include <cstdio>

namespace {

constexpr uint32_t DatasetMagic = 0x50445331;  // "PDS1"

}  // namespace

// Appends one vector of `inputs` floats; the class is kept as a single byte.
void Dataset::Add(const float* input, int cls) {
  x.insert(x.end(), input, input + inputs);
  label.push_back(uint8_t(cls));
}

int SaveDataset(const std::string& path, const Dataset& data) {
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return -1;
  uint64_t head[3] = {DatasetMagic, uint64_t(data.inputs), data.Count()};
  bool ok = std::fwrite(head, sizeof head, 1, f) == 1 &&
            std::fwrite(data.label.data(), 1, data.Count(), f) == data.Count() &&
            std::fwrite(data.x.data(), sizeof(float), data.x.size(), f) == data.x.size();
  // The close always runs, even after a failed write, and a close that fails also fails the save.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return -1;
  }
  return 0;
}

int LoadDataset(const std::string& path, Dataset& data) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  uint64_t head[3];
  bool ok = std::fread(head, sizeof head, 1, f) == 1 && head[0] == DatasetMagic;
  if (ok) {
    data.inputs = int(head[1]);
    data.label.resize(head[2]);
    data.x.resize(head[2] * head[1]);
    ok = std::fread(data.label.data(), 1, data.label.size(), f) == data.label.size() &&
         std::fread(data.x.data(), sizeof(float), data.x.size(), f) == data.x.size();
  }
  std::fclose(f);
  return ok ? 0 : -1;
}
