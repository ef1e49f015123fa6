// bench-recognizer [SECONDS | FILE.wav]
//
// Runs a minute (or SECONDS) of speech-like audio, or the speech of a WAVE file, through
// the recogniser engine chunk by chunk, as a live recognition does, and prints the CPU
// time per second of audio, the real-time factor, the number of heap allocations made
// while the chunks ran, and the resident memory before the recogniser opened and while it
// listened.

#include "recognizer/offline_recognizer.h"
#include "recognizer/recognizer.h"
#include "tools/recognize/wav_input.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

// Every heap allocation of the process goes through these (operator new included).
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace {

volatile long Allocations = 0;

}  // namespace

extern "C" void* malloc(size_t size)
{
    ++Allocations;
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    ++Allocations;
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, size_t size)
{
    ++Allocations;
    return __libc_realloc(p, size);
}

namespace {

// Syllable-like bursts: a voiced harmonic series with a gliding pitch and formant-like
// weights, some noise, and pauses between words.
std::vector<int16_t> SpeechLikeAudio(double seconds)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    const size_t count = static_cast<size_t>(seconds * CaptureSampleRate);
    std::vector<int16_t> out(count, 0);
    size_t at = 0;
    while (at < count) {
        const size_t word = static_cast<size_t>((0.3 + 0.5 * uniform(random)) * CaptureSampleRate);
        const double pitch = 90 + 150 * uniform(random);
        const double glide = (uniform(random) - 0.5) * 60;
        const double formant = 500 + 2000 * uniform(random);
        double phase = 0;
        for (size_t i = 0; i < word && at + i < count; ++i) {
            const double t = double(i) / word;
            const double f0 = pitch + glide * t;
            phase += 2 * M_PI * f0 / CaptureSampleRate;
            double v = 0;
            for (int h = 1; h * f0 < 4000; ++h) {
                const double weight = std::exp(-std::pow((h * f0 - formant) / 600.0, 2)) + 0.3 / h;
                v += weight * std::sin(h * phase);
            }
            const double envelope = std::sin(M_PI * t);
            out[at + i] = static_cast<int16_t>(std::lround(envelope * (3000 * v + 300 * noise(random))));
        }
        at += word + static_cast<size_t>((0.2 + 0.6 * uniform(random)) * CaptureSampleRate);
    }
    return out;
}

// The process's resident set (VmRSS) or its peak (VmHWM) in kB.
long StatusKilobytes(const char* field)
{
    long kb = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') kb = std::atol(line + length + 1);
        std::fclose(f);
    }
    return kb;
}

double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

int Utterances = 0;

void CountUtterance(void*, const RecUtterance&)
{
    ++Utterances;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string argument = argc > 1 ? argv[1] : "60";
    std::vector<int16_t> audio;
    if (argument.size() > 4 && argument.compare(argument.size() - 4, 4, ".wav") == 0) {
        std::string error;
        if (!ReadWaveAs20kMono(argument, audio, error)) {
            std::fprintf(stderr, "bench-recognizer: %s\n", error.c_str());
            return 2;
        }
    } else {
        const double seconds = std::atof(argument.c_str());
        if (!(seconds > 0)) {
            std::fprintf(stderr, "usage: bench-recognizer [SECONDS | FILE.wav]\n");
            return 2;
        }
        audio = SpeechLikeAudio(seconds);
    }
    const long residentBeforeOpen = StatusKilobytes("VmRSS");
    const long allocationsBeforeOpen = Allocations;
    const int instance = RecOpenOffline();
    const long openAllocations = Allocations - allocationsBeforeOpen;
    if (instance < 0) {
        std::fprintf(stderr, "bench-recognizer: the recogniser does not open (error %d)\n", instance);
        return 1;
    }
    // With a sensitivity of 70 every frame passes the loudness gate.
    RecSetSensitivity(instance, 70.0f);

    const long allocationsBefore = Allocations;
    const double start = CpuSeconds();
    RecRunSamples(instance, WordClassifierNetwork, audio.data(), audio.size(), {nullptr, CountUtterance, nullptr});
    const double cpu = CpuSeconds() - start;
    const long allocations = Allocations - allocationsBefore;
    const long residentListening = StatusKilobytes("VmRSS");
    RecCloseOffline(instance);

    const double audioSeconds = double(audio.size() + TrailingSilenceSamples) / CaptureSampleRate;
    const long chunks = static_cast<long>(std::ceil(audioSeconds * CaptureSampleRate / ChunkSamples));
    std::printf("audio: %.1f s in %ld chunks of %d samples, %d utterances\n", audioSeconds, chunks, ChunkSamples,
                Utterances);
    std::printf("cpu: %.3f s, %.2f ms per second of audio, %.3f ms per chunk\n", cpu, 1000 * cpu / audioSeconds,
                1000 * cpu / chunks);
    std::printf("real-time factor: %.4f (1.0 would just keep up)\n", cpu / audioSeconds);
    std::printf("allocations while opening: %ld (the counter at work); while processing chunks: %ld\n",
                openAllocations, allocations);
    std::printf("resident: %ld kB before opening, %ld kB after the chunks (%+ld kB)\n", residentBeforeOpen,
                residentListening, residentListening - residentBeforeOpen);
    return allocations == 0 ? 0 : 1;
}
