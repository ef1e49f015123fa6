// Capture through SDL's disk audio driver: the "microphone" plays a raw file of 20 000 Hz
// 16-bit mono samples that the fixture writes, in real time, one 5120-byte buffer every
// 128 ms.
#include "audio/audio_device.h"
#include "audio/capture_stream.h"
#include "tests/support/gui_test_support.h"

#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const int BufferBytes = 5120;
const int BufferSamples = BufferBytes / 2;
const int FileBuffers = 40;
// Generous: a loaded machine may be slow, never faster than real time.
const long PatienceMs = 20000;

int16_t SampleAt(int index)
{
    return static_cast<int16_t>(index * 3 + 1);
}

std::vector<int16_t> Expected(int firstBuffer, int buffers)
{
    std::vector<int16_t> samples(buffers * BufferSamples);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = SampleAt(firstBuffer * BufferSamples + static_cast<int>(i));
    return samples;
}

// Reads readyCount only while holding the stream's readyLock, so the tests can sample the count
// while the capture and reader threads are still running.
int ReadyCount(CaptureStream* stream)
{
    wxCriticalSectionLocker lock(*stream->readyLock);
    return stream->readyCount;
}

// Reads on a thread of its own, as the recogniser does, while the GUI thread dispatches.
struct Reader {
    // Each read fills its own BufferSamples-long slice at offset i * BufferSamples, so after all
    // reads the vector holds the buffers back to back in read order.
    std::vector<int16_t> samples;
    std::vector<int> results;
    // Holds the value of readyCount taken just after each read; the tests check that none of these
    // is negative.
    std::vector<int> countsAfter;
    std::atomic<bool> done{false};
    // Stays -1 unless a clock is given; otherwise it holds the clock's time when the first read
    // returned.
    long firstReadMs = -1;
    std::thread thread;

    // The thread starts inside the constructor, so reading begins at once. Only that thread writes
    // results, countsAfter and firstReadMs; the test reads them only after Finish has joined it.
    Reader(CaptureStream* stream, int reads, const wxStopWatch* clock = nullptr,
           int pauseMs = 0)
        : samples(reads * BufferSamples)
    {
        thread = std::thread([this, stream, reads, clock, pauseMs] {
            for (int i = 0; i < reads; ++i) {
                // The pause comes before every read, including the first. With a 250 ms pause and
                // a buffer every 128 ms, about two buffers are reported for each read, so reports
                // pile up.
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                results.push_back(CaptureRead(stream, &samples[i * BufferSamples], BufferBytes));
                if (i == 0 && clock != nullptr)
                    firstReadMs = clock->Time();
                countsAfter.push_back(ReadyCount(stream));
            }
            // Set only after every read and record is made, so once done is true the vectors are
            // complete.
            done = true;
        });
    }
    bool Finish()
    {
        // Waits on the GUI thread through PumpUntil, so events keep being dispatched while the
        // reader blocks. If time runs out, the thread is detached instead of joined, so a stuck
        // read cannot hang the test; the caller's ASSERT then fails.
        bool finished = PumpUntil([this] { return done.load(); }, PatienceMs);
        if (finished)
            thread.join();
        else
            thread.detach();
        return finished;
    }
};

class DiskCapture : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run at the same time from sharing
        // input or output files.
        std::string base = testing::TempDir() + "capture_disk_" + std::to_string(getpid());
        inputPath = base + "_in.raw";
        outputPath = base + "_out.raw";
        std::vector<int16_t> samples = Expected(0, FileBuffers);
        FILE* file = std::fopen(inputPath.c_str(), "wb");
        // A fatal failure here ends SetUp, and gtest then does not run the test body.
        ASSERT_NE(file, nullptr);
        std::fwrite(samples.data(), sizeof(int16_t), samples.size(), file);
        std::fclose(file);
        // These are set in SetUp, before any test calls CaptureOpen. They select the disk driver
        // and name the file it plays as input and the file it writes as output.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILEIN", inputPath.c_str(), 1);
        setenv("SDL_DISKAUDIOFILE", outputPath.c_str(), 1);
    }
    void TearDown() override
    {
        std::remove(inputPath.c_str());
        std::remove(outputPath.c_str());
    }
    // Uses EXPECT instead of ASSERT because ASSERT cannot return from a function that returns a
    // value. Each caller asserts the result is non-null itself.
    CaptureStream* OpenStarted()
    {
        void* handle = nullptr;
        EXPECT_EQ(CaptureOpen(&handle, 2, 20000, ""), 0);
        CaptureStream* stream = static_cast<CaptureStream*>(handle);
        EXPECT_NE(stream, nullptr);
        // CaptureStart is skipped when no handle came back, so a failed open does not also
        // dereference null.
        if (stream != nullptr) {
            EXPECT_EQ(CaptureStart(stream), 0);
        }
        return stream;
    }

    std::string inputPath;
    std::string outputPath;
};

TEST_F(DiskCapture, ReadsDeliverWholeBuffersOfTheFileInOrder)
{
    wxStopWatch clock;
    CaptureStream* stream = OpenStarted();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->lastError, 0);
    const int reads = 6;
    Reader reader(stream, reads, &clock);
    ASSERT_TRUE(reader.Finish());
    EXPECT_EQ(reader.results, std::vector<int>(reads, BufferBytes));
    EXPECT_EQ(reader.samples, Expected(0, reads));
    // The first buffer takes 128 ms to fill.
    EXPECT_GE(reader.firstReadMs, 60);
    for (int count : reader.countsAfter)
        EXPECT_GE(count, 0);
    EXPECT_EQ(CaptureStop(stream), 0);
    EXPECT_EQ(CaptureClose(stream), 0);
}

TEST_F(DiskCapture, SlowReaderGetsEveryBufferInOrder)
{
    CaptureStream* stream = OpenStarted();
    ASSERT_NE(stream, nullptr);
    // Reports pile up while the reader dawdles; ten queued buffers keep every sample.
    const int reads = 5;
    // Five reads with a 250 ms pause each span more than 1.25 s. In that time roughly ten buffers
    // are reported, more than have been read.
    Reader reader(stream, reads, nullptr, 250);
    ASSERT_TRUE(reader.Finish());
    EXPECT_EQ(reader.results, std::vector<int>(reads, BufferBytes));
    EXPECT_EQ(reader.samples, Expected(0, reads));
    // At least one read left further reports waiting, which shows the reports really did pile up.
    EXPECT_GT(*std::max_element(reader.countsAfter.begin(), reader.countsAfter.end()), 0);
    for (int count : reader.countsAfter)
        EXPECT_GE(count, 0);
    EXPECT_EQ(CaptureClose(stream), 0);
}

TEST_F(DiskCapture, ThreeReportedBuffersGiveThreeReadsThenTheFourthWaits)
{
    CaptureStream* stream = OpenStarted();
    ASSERT_NE(stream, nullptr);
    // Events are dispatched while waiting, so buffer reports keep arriving until at least three
    // are counted.
    ASSERT_TRUE(PumpUntil([stream] { return ReadyCount(stream) >= 3; }, PatienceMs));
    int reported = ReadyCount(stream);
    // On the GUI thread, which dispatches nothing meanwhile: each read finds its buffer.
    std::vector<int16_t> samples(3 * BufferSamples);
    // Each of these reads runs on the GUI thread with no pumping. Each one succeeds because its
    // buffer was already reported.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CaptureRead(stream, &samples[i * BufferSamples], BufferBytes), BufferBytes);
    EXPECT_EQ(samples, Expected(0, 3));
    // Every read consumed exactly one report, no more.
    EXPECT_EQ(ReadyCount(stream), reported - 3);
    // Those reported past the third are read too; the next one is waited for.
    int already = reported - 3;
    Reader reader(stream, already + 1);
    ASSERT_TRUE(reader.Finish());
    EXPECT_EQ(reader.samples, Expected(3, already + 1));
    EXPECT_EQ(CaptureClose(stream), 0);
}

TEST_F(DiskCapture, ReadsGoOnAfterStopUntilTheClose)
{
    CaptureStream* stream = OpenStarted();
    ASSERT_NE(stream, nullptr);
    Reader before(stream, 2);
    ASSERT_TRUE(before.Finish());
    EXPECT_EQ(CaptureStop(stream), 0);
    // A second stop also returns 0, so stopping twice is accepted.
    EXPECT_EQ(CaptureStop(stream), 0);
    Reader after(stream, 3);
    ASSERT_TRUE(after.Finish());
    EXPECT_EQ(after.results, std::vector<int>(3, BufferBytes));
    // After the stop, reading continues straight on from buffer 2, with no gap and no repeat.
    EXPECT_EQ(after.samples, Expected(2, 3));
    EXPECT_EQ(CaptureClose(stream), 0);
}

// Counts its firings, to prove that timer events are dispatched while CaptureClose is running.
class TickCounter : public wxTimer {
public:
    int ticks = 0;
    void Notify() override { ++ticks; }
};

TEST_F(DiskCapture, CloseWaitsForTheQueuedBuffersWhileEventsAreDispatched)
{
    CaptureStream* stream = OpenStarted();
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(PumpUntil([stream] { return ReadyCount(stream) >= 1; }, PatienceMs));
    bool called = false;
    // Queued before the close. Finding called set afterwards shows that the close dispatched
    // pending events.
    wxTheApp->CallAfter([&called] { called = true; });
    TickCounter timer;
    timer.Start(20);
    wxStopWatch clock;
    EXPECT_EQ(CaptureClose(stream), 0);
    long closeMs = clock.Time();
    timer.Stop();
    EXPECT_TRUE(called);
    EXPECT_GT(timer.ticks, 0);
    // At least eight buffers of 128 ms were still queued to the device.
    EXPECT_GE(closeMs, 500);
}

TEST_F(DiskCapture, KeptSignalsNeverDriveTheCountBelowZero)
{
    CaptureStream* stream = OpenStarted();
    ASSERT_NE(stream, nullptr);
    // Signals with no buffer behind them: the reader passes the wait and then waits for
    // the buffer itself.
    for (int i = 0; i < 3; ++i)
        stream->readyCondition->Signal();
    const int reads = 4;
    Reader reader(stream, reads);
    // Five more unbacked signals arrive 60 ms apart, while the reader is already blocked in its
    // reads.
    for (int i = 0; i < 5; ++i) {
        PumpEvents(60);
        stream->readyCondition->Signal();
    }
    ASSERT_TRUE(reader.Finish());
    EXPECT_EQ(reader.results, std::vector<int>(reads, BufferBytes));
    EXPECT_EQ(reader.samples, Expected(0, reads));
    for (int count : reader.countsAfter)
        EXPECT_GE(count, 0);
    EXPECT_GE(ReadyCount(stream), 0);
    EXPECT_EQ(CaptureClose(stream), 0);
}

// The recogniser's loop: read until asked to end.
class ReadLoop : public wxThread {
public:
    explicit ReadLoop(CaptureStream* stream) : wxThread(wxTHREAD_JOINABLE), stream(stream) {}
    std::atomic<int> reads{0};

private:
    ExitCode Entry() override
    {
        std::vector<char> buffer(BufferBytes);
        // TestDestroy is checked only between reads, so the loop ends only once a blocked read has
        // returned. Short reads are not counted.
        while (!TestDestroy()) {
            if (CaptureRead(stream, buffer.data(), BufferBytes) == BufferBytes)
                ++reads;
        }
        return nullptr;
    }
    CaptureStream* stream;
};

TEST_F(DiskCapture, ReaderThreadEndsWhileTheGuiThreadJoinsWithoutDispatching)
{
    CaptureStream* stream = OpenStarted();
    ASSERT_NE(stream, nullptr);
    ReadLoop loop(stream);
    ASSERT_EQ(loop.Run(), wxTHREAD_NO_ERROR);
    // Two full reads confirm the loop is running before Delete is called.
    ASSERT_TRUE(PumpUntil([&loop] { return loop.reads.load() >= 2; }, PatienceMs));
    // Delete dispatches nothing here: no buffer report reaches the blocked reader, which
    // must find its next buffer on its own.
    EXPECT_EQ(loop.Delete(), wxTHREAD_NO_ERROR);
    // The thread has ended by the time Delete returns.
    EXPECT_FALSE(loop.IsAlive());
    EXPECT_EQ(CaptureClose(stream), 0);
}

TEST_F(DiskCapture, DevicesOfEveryModeReadWholeBuffersWhateverTheBlockSize)
{
    for (int mode = 0; mode <= 2; ++mode) {
        SCOPED_TRACE(mode);
        // Each of modes 0 to 2 is opened with the same name, rate and 1000. Every one must still
        // deliver a whole 5120-byte buffer from the file.
        int handle = DevOpen(CaptureDriverType, mode, 20000, 1000, "not a device");
        ASSERT_GT(handle, 0);
        ASSERT_EQ(DevStart(handle), 0);
        std::vector<int16_t> samples(BufferSamples);
        std::atomic<int> result{0};
        // result stays 0 until DevRead returns, so PumpUntil waits for a non-zero value while
        // events are dispatched.
        std::thread reader([&] { result = DevRead(handle, samples.data(), BufferBytes); });
        bool finished = PumpUntil([&] { return result.load() != 0; }, PatienceMs);
        finished ? reader.join() : reader.detach();
        ASSERT_TRUE(finished);
        EXPECT_EQ(result.load(), BufferBytes);
        EXPECT_EQ(samples, Expected(0, 1));
        // On this capture handle, DevWrite and DevControl(handle, 7) both return 0.
        EXPECT_EQ(DevWrite(handle, samples.data(), BufferBytes), 0);
        EXPECT_EQ(DevControl(handle, 7), 0);
        EXPECT_EQ(DevStop(handle), 0);
        EXPECT_EQ(DevClose(handle), 0);
        // A second close of the same handle returns -1.
        EXPECT_EQ(DevClose(handle), -1);
    }
}

}
