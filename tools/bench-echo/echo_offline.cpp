// echo-offline MICROPHONE.raw REFERENCE.raw CLEANED.raw
//
// Runs the echo canceller over a recording: 16-bit mono samples at 20 000 Hz of the
// microphone and of what was played, the reference already lined up with the echo's bulk
// delay, in capture buffers of 2560 samples. Writes the cleaned microphone.

#include "platform/echo_canceller.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

const int BufferSamples = 2560;

std::vector<short> ReadRaw(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<short> samples(bytes.size() / 2);
    std::copy(bytes.data(), bytes.data() + samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: echo-offline MICROPHONE.raw REFERENCE.raw CLEANED.raw\n");
        return 2;
    }
    std::vector<short> mic = ReadRaw(argv[1]);
    std::vector<short> reference = ReadRaw(argv[2]);
    reference.resize(mic.size(), 0);
    EchoCanceller* canceller = EchoCancellerCreate();
    if (canceller == nullptr)
        return 1;
    for (std::size_t at = 0; at + BufferSamples <= mic.size(); at += BufferSamples) {
        const std::size_t from = at > std::size_t(EchoReachSamples) ? at - EchoReachSamples : 0;
        const bool active = std::any_of(reference.begin() + from, reference.begin() + at + BufferSamples,
                                        [](short s) { return s != 0; });
        EchoCancelAligned(canceller, mic.data() + at, reference.data() + at, BufferSamples, active);
    }
    EchoCancellerDestroy(canceller);
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(mic.data()), static_cast<std::streamsize>(mic.size() * 2));
    return out ? 0 : 1;
}
