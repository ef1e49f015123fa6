// pirolda-recognize [--sensitivity DB] FILE...
//
// Runs the recogniser engine over WAVE files and prints one line per utterance:
// FILE, the times in seconds of its first and last frame, the word network's class
// (-2 for an utterance too long to classify) and its word ("-" for none).

#include "recognizer/offline_recognizer.h"
#include "recognizer/recognizer.h"
#include "tools/recognize/wav_input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const ClassWords[] = {
    "-", "jobbra", "balra", "fel", "le", "föl", "-", "rendben", "igen", "nem",
    "új játék", "kilépés", "súgó", "segítség",
};
constexpr int ClassCount = sizeof ClassWords / sizeof ClassWords[0];

const char UsageText[] =
    "usage: pirolda-recognize [--sensitivity DB] FILE...\n"
    "  Prints one line per utterance of each WAVE file: the file, the start and end in\n"
    "  seconds, the word class and the word.\n"
    "  DB: above 0 and at most 70 (default 30)\n"
    "  Exit status: 0 when every file was read, 1 when one was not, 2 for bad arguments.\n";

// Seconds from the file's first sample; an utterance that the end-pointer reaches back
// before the recording starts starts at 0.
double FrameSeconds(long frame)
{
    return static_cast<double>(std::max(frame, 0L)) * FrameSamples / CaptureSampleRate;
}

void PrintUtterance(void* data, const RecUtterance& utterance)
{
    const char* file = static_cast<const char*>(data);
    const char* word = utterance.result >= 0 && utterance.result < ClassCount ? ClassWords[utterance.result] : "-";
    std::printf("%s\t%.4f\t%.4f\t%d\t%s\n", file, FrameSeconds(utterance.firstFrame), FrameSeconds(utterance.lastFrame),
                utterance.result, word);
}

void FeedRun(void* data, const int16_t* samples, std::size_t count)
{
    RecRunFeed(*static_cast<RecRun*>(data), samples, count);
}

int Usage()
{
    std::fputs(UsageText, stderr);
    return 2;
}

// Recognises one file; false, with the reason on the error output, when it cannot be read.
bool RecognizeFile(int instance, char* path)
{
    RecRun run;
    RecRunBegin(run, instance, WordClassifierNetwork, {nullptr, PrintUtterance, path});
    std::string error;
    const bool ok = StreamWaveFile(path, FeedRun, &run, error);
    if (!ok) run.sinks.utterance = nullptr;  // the silence after a broken file says nothing
    RecRunEnd(run);
    std::fflush(stdout);
    if (!ok) std::fprintf(stderr, "pirolda-recognize: %s: %s\n", path, error.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    float sensitivity = 30.0f;
    int first = 1;
    if (first < argc && (std::strcmp(argv[first], "--help") == 0 || std::strcmp(argv[first], "-h") == 0)) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (first < argc && std::strcmp(argv[first], "--sensitivity") == 0) {
        if (first + 1 >= argc) return Usage();
        char* end = nullptr;
        sensitivity = std::strtof(argv[first + 1], &end);
        if (end == argv[first + 1] || *end != '\0') return Usage();
        first += 2;
    }
    if (first < argc && std::strcmp(argv[first], "--") == 0)
        ++first;
    else if (first < argc && std::strncmp(argv[first], "--", 2) == 0)
        return Usage();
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
    for (int i = first; i < argc; ++i)
        if (!RecognizeFile(instance, argv[i])) status = 1;
    RecCloseOffline(instance);
    return status;
}
