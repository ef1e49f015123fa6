// The recogniser tool's WAVE reader: what it decodes, against SDL's own decoder on small
// files, and the heap it holds on long and hostile ones.
#include "tests/recognize/heap_meter.h"
#include "tests/recognize/wave_images.h"
#include "tools/recognize/wav_input.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

struct Reading {
    bool ok;
    std::string error;
    std::vector<int16_t> samples;
};

Reading Read(const std::string& image)
{
    Reading reading;
    reading.ok = StreamWaveBytes(
        reinterpret_cast<const unsigned char*>(image.data()), image.size(),
        [](void* data, const int16_t* block, std::size_t count) {
            auto& all = *static_cast<std::vector<int16_t>*>(data);
            all.insert(all.end(), block, block + count);
        },
        &reading.samples, reading.error);
    return reading;
}

// What SDL's WAVE decoder and converter make of a whole file in one go.
std::vector<int16_t> SdlReading(const std::string& image)
{
    SDL_AudioSpec spec;
    Uint8* decoded = nullptr;
    Uint32 bytes = 0;
    std::vector<int16_t> out;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), 1, &spec, &decoded, &bytes)) {
        ADD_FAILURE() << "SDL does not decode it: " << SDL_GetError();
        return out;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, 20000);
    EXPECT_NE(stream, nullptr);
    if (stream && SDL_AudioStreamPut(stream, decoded, static_cast<int>(bytes)) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof out[0]);
        SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof out[0]));
    }
    SDL_FreeAudioStream(stream);
    SDL_FreeWAV(decoded);
    return out;
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> FilesIn(const char* folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    EXPECT_FALSE(files.empty()) << folder;
    return files;
}

// The most heap held while the reader goes through the image, its samples only counted.
std::size_t HeapToRead(const std::string& image, bool& ok, std::string& error)
{
    std::size_t samples = 0;
    StartHeapPeak();
    ok = StreamWaveBytes(
        reinterpret_cast<const unsigned char*>(image.data()), image.size(),
        [](void* data, const int16_t*, std::size_t count) { *static_cast<std::size_t*>(data) += count; }, &samples,
        error);
    return HeapPeakSinceStart();
}

// Every format the reader takes, decoded as SDL's own decoder does: the seeds' rates set to
// the target rate, where nothing is resampled.
TEST(WaveInput, EverySeedIsDecodedAsSdlDecodesIt)
{
    for (const auto& path : FilesIn(PIROLDA_RECOGNIZE_WAVE_INPUTS "/seeds")) {
        std::string image = FileBytes(path);
        const std::size_t format = image.find("fmt ");
        ASSERT_NE(format, std::string::npos) << path;
        std::string rate;
        Put32(rate, 20000);
        image.replace(format + 12, 4, rate);
        const Reading reading = Read(image);
        ASSERT_TRUE(reading.ok) << path << ": " << reading.error;
        EXPECT_EQ(reading.samples, SdlReading(image)) << path;
    }
}

// At the target rate nothing is resampled: samples decoded a segment at a time, across
// blocks, segments and converter pieces, are those of SDL's decoder in one go.
TEST(WaveInput, SegmentsJoinWithoutASeam)
{
    std::mt19937 random(3);
    std::string noise(3 * WaveSegmentBytes + 1000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    const struct {
        const char* name;
        std::string image;
    } cases[] = {
        {"IMA ADPCM in 8 KiB blocks", ImaAdpcmWave(1, 20000, 8192, 5 * WaveSegmentBytes)},
        {"IMA ADPCM, stereo", ImaAdpcmWave(2, 20000, 2048, 3 * WaveSegmentBytes)},
        {"MS ADPCM, stereo", MsAdpcmWave(2, 20000, 2048, 3 * WaveSegmentBytes)},
        {"MS ADPCM", MsAdpcmWave(1, 20000, 256, 2 * WaveSegmentBytes)},
        {"16-bit PCM, stereo", Pcm16Wave(2, 20000, 3 * WaveSegmentBytes)},
        {"A-law", WaveImage(FormatChunk(6, 1, 20000, 1, 8), noise)},
        {"mu-law, stereo", WaveImage(FormatChunk(7, 2, 20000, 2, 8), noise)},
        {"24-bit PCM, stereo", WaveImage(FormatChunk(1, 2, 20000, 6, 24), noise.substr(0, noise.size() / 6 * 6))},
    };
    for (const auto& c : cases) {
        const Reading reading = Read(c.image);
        ASSERT_TRUE(reading.ok) << c.name << ": " << reading.error;
        EXPECT_EQ(reading.samples, SdlReading(c.image)) << c.name;
    }
}

// A tone at another rate comes out as the same tone at the target rate all through: the
// converter is given pieces that each make a whole number of samples, so no piece after
// the first starts off the beat.
TEST(WaveInput, ConvertedRatesKeepTheirTime)
{
    constexpr double Tone = 440, Amplitude = 10000;
    constexpr int Seconds = 12;
    for (const uint32_t rate : {44101u, 22050u, 383999u, 8000u}) {
        std::string samples;
        for (uint32_t i = 0; i < Seconds * rate; ++i)
            Put16(samples, static_cast<uint16_t>(std::lround(Amplitude * std::sin(2 * M_PI * Tone * i / rate))));
        const Reading reading = Read(WaveImage(FormatChunk(1, 1, rate, 2, 16), samples));
        ASSERT_TRUE(reading.ok) << rate << ": " << reading.error;
        EXPECT_EQ(reading.samples.size(), Seconds * 20000u) << rate;
        // Past the first second, every sample is the tone's value at its time, give or take
        // a constant delay of at most one sample.
        double worst = 1e9;
        for (int lag = -1; lag <= 1; ++lag) {
            double squares = 0;
            std::size_t count = 0;
            for (std::size_t i = 20000; i + 2000 < reading.samples.size(); ++i, ++count) {
                const double d = reading.samples[i] - Amplitude * std::sin(2 * M_PI * Tone * (i + lag) / 20000.0);
                squares += d * d;
            }
            worst = std::min(worst, std::sqrt(squares / count));
        }
        EXPECT_LT(worst, Amplitude * 0.05) << rate << " Hz, " << reading.samples.size() << " samples";
    }
}

TEST(WaveInput, OddFormatChunkKeepsItsPadByte)
{
    const std::string samples = Pcm16Wave(1, 22050, 40000).substr(44);
    const std::string format = FormatChunk(1, 1, 22050, 2, 16);
    const Reading plain = Read(WaveImage(format, samples));
    const Reading odd = Read(WaveImage(format + std::string(1, '\0'), samples));
    ASSERT_TRUE(plain.ok) << plain.error;
    ASSERT_TRUE(odd.ok) << odd.error;
    EXPECT_EQ(odd.samples, plain.samples);
}

TEST(WaveInput, DamagedAdpcmBlocksAreRefused)
{
    std::string ima = ImaAdpcmWave(1, 16000, 256, 1024);
    ima[ima.size() - 256 + 2] = 89;  // the last block's step index, one past the table
    std::string ms = MsAdpcmWave(2, 16000, 512, 2048);
    ms[ms.size() - 512 + 1] = 7;  // the last block's second predictor, one past the pairs
    for (const std::string& image : {ima, ms}) {
        const Reading reading = Read(image);
        EXPECT_FALSE(reading.ok);
        EXPECT_EQ(reading.error, "damaged samples: an ADPCM block does not decode");
    }
}

// Longer recordings take no more heap than short ones, and no more than the bound.
TEST(WaveInput, LongFilesAreReadInFlatMemory)
{
    struct Case {
        const char* name;
        std::string (*make)(std::size_t bytes);
    };
    const Case cases[] = {
        {"IMA ADPCM at 44 101 Hz in 8 KiB blocks", [](std::size_t n) { return ImaAdpcmWave(1, 44101, 8192, n); }},
        {"IMA ADPCM at 383 999 Hz", [](std::size_t n) { return ImaAdpcmWave(1, 383999, 8192, n); }},
        {"IMA ADPCM at 4 000 Hz", [](std::size_t n) { return ImaAdpcmWave(1, 4000, 1024, n); }},
        {"MS ADPCM, 8 channels", [](std::size_t n) { return MsAdpcmWave(8, 48000, 4096, n); }},
        {"32-bit PCM, 8 channels at 384 000 Hz",
         [](std::size_t n) { return WaveImage(FormatChunk(1, 8, 384000, 32, 32), std::string(n / 32 * 32, '\x35')); }},
        {"32-bit float, 8 channels at 383 999 Hz",
         [](std::size_t n) { return WaveImage(FormatChunk(3, 8, 383999, 32, 32), std::string(n / 32 * 32, '\0')); }},
        {"16-bit PCM at 4 000 Hz", [](std::size_t n) { return Pcm16Wave(1, 4000, n); }},
    };
    for (const Case& c : cases) {
        bool ok = false;
        std::string error;
        const std::size_t shortHeap = HeapToRead(c.make(4 * WaveSegmentBytes), ok, error);
        ASSERT_TRUE(ok) << c.name << ": " << error;
        const std::size_t longHeap = HeapToRead(c.make(64 * WaveSegmentBytes), ok, error);
        ASSERT_TRUE(ok) << c.name << ": " << error;
        EXPECT_LE(longHeap, WaveReadingHeapBytes) << c.name;
        EXPECT_LE(longHeap, shortHeap + WaveSegmentBytes / 4)
            << c.name << ", short: " << shortHeap << ", long: " << longHeap;
    }
}

TEST(WaveInput, HostileFilesAreRefusedOrReadWithinTheBound)
{
    for (const auto& path : FilesIn(PIROLDA_RECOGNIZE_WAVE_INPUTS "/regressions")) {
        bool ok = false;
        std::string error;
        const std::size_t heap = HeapToRead(FileBytes(path), ok, error);
        EXPECT_TRUE(ok || !error.empty()) << path;
        EXPECT_LE(heap, WaveReadingHeapBytes) << path;
    }
}

}  // namespace
