// The engine on the real capture driver, with SDL's disk driver as the microphone.
#include "audio/audio_device.h"
#include "recognizer/recognizer.h"
#include "tests/support/gui_test_support.h"
#include "tests/unit/recognizer_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// A sentinel neither recognition is expected to return, so an atomic that still holds it means its
// RecRecognize call has not come back yet.
constexpr int NoResult = 1000;

TEST(RecognizerCapture, RecognizesThenStopsABlockedRead)
{
    // The samples are written to the file as raw 16-bit values, and both variables are set before
    // RecOpen so that SDL's disk driver reads that file as its microphone.
    const std::vector<int16_t> audio = ToneBurst(30, 30, 20);
    const char* path = "recognizer_capture_in.raw";
    FILE* file = std::fopen(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(audio.data(), sizeof(int16_t), audio.size(), file);
    std::fclose(file);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", path, 1);

    const int instance = RecOpen(CaptureDriverType, "");
    ASSERT_GT(instance, 0);
    const std::vector<float> detector = ToneDetectorBlock();
    const std::vector<float> words = ConstantClassBlock(9);
    ASSERT_EQ(NetLoadModel(SpeechDetectorNetwork, ModelOf(detector)), 0);
    ASSERT_EQ(NetLoadModel(WordClassifierNetwork, ModelOf(words)), 0);
    ASSERT_EQ(RecStart(instance, 0), 0);

    std::atomic<int> first{NoResult}, second{NoResult};
    std::atomic<int> levelSeen{0};
    // RecRecognize blocks until it has a result, so both recognitions run on a worker while this
    // thread pumps events and samples the level.
    std::thread worker([&] {
        first = RecRecognize(instance, WordClassifierNetwork);
        second = RecRecognize(instance, WordClassifierNetwork);  // silence from here on
    });
    EXPECT_TRUE(PumpUntil([&] {
        // The meter is read at every turn of the pump and only the peak is kept, because by the
        // time the first result arrives the level may already have fallen.
        levelSeen = std::max(levelSeen.load(), RecLevel(instance));
        return first != NoResult;
    }, 20000));
    EXPECT_EQ(first, 9);
    EXPECT_GT(levelSeen, 50);  // the tone moved the meter

    // Once the file is used up the second recognition stays blocked in its read; RecStop must
    // release it, and that recognition then returns -7.
    PumpEvents(300);  // the second recognition blocks in a read
    EXPECT_EQ(second, NoResult);
    EXPECT_EQ(RecStop(instance), 0);
    EXPECT_TRUE(PumpUntil([&] { return second != NoResult; }, 5000));
    worker.join();
    EXPECT_EQ(second, -7);
    EXPECT_EQ(RecLevel(instance), 0);
    EXPECT_EQ(RecClose(instance), 0);
    // Closing the instance clears its device handle.
    EXPECT_EQ(RecInstances[instance].deviceHandle, 0);
    std::remove(path);
}

}  // namespace
