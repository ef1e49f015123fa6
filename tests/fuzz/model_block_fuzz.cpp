// Model blocks loaded as a network and, when they load, evaluated once.
#include "recognizer/networks.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int network = 2;  // a number the program leaves free
    if (ActivationTableInit() != 0)
        std::abort();
    const int rc = NetLoadModel(network, {data, size / 4});
    if (rc == 0) {
        std::vector<float> input(static_cast<size_t>(NetLayerSizes[network][0]), 0.25f);
        const int decided = NetClassify(network, input.data());
        if (decided < 0 || decided >= NetLayerSizes[network][NetLayerCount[network] - 1])
            std::abort();
    } else if (rc != -11) {
        std::abort();
    }
    NetFreeAll();
    return 0;
}
