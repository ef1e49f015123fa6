/*
 * Tests the recognizer's instance calls (open, start, recognize, level, sensitivity, control,
 * stop, close) against a capture driver that the fixture puts into slot 2 of the device tables.
 * The fake functions all work on the one global FakeDevice: each start and read takes the next
 * scripted answer, and reads serve the audio vector and then silence. SetUp rebuilds that state
 * and reinstalls the functions before every test. TearDown closes every instance and checks that
 * the shared FFT and activation tables went with the last one. The duringRead hook runs test code
 * inside a read, so a test can call the engine while a recognition is waiting on the device.
 */
#include "audio/audio_device.h"
#include "audio/device_tables.h"
#include "recognizer/recognizer.h"
#include "tests/unit/recognizer_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

namespace {

// A capture device of the test's own: it serves audio from memory, scripted results, and
// runs the test's code inside a read (as the GUI thread would act meanwhile).
struct FakeDevice {
    // Returned by every open, and the handle is still set to Fake when it is nonzero.
    int openResult = 0;
    // Each start takes the front value, and once the queue is empty starts answer 0.
    std::deque<int> startResults;  // then 0
    // A value smaller than the requested byte count is returned as the read's answer; any larger
    // one lets that read fill the whole chunk.
    std::deque<int> readResults;   // byte counts or errors; then whole chunks
    int stopResult = 0;
    int closeResult = 0;
    // Counts every start call, including the ones that fail.
    int starts = 0;
    int reads = 0;
    // Served in order from the cursor at, one sample per 16-bit slot; past the end the reads give
    // zeros.
    std::vector<int16_t> audio;    // then silence
    size_t at = 0;
    // Called after reads is incremented and before the read picks its answer, so scripting
    // readResults here decides the very read that is running.
    std::function<void()> duringRead;
};
// The table functions all use this global, whatever handle they are passed.
FakeDevice Fake;
constexpr int FakeDriverType = 2;

int FakeOpen(void** handle, int, int, const char*)
{
    *handle = &Fake;
    return Fake.openResult;
}

int FakeStart(void*)
{
    ++Fake.starts;
    if (Fake.startResults.empty()) return 0;
    const int rc = Fake.startResults.front();
    Fake.startResults.pop_front();
    return rc;
}

int FakeStop(void*) { return Fake.stopResult; }
int FakeClose(void*) { return Fake.closeResult; }
int FakeWrite(void*, const void*, int) { return 0; }
// Triples the request so that a test can see RecControl pass on the device's answer: a request of
// 7 gives 21.
int FakeControl(void*, int request) { return 3 * request; }

int FakeRead(void*, void* buffer, int bytes)
{
    ++Fake.reads;
    if (Fake.duringRead) Fake.duringRead();
    if (!Fake.readResults.empty()) {
        const int rc = Fake.readResults.front();
        Fake.readResults.pop_front();
        if (rc < bytes) return rc;
    }
    auto* out = static_cast<int16_t*>(buffer);
    // bytes / 2 samples: a 5120-byte chunk read takes 2560 samples.
    for (int i = 0; i < bytes / 2; ++i) out[i] = Fake.at < Fake.audio.size() ? Fake.audio[Fake.at++] : 0;
    return bytes;
}

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fake is global, so reassigning it clears the previous test's scripts, counters and audio
        // cursor.
        Fake = FakeDevice();
        OpenTable[FakeDriverType] = FakeOpen;
        StartTable[FakeDriverType] = FakeStart;
        StopTable[FakeDriverType] = FakeStop;
        ReadTable[FakeDriverType] = FakeRead;
        WriteTable[FakeDriverType] = FakeWrite;
        CloseTable[FakeDriverType] = FakeClose;
        ControlTable[FakeDriverType] = FakeControl;
    }
    void TearDown() override
    {
        // The hook may hold references to locals of the test body, and the body has already
        // finished when TearDown runs.
        Fake.duringRead = nullptr;
        Fake.closeResult = 0;
        // Starts at 1 because instance 0 is never opened; stopping or closing an instance that is
        // free or already stopped only returns an error code, so every slot gets both calls.
        for (int i = 1; i < RecInstanceCount; ++i) {
            RecStop(i);
            RecClose(i);
        }
        // Both tables belong to the engine as a whole, so they must be gone once no instance is
        // open.
        EXPECT_EQ(FftSize, 0);
        EXPECT_EQ(ActivationTable, nullptr);
    }

    int Open()
    {
        const int instance = RecOpen(FakeDriverType, "");
        EXPECT_GT(instance, 0);
        return instance;
    }
};

TEST_F(Engine, OpensUpToThreeInstances)
{
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(RecInstances[1].state, RecStopped);
    // A new instance starts with a sensitivity of 30 and 2560-sample chunks, which are ten
    // 256-sample frames and 5120 bytes per read.
    EXPECT_EQ(RecGetSensitivity(1), 30.0f);
    EXPECT_EQ(RecInstances[1].chunkSamples, 2560);
    EXPECT_EQ(Open(), 2);
    EXPECT_EQ(Open(), 3);
    // A fourth open is refused with -26 while three instances are held.
    EXPECT_EQ(RecOpen(FakeDriverType, ""), -26);
    EXPECT_EQ(RecClose(2), 0);
    EXPECT_EQ(Open(), 2);  // a freed instance is taken again
}

TEST_F(Engine, FailedDeviceOpenLeavesTheInstanceFree)
{
    // The device's open error becomes RecOpen's answer, and the slot gets no handle, no chunk
    // buffer and no FFT tables.
    Fake.openResult = -20;
    EXPECT_EQ(RecOpen(FakeDriverType, ""), -20);
    EXPECT_EQ(RecInstances[1].deviceHandle, 0);
    EXPECT_EQ(RecInstances[1].chunk, nullptr);
    EXPECT_EQ(FftSize, 0);
    EXPECT_EQ(RecOpen(FakeDriverType, ""), -20);
    Fake.openResult = 0;
    EXPECT_EQ(RecOpen(FakeDriverType, ""), 1);
    EXPECT_EQ(RecOpen(CaptureDriverType + 2, ""), -1);  // no driver of that type: the layer's answer
    EXPECT_EQ(RecInstances[2].deviceHandle, 0);
}

// Every operation's answer in each state of an instance.
TEST_F(Engine, StateRules)
{
    struct Answers {
        int start, stop, close, recognize, level, setSensitivity;
        float sensitivity;
        int control;
    };
    // A braced list evaluates its elements from left to right, so the calls run in the order of
    // the fields and start comes before stop and close.
    auto answers = [](int i) {
        return Answers{RecStart(i, 0), RecStop(i), RecClose(i), RecRecognize(i, 1),
                       RecLevel(i), RecSetSensitivity(i, 20.0f), RecGetSensitivity(i), RecControl(i, 7)};
    };
    // Nothing has been opened yet, so instance 1 is free here.
    const Answers free = answers(1);
    EXPECT_EQ(free.start, -2);
    EXPECT_EQ(free.stop, -1);
    EXPECT_EQ(free.close, -1);
    EXPECT_EQ(free.recognize, -5);
    EXPECT_EQ(free.level, -1);
    EXPECT_EQ(free.setSensitivity, -2);
    EXPECT_EQ(free.sensitivity, -1.0f);
    EXPECT_EQ(free.control, -1);

    const int i = Open();
    const Answers zero = answers(0);  // instance 0 is never open
    EXPECT_EQ(zero.start, -2);
    EXPECT_EQ(zero.recognize, -5);
    EXPECT_EQ(zero.level, -1);

    // Recognizing on a stopped instance returns at once: no read reaches the device.
    EXPECT_EQ(RecRecognize(i, 1), -7);  // stopped
    EXPECT_EQ(Fake.reads, 0);
    EXPECT_EQ(RecLevel(i), 0);
    EXPECT_EQ(RecControl(i, 7), 21);
    EXPECT_EQ(RecStop(i), -2);
    EXPECT_EQ(RecStart(i, 0), 0);
    EXPECT_EQ(RecInstances[i].state, RecListening);
    // A second start while listening gives -3, and a close is refused with -2 until the instance
    // is stopped.
    EXPECT_EQ(RecStart(i, 0), -3);
    EXPECT_EQ(RecClose(i), -2);
    // A nonzero device answer to stop is passed on, but the instance is still stopped.
    Fake.stopResult = 4;
    EXPECT_EQ(RecStop(i), 4);  // the device's answer
    EXPECT_EQ(RecInstances[i].state, RecStopped);
    EXPECT_EQ(RecStop(i), -2);
    EXPECT_EQ(RecStart(i, 0), 0);  // a start may follow a stop
    Fake.stopResult = 0;
    EXPECT_EQ(RecStop(i), 0);
    Fake.closeResult = -3;
    EXPECT_EQ(RecClose(i), -3);  // the device's answer, and the instance is free all the same
    EXPECT_EQ(RecInstances[i].deviceHandle, 0);
    EXPECT_EQ(RecClose(i), -1);
}

TEST_F(Engine, StartRetriesABusyDevice)
{
    const int i = Open();
    // The first three starts answer -4 and the fourth answers 0, so RecStart keeps retrying on -4
    // and returns 0 after four device calls.
    Fake.startResults = {-4, -4, -4, 0};
    EXPECT_EQ(RecStart(i, 0), 0);
    EXPECT_EQ(Fake.starts, 4);
    RecStop(i);

    // A start that fails with -1 is passed on, and the instance stays stopped.
    Fake.startResults = {-1};
    EXPECT_EQ(RecStart(i, 0), -1);
    EXPECT_EQ(RecInstances[i].state, RecStopped);
    EXPECT_EQ(RecRecognize(i, 1), -7);
    EXPECT_EQ(RecStart(i, 0), 0);  // a later start may work
}

TEST_F(Engine, StartResetsTheRings)
{
    const int i = Open();
    RecognizerInstance& rec = RecInstances[i];
    // Puts dirty values into the cursors and rings so the test can see that start resets them to
    // -0.5 for levels and 0 for energy.
    rec.frameIndex = 17;
    rec.maxRingIndex = 5;
    rec.bandRing[3] = 2.0f;
    rec.frameEnergy[9] = 5.0f;
    ASSERT_EQ(RecStart(i, 0), 0);
    EXPECT_EQ(rec.frameIndex, 0);
    EXPECT_EQ(rec.maxRingIndex, 0);
    EXPECT_EQ(rec.ringWrite, rec.bandRing);
    EXPECT_EQ(rec.bandRing[3], -0.5f);
    EXPECT_EQ(rec.frameEnergy[9], 0.0f);
}

TEST_F(Engine, Sensitivity)
{
    const int i = Open();
    struct Case { float value; int result; float kept; };
    // Only values in (0, 70] are taken: 0, negatives, anything above 70 and NaN return -1 and keep
    // the old value.
    for (Case c : {Case{0.0f, -1, 30.0f}, Case{70.5f, -1, 30.0f}, Case{-5.0f, -1, 30.0f}, Case{NAN, -1, 30.0f},
                   Case{70.0f, 0, 70.0f}, Case{5.0f, 0, 5.0f}, Case{0.001f, 0, 0.001f}}) {
        // Resets to 30 before each case so that kept shows whether the case was rejected.
        RecSetSensitivity(i, 30.0f);
        EXPECT_EQ(RecSetSensitivity(i, c.value), c.result) << c.value;
        EXPECT_EQ(RecGetSensitivity(i), c.kept) << c.value;
    }
}

TEST_F(Engine, LevelFigures)
{
    const int i = Open();
    RecognizerInstance& rec = RecInstances[i];
    ASSERT_EQ(RecStart(i, 0), 0);
    // Pretends that a recognition is running; RecLevel answers 0 when busy is clear.
    rec.busy = 1;
    rec.frameIndex = 5;  // the ten frames before it: 395 to 399 and 0 to 4
    // The energy of a 256-sample frame of a full-scale sine: 256 × 32767² / 2.
    const double fullScale = 256.0 * 32767.0 * 32767.0 / 2;
    struct Case { int frame; double energy; float sensitivity; int level; };
    // The figures fit 100 × (1 + dB / sensitivity), kept to 0..100 and truncated: -14.999 dB at 30
    // gives 50.0, so 50, and -40 dB at 70 gives 42.9, so 42.
    const Case cases[] = {
        {0, 0.0, 30.0f, 0},
        {397, fullScale, 30.0f, 100},
        {4, fullScale * std::pow(10.0, -1.4999), 30.0f, 50},   // -15 dB at 30
        {4, fullScale * std::pow(10.0, -1.4999), 60.0f, 75},   // the same at 60
        {395, fullScale * 1e-4, 30.0f, 0},                      // -40 dB
        {395, fullScale * 1e-4, 70.0f, 42},
        {5, fullScale, 30.0f, 0},    // frameIndex itself is not yet a whole chunk's frame
        {394, fullScale, 30.0f, 0},  // nor is the eleventh frame back
    };
    for (const Case& c : cases) {
        // Clears all frames so that only the case's frame carries energy.
        for (int k = 0; k < RingFrames; ++k) rec.frameEnergy[k] = 0.0f;
        rec.frameEnergy[c.frame] = static_cast<float>(c.energy);
        rec.sensitivity = c.sensitivity;
        EXPECT_EQ(RecLevel(i), c.level) << c.frame << " " << c.energy << " " << c.sensitivity;
    }
    rec.busy = 0;
    EXPECT_EQ(RecLevel(i), 0);
}

TEST_F(Engine, LevelWhileRecognizing)
{
    const int i = Open();
    ASSERT_EQ(RecStart(i, 0), 0);
    // Two chunks of full-scale tone; the third read is set to fail below.
    Fake.audio = Tone(32767, 20, 2 * ChunkSamples);
    std::vector<int> levels;
    // Samples the level at the start of each read: 0 before the first chunk has been processed,
    // then 100.
    Fake.duringRead = [&] {
        levels.push_back(RecLevel(i));
        // Setting the script inside read 3 makes that same read fail, so the recognition ends with
        // -6.
        if (Fake.reads == 3) Fake.readResults = {-1};
    };
    EXPECT_EQ(RecRecognize(i, 1), -6);
    EXPECT_EQ(levels, (std::vector<int>{0, 100, 100}));
    EXPECT_EQ(RecLevel(i), 0);  // no recognition works now
}

TEST_F(Engine, ReadFailures)
{
    const int i = Open();
    ASSERT_EQ(RecStart(i, 0), 0);
    struct Case { int read; int result; };
    // A full first read, then a second read: -1 gives -6, and any other answer under 5120 (errors,
    // zero or a short count) gives -4.
    for (Case c : {Case{4096, -4}, Case{-1, -6}, Case{-3, -4}, Case{0, -4}, Case{5119, -4}}) {
        Fake.readResults = {5120, c.read};
        Fake.reads = 0;
        EXPECT_EQ(RecRecognize(i, 1), c.result) << c.read;
        EXPECT_EQ(Fake.reads, 2) << c.read;
        EXPECT_EQ(RecInstances[i].busy, 0);
        EXPECT_EQ(RecInstances[i].state, RecListening);  // the instance keeps its state
    }
}

TEST_F(Engine, ByteBudget)
{
    const int i = Open();
    // A second argument of 1 sets a byte budget of 40000: seven 5120-byte chunks (35840) fit and
    // an eighth would not, so the eighth read ends the recognition.
    ASSERT_EQ(RecStart(i, 1), 0);
    EXPECT_EQ(RecInstances[i].byteBudget, 40000);
    EXPECT_EQ(RecRecognize(i, 1), -4);
    EXPECT_EQ(Fake.reads, 8);
    EXPECT_EQ(RecInstances[i].frameIndex, 70);  // seven chunks processed
    // The spent budget is not refilled, so the next recognition ends after a single read.
    EXPECT_EQ(RecRecognize(i, 1), -4);          // the budget counts across recognitions
    EXPECT_EQ(Fake.reads, 9);
    RecStop(i);

    ASSERT_EQ(RecStart(i, 0), 0);
    Fake.reads = 0;
    Fake.duringRead = [] {
        // The audio is empty, so every read is silence, and with no budget the recognition only
        // ends at the failing read 50.
        if (Fake.reads == 50) Fake.readResults = {-1};
    };
    EXPECT_EQ(RecRecognize(i, 1), -6);  // no limit: only the failing read ends it
    EXPECT_EQ(Fake.reads, 50);
}

TEST_F(Engine, StopDuringARead)
{
    const int i = Open();
    ASSERT_EQ(RecStart(i, 0), 0);
    // Stops the instance from inside the third read, as the GUI thread would.
    Fake.duringRead = [&] {
        if (Fake.reads == 3) {
            EXPECT_EQ(RecStop(i), 0);
        }
    };
    // The recognition sees the stop and answers -7; only the two earlier chunks (20 frames) were
    // processed.
    EXPECT_EQ(RecRecognize(i, 1), -7);
    EXPECT_EQ(Fake.reads, 3);
    EXPECT_EQ(RecInstances[i].frameIndex, 20);  // the chunk of the stopped read is not processed
    EXPECT_EQ(RecLevel(i), 0);
    EXPECT_EQ(RecRecognize(i, 1), -7);
}

TEST_F(Engine, RecognizesUtterances)
{
    const int i = Open();
    // The test expects class 11 from each utterance that is found.
    const std::vector<float> detector = ToneDetectorBlock();
    const std::vector<float> words = ConstantClassBlock(11);
    ASSERT_EQ(NetLoadModel(SpeechDetectorNetwork, ModelOf(detector)), 0);
    ASSERT_EQ(NetLoadModel(WordClassifierNetwork, ModelOf(words)), 0);
    Fake.audio = ToneBurst(30, 30, 60);
    const std::vector<int16_t> second = ToneBurst(20, 12, 60);
    Fake.audio.insert(Fake.audio.end(), second.begin(), second.end());
    const std::vector<int16_t> tooLong = ToneBurst(0, 450, 60);
    Fake.audio.insert(Fake.audio.end(), tooLong.begin(), tooLong.end());
    ASSERT_EQ(RecStart(i, 0), 0);

    EXPECT_EQ(RecRecognize(i, WordClassifierNetwork), 11);
    EXPECT_EQ(Fake.reads, 8);
    EXPECT_EQ(RecRecognize(i, WordClassifierNetwork), 11);
    // The second utterance spans 12 frames, counting both ends.
    EXPECT_EQ(RecInstances[i].utteranceEnd - RecInstances[i].utteranceStart + 1, 12);
    // The third recognition answers -2 instead of a class and leaves busy clear.
    EXPECT_EQ(RecRecognize(i, WordClassifierNetwork), -2);
    EXPECT_EQ(RecInstances[i].busy, 0);
}

TEST_F(Engine, TablesStayWhileAnInstanceIsOpen)
{
    const int first = Open();
    const int second = Open();
    // Closing one of two instances leaves the FFT tables and the word classifier's parameters in
    // place for the other one.
    EXPECT_EQ(RecClose(first), 0);
    EXPECT_EQ(FftSize, 256);
    EXPECT_NE(NetParams[WordClassifierNetwork], nullptr);
    // Under the sensitivity, so that no model can find an utterance in it: the
    // chunk runs through the tables and the read after it comes up short.
    Fake.audio = Tone(20, 20, ChunkSamples);
    ASSERT_EQ(RecStart(second, 1), 0);
    EXPECT_EQ(RecRecognize(second, 1), -4);
    RecStop(second);
    // Closing the last instance frees both the FFT tables and the loaded model.
    EXPECT_EQ(RecClose(second), 0);
    EXPECT_EQ(FftSize, 0);
    EXPECT_EQ(NetParams[WordClassifierNetwork], nullptr);
}

}  // namespace
