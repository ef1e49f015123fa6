// The echo canceller against a reference written as the output's callback writes it, with
// times of our own: what the capture gets when a prompt plays, and when none does.
#include "platform/echo_canceller.h"
#include "platform/echo_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

const int Buffer = 2560;         // a capture buffer
const int Chunk = 512;           // an output callback's frames
const long long StartUs = 1000000000;
const int EchoDelaySamples = 800;  // the room: 40 ms from the output to the microphone
const double Pi = 3.14159265358979;

using Samples = std::vector<short>;

// A speech-like prompt: noise shaped by a slow envelope, loud.
Samples Prompt(int length, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 6000.0);
    Samples out(length);
    for (int i = 0; i < length; ++i) {
        const double envelope = 0.5 + 0.5 * std::sin(2 * Pi * i / 3000.0);
        out[i] = static_cast<short>(std::max(-32000.0, std::min(32000.0, noise(random) * envelope)));
    }
    return out;
}

double Level(const short* s, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return 10.0 * std::log10(sum / n + 1.0);
}

// The program playing `played` (mono, from frame 0 of the output stream on) into a room that
// echoes it at `gain`, `said` spoken into the room too; the capture cleaned buffer by buffer.
struct Room {
    EchoCanceller* canceller = EchoCancellerCreate();
    long long outputFrames = 0;

    Room() { EchoReferenceStart(); }
    ~Room() { EchoCancellerDestroy(canceller); }

    static long long TimeOf(long long frame) { return StartUs + frame * 1000000LL / EchoRate; }

    // The output's callbacks up to the frame `until`.
    void Play(const Samples& played, long long until)
    {
        while (outputFrames < until) {
            short stereo[2 * Chunk];
            for (int i = 0; i < Chunk; ++i) {
                const long long n = outputFrames + i;
                stereo[2 * i] = stereo[2 * i + 1] = n < static_cast<long long>(played.size()) ? played[n] : 0;
            }
            EchoReferenceWrite(stereo, Chunk, 2, TimeOf(outputFrames));
            outputFrames += Chunk;
        }
    }

    // Captures the buffers from frame `from` to `to` and cleans them; what the recogniser gets.
    Samples Capture(const Samples& played, double gain, const Samples& said, long long from, long long to)
    {
        Samples heard;
        for (long long at = from; at < to; at += Buffer) {
            Play(played, at + Buffer);
            short buffer[Buffer];
            for (int i = 0; i < Buffer; ++i) {
                const long long n = at + i;
                const long long echoed = n - EchoDelaySamples;
                double v = echoed >= 0 && echoed < static_cast<long long>(played.size()) ? gain * played[echoed] : 0.0;
                v += n < static_cast<long long>(said.size()) ? said[n] : 0;
                buffer[i] = static_cast<short>(std::max(-32768.0, std::min(32767.0, v)));
            }
            EchoCancelCapture(canceller, buffer, Buffer, TimeOf(at));
            heard.insert(heard.end(), buffer, buffer + Buffer);
        }
        return heard;
    }
};

Samples RoomNoise(int length, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 300.0);
    Samples out(length);
    for (short& s : out)
        s = static_cast<short>(noise(random));
    return out;
}

}

// With no prompt within the canceller's reach the capture passes bit for bit: before the
// first prompt, and after one, once its echo's tail has passed.
TEST(EchoCanceller, CaptureWithoutPromptPassesUnchanged)
{
    Room room;
    const int seconds = 6 * EchoRate;
    Samples played(seconds, 0);
    const Samples prompt = Prompt(EchoRate, 7);
    const long long promptAt = 2 * EchoRate;
    std::copy(prompt.begin(), prompt.end(), played.begin() + promptAt);
    const Samples said = RoomNoise(seconds, 3);
    const Samples heard = room.Capture(played, 0.5, said, 0, seconds);
    // Buffers wholly before the prompt's echo, and wholly after its echo and the filter's reach.
    const long long quietBefore = (promptAt + EchoDelaySamples) / Buffer * Buffer - Buffer;
    const long long quietAfter = promptAt + EchoRate + EchoDelaySamples + EchoReachSamples + 2 * Buffer;
    for (long long i = 0; i < static_cast<long long>(heard.size()); ++i) {
        if (i < quietBefore || i >= quietAfter) {
            ASSERT_EQ(heard[i], said[i]) << "sample " << i;
        }
    }
    // In between the canceller was at work: the prompt's echo is gone from the capture.
    bool changed = false;
    for (long long i = quietBefore; i < quietAfter; ++i)
        changed = changed || heard[i] != said[i];
    EXPECT_TRUE(changed);
}

// No output ever opened: nothing to cancel.
TEST(EchoCanceller, CaptureBeforeAnyPlaybackPassesUnchanged)
{
    EchoCanceller* canceller = EchoCancellerCreate();
    ASSERT_NE(canceller, nullptr);
    const Samples said = RoomNoise(Buffer, 5);
    Samples buffer = said;
    EchoCancelCapture(canceller, buffer.data(), Buffer, StartUs);
    EXPECT_EQ(buffer, said);
    EchoCancellerDestroy(canceller);
}

struct EchoCase {
    double gain;
    double wordDb;  // the word's level over the echo's
};

class EchoLevels : public ::testing::TestWithParam<EchoCase> {};

// Prompts repeated in the room: once the canceller has heard a few, the echo that comes
// through is far below what the microphone heard, and a word said over a prompt, louder
// than its echo, comes through as loud as it was said.
TEST_P(EchoLevels, EchoRemovedAndWordKept)
{
    const EchoCase c = GetParam();
    Room room;
    const int period = 2 * EchoRate;
    const int prompts = 10;
    Samples played(prompts * period, 0);
    for (int k = 0; k < prompts; ++k) {
        const Samples prompt = Prompt(EchoRate * 6 / 10, 11 + k);
        std::copy(prompt.begin(), prompt.end(), played.begin() + k * period);
    }
    // The word: a tone burst of 0.3 s, 0.1 s into the last prompt.
    Samples said(played.size(), 0);
    const long long wordAt = (prompts - 1) * period + EchoRate / 10 + EchoDelaySamples;
    const int wordLength = EchoRate * 3 / 10;
    const double echoRms = 6000.0 * 0.6 * c.gain;
    const double wordAmplitude = echoRms * std::sqrt(2.0) * std::pow(10.0, c.wordDb / 20.0);
    for (int i = 0; i < wordLength; ++i)
        said[wordAt + i] = static_cast<short>(wordAmplitude * std::sin(2 * Pi * 440.0 * i / EchoRate));
    const Samples heard = room.Capture(played, c.gain, said, 0, static_cast<long long>(played.size()));

    // The last prompt but one: its echo alone.
    const long long echoAt = (prompts - 2) * period + EchoDelaySamples;
    const int echoLength = EchoRate * 6 / 10;
    Samples echo(echoLength);
    for (int i = 0; i < echoLength; ++i)
        echo[i] = static_cast<short>(c.gain * played[(prompts - 2) * period + i]);
    EXPECT_LT(Level(heard.data() + echoAt, echoLength), Level(echo.data(), echoLength) - 20.0);
    EXPECT_GT(Level(heard.data() + wordAt, wordLength), Level(said.data() + wordAt, wordLength) - 3.0);
}

INSTANTIATE_TEST_SUITE_P(Gains, EchoLevels,
                         ::testing::Values(EchoCase{0.5, 6.0}, EchoCase{1.0, 6.0}, EchoCase{1.0, 0.0}));
