// Runs work over many items in child processes. The recogniser engine keeps its
// tables module-wide, so parallel feature extraction needs processes, not threads.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Calls work(i, out) for i = 0 to count-1 in `jobs` child processes and returns
// the outputs in item order. 0, or -1 when a child fails.
int ForkMap(int jobs, size_t count, const std::function<int(size_t, std::vector<float>&)>& work,
            std::vector<std::vector<float>>& results);
