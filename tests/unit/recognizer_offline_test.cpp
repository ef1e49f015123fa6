#include "recognizer/networks.h"
#include "recognizer/offline_recognizer.h"
#include "recognizer/recognizer.h"
#include "tests/unit/recognizer_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An offline instance with a speech detector that hears a tone on bin 20 and a word
// network that always answers 4.
class Offline : public ::testing::Test {
protected:
    void SetUp() override
    {
        instance = RecOpenOffline();
        ASSERT_GT(instance, 0);
        ASSERT_EQ(NetLoadModel(SpeechDetectorNetwork, ModelOf(detector)), 0);
        ASSERT_EQ(NetLoadModel(WordClassifierNetwork, ModelOf(words)), 0);
    }
    void TearDown() override { EXPECT_EQ(RecCloseOffline(instance), 0); }

    int instance = 0;
    std::vector<float> detector = ToneDetectorBlock();
    std::vector<float> words = ConstantClassBlock(4);
};

TEST_F(Offline, UtteranceFramesCountFromTheFirstSample)
{
    // Bursts at frames 30 to 59, 1000 to 1019 (past two turns of the ring) and, too long,
    // from 1200 for 450 frames; the last word ends only in the trailing silence.
    std::vector<int16_t> audio = ToneBurst(30, 30, 940);
    for (const std::vector<int16_t>& part : {ToneBurst(0, 20, 180), ToneBurst(0, 450, 100), ToneBurst(0, 15, 0)})
        audio.insert(audio.end(), part.begin(), part.end());
    std::vector<RecWordVector> found;
    ASSERT_EQ(RecWordVectors(instance, WordClassifierNetwork, audio.data(), audio.size(), found), 4);
    ASSERT_EQ(found.size(), 4u);
    struct Expected { long first, last; int result; };
    const Expected expected[] = {{20, 49, 4}, {990, 1009, 4}, {1190, 1639, -2}, {1740, 1754, 4}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(found[i].firstFrame, expected[i].first) << i;
        EXPECT_EQ(found[i].lastFrame, expected[i].last) << i;
        EXPECT_EQ(found[i].result, expected[i].result) << i;
        EXPECT_EQ(found[i].values.size(), expected[i].result >= 0 ? 585u : 0u) << i;
    }
    // The same run again gives the same answers: the rings start afresh.
    std::vector<RecWordVector> again;
    ASSERT_EQ(RecWordVectors(instance, WordClassifierNetwork, audio.data(), audio.size(), again), 4);
    EXPECT_EQ(again[0].values, found[0].values);
    EXPECT_EQ(again[3].lastFrame, found[3].lastFrame);
}

TEST_F(Offline, DetectorInputsOfEveryFrame)
{
    const std::vector<int16_t> audio = ToneBurst(5, 20, 0);  // 6400 samples: 3 chunks, then silence
    std::vector<float> inputs;
    const long frames = RecDetectorInputs(instance, audio.data(), audio.size(), inputs);
    EXPECT_EQ(frames, (6400 + TrailingSilenceSamples + ChunkSamples - 1) / ChunkSamples * 10);
    ASSERT_EQ(inputs.size(), static_cast<size_t>(frames) * DetectorInputLength);
    const int toneInput = 20 * 15 + 9;  // band 11 of the window's newest frame
    EXPECT_EQ(inputs[4 * 315 + toneInput], -0.5f);
    EXPECT_EQ(inputs[5 * 315 + toneInput], 0.5f);
    EXPECT_EQ(inputs[24 * 315 + toneInput], 0.5f);
    EXPECT_EQ(inputs[25 * 315 + toneInput], -0.5f);
}

TEST_F(Offline, DeviceOperationsDoNotApply)
{
    EXPECT_EQ(RecStart(instance, 0), -2);
    EXPECT_EQ(RecStop(instance), -1);
    EXPECT_EQ(RecRecognize(instance, 1), -5);
    EXPECT_EQ(RecControl(instance, 1), -1);
    EXPECT_EQ(RecClose(instance), -1);
    EXPECT_EQ(RecSetSensitivity(instance, 40.0f), 0);
    EXPECT_EQ(RecGetSensitivity(instance), 40.0f);
    EXPECT_EQ(RecLevel(instance), 0);
    EXPECT_EQ(RecCloseOffline(0), -1);
    std::vector<float> inputs;
    EXPECT_EQ(RecDetectorInputs(2, nullptr, 0, inputs), -1);
}

}  // namespace
