/*
 * Tests the end-pointer, which turns per-frame speech decisions into an utterance start and end,
 * and the chunk processing built on it. Pure EndPointerStep cases run over decision strings from a
 * given state. The Chunks fixture opens an offline instance, swaps in a detector that hears a
 * tone, resets the rings and end-pointer, and feeds audio chunk by chunk. Later tests read the
 * instance's rings, word vector and detector input directly to check which frames are sampled and
 * how they are scaled.
 */
#include "recognizer/end_pointer.h"
#include "recognizer/front_end.h"
#include "recognizer/networks.h"
#include "recognizer/offline_recognizer.h"
#include "recognizer/recognizer.h"
#include "tests/unit/recognizer_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The state before any speech: no start, no end, all counters zero; every Decide run in the cases
// begins from it.
constexpr EndPointerState Seeking = {-1, -1, 0, 0, 0, 0};

// Runs the end-pointer over decisions written as a string ('s' speech, '.' not speech),
// the first of them at the given ring frame.
EndPointerState Decide(EndPointerState state, int firstFrame, const std::string& decisions)
{
    int frame = firstFrame;
    for (char d : decisions) {
        EndPointerStep(state, frame, d == 's');
        // Frames advance modulo RingFrames (400), so a run can cross the ring's end, as in the
        // cases started at 380, 395 and 397.
        frame = (frame + 1) % RingFrames;
    }
    return state;
}

std::string Repeat(char c, int n)
{
    return std::string(static_cast<size_t>(n), c);
}

TEST(EndPointerStepTest, StartAndEnd)
{
    struct Case {
        const char* name;
        int firstFrame;
        std::string decisions;
        int start;
        int end;
        int speechRun;
    };
    // Read from the cases: nine speech frames in a row set the start ten frames before that run's
    // first frame (frames 100 to 108 give 90). Nineteen non-speech frames in a row then set the
    // end ten frames before the last speech frame (108 gives 98).
    const Case cases[] = {
        {"eight speech frames then one other", 100, Repeat('s', 8) + ".", -1, -1, 0},
        {"nine speech frames ending at frame 5", 397, Repeat('s', 9), 387, -1, 9},
        {"nine ending at frame 30", 22, Repeat('s', 9), 12, -1, 9},
        {"a broken run starts later", 100, "sss.sssssssss", 94, -1, 9},
        {"nineteen silent frames end it", 100, Repeat('s', 9) + Repeat('.', 19), 90, 98, 9},
        {"eighteen do not", 100, Repeat('s', 9) + Repeat('.', 18), 90, -1, 9},
        {"one speech frame restarts the count", 100, Repeat('s', 9) + Repeat('.', 10) + "s" + Repeat('.', 18),
         90, -1, 9},
        {"and nineteen after it end it", 100, Repeat('s', 9) + Repeat('.', 10) + "s" + Repeat('.', 19), 90, 109, 9},
        {"the start wraps below frame 0", 380, Repeat('s', 9) + Repeat('.', 19), 370, 378, 9},
        {"the end wraps below frame 0", 395, Repeat('s', 9) + Repeat('.', 19), 385, 393, 9},
        {"the end is set once", 100, Repeat('s', 9) + Repeat('.', 19) + "s" + Repeat('.', 30), 90, 98, 9},
        {"speech frames before a silence run change nothing", 0, Repeat('s', 40) + Repeat('.', 19), 390, 29, 9},
    };
    for (const Case& c : cases) {
        const EndPointerState state = Decide(Seeking, c.firstFrame, c.decisions);
        EXPECT_EQ(state.utteranceStart, c.start) << c.name;
        EXPECT_EQ(state.utteranceEnd, c.end) << c.name;
        EXPECT_EQ(state.speechRun, c.speechRun) << c.name;
        EXPECT_EQ(state.overrun, 0) << c.name;
    }
}

TEST(EndPointerStepTest, OverrunWhenTheRingComesRound)
{
    // The start is 10, so the ring holds the utterance until the write position comes back round
    // to frame 10.
    EndPointerState state = Decide(Seeking, 20, Repeat('s', 9));  // start at frame 10, last frame 28
    ASSERT_EQ(state.utteranceStart, 10);
    state = Decide(state, 29, Repeat('s', 380));  // up to frame 408 % 400 = 8
    EXPECT_EQ(state.overrun, 0);
    state = Decide(state, 9, "s");  // the next frame would overwrite frame 10
    EXPECT_EQ(state.overrun, 1);
    state = Decide(state, 10, Repeat('.', 19));
    EXPECT_EQ(state.overrun, 1);
    // The last speech frame is 408 % 400 = 9, and ten before it wraps to 399, which this
    // expression yields.
    EXPECT_EQ(state.utteranceEnd, (28 + 400 - 29) % 400);
}

// An instance fed by the test, with a speech detector that hears a tone on bin 20.
class Chunks : public ::testing::Test {
protected:
    void SetUp() override
    {
        instance = RecOpenOffline();
        ASSERT_GT(instance, 0);
        rec = &RecInstances[instance];
        detector = ToneDetectorBlock();
        ASSERT_EQ(NetLoadModel(SpeechDetectorNetwork, ModelOf(detector)), 0);
        ResetRings(*rec);
        ResetEndPointer(*rec);
    }
    void TearDown() override { RecCloseOffline(instance); }

    // Feeds the audio chunk by chunk; the results of every chunk.
    std::vector<int> Feed(const std::vector<int16_t>& audio)
    {
        std::vector<int> results;
        // A trailing part shorter than ChunkSamples is dropped. Each chunk is copied into the
        // instance's own chunk buffer, the buffer passed to RecProcessChunk.
        for (size_t at = 0; at + ChunkSamples <= audio.size(); at += ChunkSamples) {
            std::copy(audio.begin() + at, audio.begin() + at + ChunkSamples, rec->chunk);
            results.push_back(RecProcessChunk(instance, rec->chunk));
        }
        return results;
    }

    int instance = 0;
    RecognizerInstance* rec = nullptr;
    std::vector<float> detector;
};

TEST_F(Chunks, ToneBurstIsOneUtterance)
{
    // Tone frames 30 to 59: speech decisions at those frames, so the utterance is set back
    // to frames 20 to 49; the end is decided at frame 59 + 19 = 78, in the eighth chunk.
    const std::vector<int> results = Feed(ToneBurst(30, 30, 60));
    const std::vector<int> expected = {-1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1};
    ASSERT_EQ(results.size(), expected.size());
    EXPECT_EQ(results[7], 0);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(results[i], -1) << i;
    EXPECT_EQ(rec->utteranceStart, 20);
    EXPECT_EQ(rec->utteranceEnd, 49);
}

TEST_F(Chunks, EndInTheThirdFrameOfAChunk)
{
    // Tone frames 30 to 53: the end is decided at frame 72, the third frame of chunk 7.
    std::vector<int16_t> audio = ToneBurst(30, 24, 26);
    const std::vector<int> results = Feed(audio);
    ASSERT_EQ(results.size(), 8u);
    EXPECT_EQ(results[7], 0);
    // The end is 53 - 10, ten before the last speech frame.
    EXPECT_EQ(rec->utteranceEnd, 43);
    EXPECT_EQ(rec->frameIndex, 80);
    // After eight chunks 80 frames were processed; the max ring holds 39 frames, so its index
    // wraps.
    EXPECT_EQ(rec->maxRingIndex, 80 % 39);
    // The seven frames after the decision were processed too: their levels are silence.
    for (int k = 73; k < 80; ++k) EXPECT_NEAR(rec->bandRing[k * 21 + 11], -44.25, 0.01) << k;
}

TEST_F(Chunks, WordVectorSamplesTheUtterance)
{
    Feed(ToneBurst(30, 30, 60));
    ASSERT_EQ(rec->utteranceStart, 20);
    // The utterance runs over frames 20 to 49, thirty frames, resampled to 39 positions.
    const int length = 30;
    float loudest = -0.5f;
    for (int k = 20; k < 50; ++k) loudest = std::max(loudest, rec->frameMax[k]);
    // The offset shifts every band so that the loudest frame's maximum lands on 0.5.
    const float offset = static_cast<float>(0.5 - loudest);
    for (int j = 0; j < 39; ++j) {
        // Integer spacing over the length: for j = 13 the frame is 20 + 390 / 39 = 30, and
        // neighbouring j may repeat a frame.
        const int k = 20 + j * length / 39;
        for (int b = 2; b <= 16; ++b)
            ASSERT_EQ(rec->wordVector[j * 15 + b - 2], static_cast<float>(rec->bandRing[k * 21 + b] + double(offset)))
                << j << " " << b;
    }
    EXPECT_FLOAT_EQ(*std::max_element(rec->wordVector, rec->wordVector + 585), 0.5f);
    EXPECT_LT(*std::min_element(rec->wordVector, rec->wordVector + 585), -40.0f);  // silent bands are not clamped
}

// Word vectors over ring frames that hold their own frame number in band 2.
class WordVectorFrames : public Chunks {
protected:
    std::vector<int> Offsets(int start, int end)
    {
        // Each frame's band 2 holds its own number, and a frameMax of 0.5 makes the offset zero,
        // so each word vector entry names the frame it was taken from.
        for (int k = 0; k < RingFrames; ++k) {
            rec->bandRing[k * 21 + 2] = static_cast<float>(k);
            rec->frameMax[k] = 0.5f;
        }
        rec->utteranceStart = start;
        rec->utteranceEnd = end;
        BuildWordVector(*rec);
        std::vector<int> offsets;
        // Adding 400 before the modulo keeps offsets non-negative when the utterance crosses the
        // ring's end.
        for (int j = 0; j < 39; ++j) offsets.push_back((static_cast<int>(rec->wordVector[j * 15]) - start + 400) % 400);
        return offsets;
    }
};

TEST_F(WordVectorFrames, FrameOffsets)
{
    std::vector<int> shortest;
    for (int j = 0; j < 39; ++j) shortest.push_back(j * 9 / 39);
    // Start 100 and end 108 span nine frames, so each frame appears four or five times.
    EXPECT_EQ(Offsets(100, 108), shortest);
    EXPECT_EQ(std::vector<int>(shortest.begin(), shortest.begin() + 10), (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 2}));
    std::vector<int> each;
    for (int j = 0; j < 39; ++j) each.push_back(j);
    EXPECT_EQ(Offsets(380, 18), each);  // 39 frames across the ring's end
    std::vector<int> longer;
    for (int j = 0; j < 39; ++j) longer.push_back(j * 100 / 39);
    // Start 350 and end 49 span 100 frames across the ring's end, so frames are skipped.
    EXPECT_EQ(Offsets(350, 49), longer);
}

// Keeps the detector input of the first frame a chunk reports.
void KeepFirstWindow(void* data, const RecFrameReport& report)
{
    auto& window = *static_cast<std::vector<float>*>(data);
    // Only the first report is kept; the window is 315 values, 21 frames of 15 bands.
    if (window.empty()) window.assign(report.detectorInput, report.detectorInput + DetectorInputLength);
}

TEST_F(Chunks, DetectorInputOfTheFirstFrameAfterAReset)
{
    std::vector<float> window;
    rec->frameObserver = KeepFirstWindow;
    rec->frameObserverData = &window;
    const std::vector<int16_t> quiet = Tone(3000, 20, ChunkSamples);
    std::copy(quiet.begin(), quiet.end(), rec->chunk);
    EXPECT_EQ(RecProcessChunk(instance, rec->chunk), -1);
    rec->frameObserver = nullptr;
    ASSERT_EQ(window.size(), 315u);

    // The window's maximum is the new frame's own: its loudest band maps to 0.5, and the
    // twenty reset frames enter as -0.5 + offset, clamped.
    const float offset = static_cast<float>(0.5 - rec->frameMax[0]);
    ASSERT_GT(offset, 0.0f);
    const float old = static_cast<float>(std::min(0.5, -0.5 + double(offset)));
    // The first 300 values are the twenty reset frames, each shifted by the same offset and capped
    // at 0.5.
    for (int i = 0; i < 20 * 15; ++i) ASSERT_EQ(window[i], old) << i;
    for (int b = 2; b <= 16; ++b) {
        const double v = std::clamp(double(rec->bandRing[b]) + offset, -0.5, 0.5);
        EXPECT_EQ(window[300 + b - 2], static_cast<float>(v)) << b;
    }
    // Index 309 is band 11, the loudest band of this frame.
    EXPECT_EQ(window[300 + 9], 0.5f);
    for (float v : window) {
        ASSERT_LE(v, 0.5f);
        ASSERT_GE(v, -0.5f);
    }
}

TEST_F(Chunks, LoudnessGateFollowsTheSensitivity)
{
    // The amplitude 327.67 is one percent of full scale. Sensitivity 30 misses it while 50 and 70
    // find it, and a loud tone passes even at 30.
    struct Case { float sensitivity; double amplitude; bool utterance; };
    // A tone 40 dB below full scale: its band 11 reads about -45 dB.
    for (Case c : {Case{30.0f, 327.67, false}, Case{70.0f, 327.67, true}, Case{50.0f, 327.67, true},
                   Case{30.0f, 20000, true}}) {
        ResetRings(*rec);
        ResetEndPointer(*rec);
        rec->sensitivity = c.sensitivity;
        const std::vector<int> results = Feed(ToneBurst(30, 30, 60, c.amplitude));
        const bool found = std::find(results.begin(), results.end(), 0) != results.end();
        EXPECT_EQ(found, c.utterance) << c.sensitivity << " " << c.amplitude;
    }
}

TEST_F(Chunks, OverrunGivesMinusTwo)
{
    // 420 tone frames exceed the 400-frame ring, so the utterance outgrows the ring before its end
    // is decided.
    const std::vector<int> results = Feed(ToneBurst(30, 420, 60));
    ASSERT_FALSE(results.empty());
    const auto result = std::find_if(results.begin(), results.end(), [](int r) { return r != -1; });
    ASSERT_NE(result, results.end());
    EXPECT_EQ(*result, -2);
    // The answer comes in the chunk where the end would be decided: frame 30 + 420 - 1 + 19 = 468,
    // chunk 46.
    EXPECT_EQ(result - results.begin(), (30 + 420 - 1 + 19) / 10);
    EXPECT_EQ(rec->overrun, 1);
}

TEST_F(Chunks, FreeInstanceIsNotProcessed)
{
    std::vector<int16_t> chunk(ChunkSamples, 0);
    // Instances 0 and 3 are not open here, and both get -5 rather than being processed.
    EXPECT_EQ(RecProcessChunk(0, chunk.data()), -5);
    EXPECT_EQ(RecProcessChunk(3, chunk.data()), -5);
    EXPECT_EQ(RecClassifyChunk(0, 1), -5);
}

TEST_F(Chunks, ClassifyChunkNamesTheWord)
{
    // The word classifier is replaced by one that always answers class 7.
    const std::vector<float> words = ConstantClassBlock(7);
    ASSERT_EQ(NetLoadModel(WordClassifierNetwork, ModelOf(words)), 0);
    const std::vector<int16_t> audio = ToneBurst(30, 30, 60);
    std::vector<int> results;
    for (size_t at = 0; at + ChunkSamples <= audio.size(); at += ChunkSamples) {
        std::copy(audio.begin() + at, audio.begin() + at + ChunkSamples, rec->chunk);
        results.push_back(RecClassifyChunk(instance, WordClassifierNetwork));
        // Feeding stops at the first answer other than -1, the chunk where the end-pointer closes
        // the utterance.
        if (results.back() != -1) break;
    }
    EXPECT_EQ(results.back(), 7);
    // Eight chunks, as in ToneBurstIsOneUtterance, since the end is decided at frame 78.
    EXPECT_EQ(results.size(), 8u);
}

}  // namespace
