// Prompts played through SDL's disk audio driver, which writes what the device plays
// to a file in real time (silence while nothing plays).
#include "app/prompts.h"
#include "platform/embedded_resources.h"
#include "platform/event_wait.h"
#include "platform/sound_output.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

const char OutputFile[] = "prompt_playback_out.raw";
const int FrameBytes = SoundOutputChannels * 2;
const int Audible = 64;  // a sample above this is sound, not silence
// The device buffer: the part of a clip that may already be mixed when the next one cuts in.
const int DeviceFrames = 512;

using Samples = std::vector<std::int16_t>;

long OutputSize()
{
    std::ifstream in(OutputFile, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : 0;
}

// Waits while the device plays until the output has grown by frames from start on.
Samples OutputAfter(long start, long frames)
{
    long want = start + frames * FrameBytes;
    WaitDispatchingUntil([want] { return OutputSize() >= want; }, 10000);
    std::ifstream in(OutputFile, std::ios::binary);
    in.seekg(start);
    Samples out(static_cast<std::size_t>(frames) * SoundOutputChannels);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * 2));
    out.resize(static_cast<std::size_t>(in.gcount() / 2));
    return out;
}

// The clip decoded and made stereo, as the device is fed.
Samples ClipSamples(const char* name)
{
    const EmbeddedResource* clip = FindEmbeddedResource(ResourceKind::Wave, name);
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    SDL_LoadWAV_RW(SDL_RWFromConstMem(clip->data, static_cast<int>(clip->size)), 1, &spec, &data,
                   &length);
    const std::int16_t* s = reinterpret_cast<const std::int16_t*>(data);
    Samples out;
    for (Uint32 i = 0; i < length / 2; i += spec.channels)
        for (int c = 0; c < SoundOutputChannels; ++c)
            out.push_back(s[i + (spec.channels == 1 ? 0 : c)]);
    SDL_FreeWAV(data);
    return out;
}

// First and one past the last audible sample; (0, 0) for silence.
struct Span {
    std::size_t begin = 0, end = 0;
    std::size_t Frames() const { return (end - begin) / SoundOutputChannels; }
};

Span AudibleSpan(const Samples& s)
{
    Span span;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) > Audible) {
            if (span.end == 0)
                span.begin = i - i % SoundOutputChannels;
            span.end = i + 1;
        }
    }
    return span;
}

Samples Audio(const Samples& s, Span span)
{
    return Samples(s.begin() + static_cast<long>(span.begin), s.begin() + static_cast<long>(span.end));
}

// Largest sample difference; SDL's mono-to-stereo step may round by one.
int MaxDifference(const Samples& a, const Samples& b)
{
    if (a.size() != b.size())
        return 65536;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

long ClipFrames(const char* name)
{
    return static_cast<long>(ClipSamples(name).size()) / SoundOutputChannels;
}

class PromptPlayback : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::remove(OutputFile);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", OutputFile, 1); std::remove(OutputFile);
    }
    static void TearDownTestSuite() { SoundClose(); }
};

TEST_F(PromptPlayback, UnknownNameWritesNothing)
{
    long start = OutputSize();
    PlayPrompt("nincs.wav");
    EXPECT_FALSE(SoundIsPlaying());
    WaitDispatching(300);
    Samples out = OutputAfter(start, 0);
    EXPECT_EQ(AudibleSpan(out).end, 0u);
}

TEST_F(PromptPlayback, ClipIsWrittenWholeAndInTheBackground)
{
    const char* cases[] = {"KAR.WAV", "tol.wav", "eljen.wav"};
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        Samples clip = ClipSamples(name);
        long start = OutputSize();
        PlayPrompt(name);
        EXPECT_TRUE(SoundIsPlaying());  // returned while the clip still plays
        Samples out = OutputAfter(start, ClipFrames(name) + 4 * DeviceFrames);
        Span played = AudibleSpan(out), expected = AudibleSpan(clip);
        EXPECT_EQ(played.Frames(), expected.Frames());
        EXPECT_LE(MaxDifference(Audio(out, played), Audio(clip, expected)), 1);
    }
}

TEST_F(PromptPlayback, SecondPromptCutsTheFirst)
{
    Samples he = ClipSamples("he.wav");
    Span heSpan = AudibleSpan(he);
    Span keszSpan = AudibleSpan(ClipSamples("kesz.wav"));
    long start = OutputSize();
    PlayPrompt("kesz.wav");
    PlayPrompt("he.wav");
    Samples out = OutputAfter(start, ClipFrames("he.wav") + SoundOutputRate / 2);
    Span played = AudibleSpan(out);
    // The first clip's start (the device buffers it had before the second came: one, or a
    // few on a loaded machine), then the whole second one, then silence.
    EXPECT_LT(played.Frames(), heSpan.Frames() + keszSpan.Frames() / 4);
    ASSERT_GE(played.end, heSpan.end - heSpan.begin);
    Samples tail(out.begin() + static_cast<long>(played.end - (heSpan.end - heSpan.begin)),
                 out.begin() + static_cast<long>(played.end));
    EXPECT_LE(MaxDifference(tail, Audio(he, heSpan)), 1);
}

TEST_F(PromptPlayback, BadWaveIsRefused)
{
    const unsigned char junk[64] = {'R', 'I', 'F', 'F'};
    EXPECT_EQ(SoundPlayWave(junk, sizeof junk), SoundErrorBadWave);
    EXPECT_EQ(SoundPlayWave(nullptr, 0), SoundErrorBadWave);
}

TEST_F(PromptPlayback, CloseWhilePlayingThenPlayAgain)
{
    PlayPrompt("kesz.wav");
    EXPECT_TRUE(SoundIsPlaying());
    SoundClose();
    EXPECT_FALSE(SoundIsPlaying());
    std::remove(OutputFile);
    PlayPrompt("hiba.wav");
    EXPECT_TRUE(SoundIsPlaying());
    Samples out = OutputAfter(0, ClipFrames("hiba.wav") + 4 * DeviceFrames);
    EXPECT_EQ(AudibleSpan(out).Frames(), AudibleSpan(ClipSamples("hiba.wav")).Frames());
}

}
