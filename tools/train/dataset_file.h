// Gathered examples kept on disk, so that a second training run with the same
// corpus, plan and detector skips the feature extraction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trainer.h"

// 0, or -1.
int SaveDataset(const std::string& path, const Dataset& data);

// 0, or -1 when the file is missing or not a dataset.
int LoadDataset(const std::string& path, Dataset& data);

// A short hexadecimal digest of floats (a model block) for cache file names.
std::string FloatsDigest(const std::vector<float>& values);
