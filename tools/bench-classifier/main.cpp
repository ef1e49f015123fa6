// bench-classifier [--repeats N] [built-in | SHAPE | BLOCK.bin]...
//
// The time of one NetClassify on a word vector, as RecRecognize spends it once per
// utterance, for the built-in word classifier, for a block file, or for a block of
// random weights of a shape such as 585-512-512-14. For each it prints the shape, the
// block's bytes (what the executable carries), the bytes NetLoad allocates, the growth
// of the resident set from loading it (the built-in block's own pages included), and the
// median and fastest of N timed classifications of different vectors. Each block is
// measured in a process of its own. Pin it to one core for figures of one core:
// taskset -c 3 bench-classifier ...

#include "recognizer/model_data.h"
#include "recognizer/networks.h"
#include "recognizer/neuron_lanes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int BenchNetwork = 2;  // a number the program's own networks leave free
constexpr int VectorCount = 64;

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

long ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// A block in the model format with uniform weights of about the trained spread.
std::vector<float> RandomBlock(const std::vector<int>& sizes)
{
    std::mt19937 random(5);
    std::vector<float> block = {4.0f, 256.0f, static_cast<float>(sizes.size())};
    for (int size : sizes) {
        block.push_back(static_cast<float>(size));
        block.push_back(1.0f);
    }
    for (float v : {320.0f, -0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.6f, 0.6f}) block.push_back(v);
    std::uniform_real_distribution<float> bias(-1.0f, 1.0f);
    for (size_t l = 1; l < sizes.size(); ++l)
        for (int n = 0; n < sizes[l]; ++n) block.push_back(bias(random));
    for (size_t l = 1; l < sizes.size(); ++l) {
        std::uniform_real_distribution<float> weight(-2.0f / sizes[l - 1], 2.0f / sizes[l - 1]);
        for (long k = 0; k < static_cast<long>(sizes[l]) * sizes[l - 1]; ++k) block.push_back(weight(random));
    }
    return block;
}

bool ParseShape(const std::string& text, std::vector<int>& sizes)
{
    sizes.clear();
    const char* p = text.c_str();
    while (*p) {
        char* end;
        const long v = std::strtol(p, &end, 10);
        if (end == p || v <= 0 || v > 32767) return false;
        sizes.push_back(static_cast<int>(v));
        p = *end == '-' ? end + 1 : end;
        if (*end && *end != '-') return false;
    }
    return sizes.size() >= 2 && sizes.size() <= MaxLayers;
}

bool ReadBlockFile(const std::string& path, std::vector<float>& block)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    const long bytes = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    block.resize(bytes / 4);
    const bool read = std::fread(block.data(), 4, block.size(), f) == block.size();
    std::fclose(f);
    return read && !block.empty();
}

// Word vectors of band levels as the end-pointer writes them (about -2 to 4), a few
// frames of exact zeros among them.
std::vector<std::vector<float>> WordVectors(int length)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> level(-2.0f, 4.0f);
    std::vector<std::vector<float>> vectors(VectorCount, std::vector<float>(length));
    for (int v = 0; v < VectorCount; ++v)
        for (int i = 0; i < length; ++i) vectors[v][i] = v % 8 == 7 && i < 60 ? -44.0f : level(random);
    return vectors;
}

// Loads the block, times the classifications and prints one line.
int Measure(const char* name, const NetworkModel& model, int repeats)
{
    const long before = ResidentBytes();
    const int rc = NetLoadModel(BenchNetwork, model);
    const long grown = ResidentBytes() - before;
    if (rc != 0) {
        std::fprintf(stderr, "bench-classifier: %s does not load (%d)\n", name, rc);
        return 1;
    }
    const int layers = NetLayerCount[BenchNetwork];
    std::string shape;
    std::size_t laneDoubles = 0;
    for (int l = 0; l < layers; ++l) {
        shape += (l ? "-" : "") + std::to_string(NetLayerSizes[BenchNetwork][l]);
        if (l) laneDoubles += LaneLayerLength(NetLayerSizes[BenchNetwork][l - 1], NetLayerSizes[BenchNetwork][l]);
    }
    const long allocated = 4L * NetParamCount[BenchNetwork] + 8L * static_cast<long>(laneDoubles);
    const auto vectors = WordVectors(NetLayerSizes[BenchNetwork][0]);
    int classes = 0;
    for (const auto& v : vectors) classes += NetClassify(BenchNetwork, v.data());  // warm the caches
    std::vector<double> times(repeats);
    for (int r = 0; r < repeats; ++r) {
        const double start = Now();
        classes += NetClassify(BenchNetwork, vectors[r % VectorCount].data());
        times[r] = Now() - start;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-16s %-18s block %9zu bytes  allocated %9ld bytes  resident +%9ld bytes  "
                "NetClassify median %.3f ms, fastest %.3f ms\n",
                name, shape.c_str(), 4 * model.elementCount, allocated, grown, 1000 * times[repeats / 2],
                1000 * times[0]);
    if (classes < 0) std::printf("\n");  // keeps the classifications
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int repeats = 200;
    int first = 1;
    if (first + 1 < argc && std::strcmp(argv[first], "--repeats") == 0) {
        repeats = std::max(1, std::atoi(argv[first + 1]));
        first += 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: bench-classifier [--repeats N] [built-in | SHAPE | BLOCK.bin]...\n");
        return 2;
    }
    if (ActivationTableInit() != 0) return 1;
    int status = 0;
    for (int i = first; i < argc; ++i) {
        const std::string what = argv[i];
        std::vector<float> block;
        std::vector<int> sizes;
        NetworkModel model;
        if (what == "built-in") {
            model = WordClassifierModel();
        } else if (ParseShape(what, sizes)) {
            block = RandomBlock(sizes);
            model = {reinterpret_cast<const unsigned char*>(block.data()), block.size()};
        } else if (ReadBlockFile(what, block)) {
            model = {reinterpret_cast<const unsigned char*>(block.data()), block.size()};
        } else {
            std::fprintf(stderr, "bench-classifier: %s is neither a shape nor a block file\n", what.c_str());
            status = 2;
            continue;
        }
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const int rc = Measure(what.c_str(), model, repeats);
            std::fflush(stdout);
            _exit(rc);
        }
        int childStatus = 1;
        if (child < 0 || waitpid(child, &childStatus, 0) != child || !WIFEXITED(childStatus) ||
            WEXITSTATUS(childStatus) != 0)
            status = 1;
    }
    NetFreeAll();
    return status;
}
