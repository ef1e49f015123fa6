// WAVE bytes through the reader of the command-line recogniser.
#include "tools/recognize/wav_input.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Sample callback: an empty or null batch aborts, since each batch must carry samples; otherwise
// the batch size is added to the counter passed as data.
void Count(void* data, const int16_t* samples, std::size_t count)
{
    if (count == 0 || samples == nullptr)
        std::abort();
    *static_cast<std::size_t*>(data) += count;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::size_t samples = 0;
    std::string error;
    // A refusal must come with a message.
    if (!StreamWaveBytes(data, size, Count, &samples, error) && error.empty())
        std::abort();
    return 0;
}
