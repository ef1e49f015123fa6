// pirolda-recognize [--sensitivity DB] FILE...
//
// Runs the recogniser engine over WAVE files and prints one line per utterance:
// FILE, the times in seconds of its first and last frame, the word network's class
// (-2 for an utterance too long to classify) and its word ("-" for none).

#include "recognizer/offline_recognizer.h"
#include "recognizer/recognizer.h"
#include "tools/recognize/wav_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const ClassWords[] = {
    "-", "jobbra", "balra", "fel", "le", "föl", "-", "rendben", "igen", "nem",
    "új játék", "kilépés", "súgó", "segítség",
};
constexpr int ClassCount = sizeof ClassWords / sizeof ClassWords[0];

double FrameSeconds(long frame)
{
    return static_cast<double>(frame) * FrameSamples / CaptureSampleRate;
}

void PrintUtterance(void* data, const RecUtterance& utterance)
{
    const char* file = static_cast<const char*>(data);
    const char* word = utterance.result >= 0 && utterance.result < ClassCount ? ClassWords[utterance.result] : "-";
    std::printf("%s\t%.4f\t%.4f\t%d\t%s\n", file, FrameSeconds(utterance.firstFrame), FrameSeconds(utterance.lastFrame),
                utterance.result, word);
}

int Usage()
{
    std::fprintf(stderr, "usage: pirolda-recognize [--sensitivity DB] FILE...\n"
                         "  DB: above 0 and at most 70 (default 30)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    float sensitivity = 30.0f;
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--sensitivity") == 0) {
        if (first + 1 >= argc) return Usage();
        char* end = nullptr;
        sensitivity = std::strtof(argv[first + 1], &end);
        if (end == argv[first + 1] || *end != '\0') return Usage();
        first += 2;
    }
    if (first >= argc) return Usage();

    const int instance = RecOpenOffline();
    if (instance < 0) {
        std::fprintf(stderr, "pirolda-recognize: the recogniser does not open (error %d)\n", instance);
        return 1;
    }
    if (RecSetSensitivity(instance, sensitivity) != 0) {
        RecCloseOffline(instance);
        return Usage();
    }

    int status = 0;
    std::vector<int16_t> samples;
    for (int i = first; i < argc; ++i) {
        std::string error;
        if (!ReadWaveAs20kMono(argv[i], samples, error)) {
            std::fprintf(stderr, "pirolda-recognize: %s: cannot read as a WAVE file: %s\n", argv[i], error.c_str());
            status = 1;
            continue;
        }
        RecRunSamples(instance, WordClassifierNetwork, samples.data(), samples.size(), {nullptr, PrintUtterance, argv[i]});
        std::fflush(stdout);
    }
    RecCloseOffline(instance);
    return status;
}
