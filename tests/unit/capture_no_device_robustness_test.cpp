// Capture without a usable microphone: the open succeeds, every start fails, and nothing
// blocks.
#include "audio/audio_device.h"
#include "audio/capture_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <type_traits>
#include <unistd.h>

namespace {

// One machine to test on: name becomes the test's suffix, driver goes into SDL_AUDIODRIVER, and
// probeError is the lastError the stream must hold right after CaptureOpen.
struct Machine {
    const char* name;
    const char* driver;  // the disk driver's input file is missing: output only
    int probeError;
};

// A driver that does not exist leaves AudioErrorOpen after the open. The disk driver with no input
// file opens without error, yet every start still fails.
const Machine Machines[] = {
    {"NoDevice", "no-such-audio-driver", AudioErrorOpen},
    {"OutputOnly", "disk", AudioErrorNone},
};

class NoMicrophone : public testing::TestWithParam<Machine> {
protected:
    // The variables are set before each test opens a device. The process id in the names keeps
    // parallel runs apart, and the input path is never created.
    void SetUp() override
    {
        std::string base = testing::TempDir() + "capture_none_" + std::to_string(getpid());
        outputPath = base + "_out.raw";
        setenv("SDL_AUDIODRIVER", GetParam().driver, 1);
        setenv("SDL_DISKAUDIOFILEIN", (base + "_missing.raw").c_str(), 1);
        setenv("SDL_DISKAUDIOFILE", outputPath.c_str(), 1);
    }
    // Deletes the output file that the disk driver may have written; if there is no file, the call
    // just fails.
    void TearDown() override { std::remove(outputPath.c_str()); }

    std::string outputPath;
};

// The three rounds show that a failed start leaves the stream as it was: the next start fails the
// same way, and stop, write and control return 0 each time.
TEST_P(NoMicrophone, OpenSucceedsAndEveryStartFails)
{
    void* handle = nullptr;
    ASSERT_EQ(CaptureOpen(&handle, 2, 20000, ""), 0);
    CaptureStream* stream = static_cast<CaptureStream*>(handle);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->lastError, GetParam().probeError);
    EXPECT_EQ(stream->bufferSize, 5120);
    EXPECT_EQ(stream->readyCount, 0);
    char buffer[5120];
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(CaptureStart(stream), -1);
        EXPECT_EQ(stream->lastError, AudioErrorOpen);
        EXPECT_EQ(CaptureStop(stream), 0);
        EXPECT_EQ(CaptureWrite(stream, buffer, 5120), 0);
        EXPECT_EQ(CaptureControl(stream, 1), 0);
        // A stream that does not record has no buffer to wait for.
        EXPECT_EQ(CaptureRead(stream, buffer, 5120), 0);
        EXPECT_EQ(stream->readyCount, 0);
    }
    EXPECT_EQ(CaptureClose(stream), 0);
}

TEST_P(NoMicrophone, DeviceOpensAndStartsNever)
{
    // A failed start does not close the handle: stop and close still return 0. After the close, a
    // start on that handle gives -2 rather than the -1 of a failed start.
    int handle = DevOpen(CaptureDriverType, 2, 20000, 5120, "");
    ASSERT_GT(handle, 0);
    EXPECT_EQ(DevStart(handle), -1);
    EXPECT_EQ(DevStart(handle), -1);
    EXPECT_EQ(DevStop(handle), 0);
    EXPECT_EQ(DevClose(handle), 0);
    EXPECT_EQ(DevStart(handle), -2);
}

TEST_P(NoMicrophone, RefusedFormatFailsTheOpenAndTakesNoHandle)
{
    // The handle points at itself, so the test can see that a refused open left it unchanged.
    void* handle = &handle;
    EXPECT_EQ(CaptureOpen(&handle, 2, 0, ""), -20);
    EXPECT_EQ(handle, &handle);
    int open = DevOpen(CaptureDriverType, 2, 20000, 5120, "");
    ASSERT_GT(open, 0);
    EXPECT_EQ(DevOpen(CaptureDriverType, 2, -1, 5120, ""), -20);
    int next = DevOpen(CaptureDriverType, 2, 20000, 5120, "");
    // The refused open did not use up a handle number, so the next open gets the one after the
    // first.
    EXPECT_EQ(next, open + 1);
    EXPECT_EQ(DevClose(next), 0);
    EXPECT_EQ(DevClose(open), 0);
}

TEST(PcmAudioFormat, StartsAsSigned8BitLittleEndianStereoAt22500Hz)
{
    PcmAudioFormat format;
    EXPECT_EQ(format.GetSampleRate(), 22500);
    EXPECT_EQ(format.GetBitsPerSample(), 8);
    EXPECT_EQ(format.GetChannels(), 2);
    EXPECT_TRUE(format.IsSigned());
    EXPECT_TRUE(format.IsLittleEndian());
    format.SetSampleRate(20000);
    format.SetBitsPerSample(16);
    format.SetChannels(1);
    // At 16 bits mono a frame is 2 bytes, so 20000 Hz × 2 gives 40000 bytes per second.
    EXPECT_EQ(format.GetBlockAlign(), 2);
    EXPECT_EQ(format.GetBytesPerSecond(), 40000);
}

// The streams own their ring, handler and signals: a copy would release them twice.
TEST(CaptureDriver, StreamsCannotBeCopied)
{
    static_assert(!std::is_copy_constructible<CaptureStream>::value, "CaptureStream copies");
    static_assert(!std::is_copy_assignable<CaptureStream>::value, "CaptureStream assigns");
    static_assert(!std::is_copy_constructible<WaveAudioStream>::value, "WaveAudioStream copies");
    static_assert(!std::is_copy_assignable<WaveAudioStream>::value, "WaveAudioStream assigns");
    // The static_asserts are checked when the test compiles; SUCCEED only records a pass at run
    // time.
    SUCCEED();
}

TEST(CaptureDriver, NullStreamsAreRefused)
{
    char buffer[16];
    // A null stream gives -1 from start, read and close, and 0 from stop, write and control,
    // whatever the control code.
    EXPECT_EQ(CaptureStart(nullptr), -1);
    EXPECT_EQ(CaptureRead(nullptr, buffer, 16), -1);
    EXPECT_EQ(CaptureClose(nullptr), -1);
    EXPECT_EQ(CaptureStop(nullptr), 0);
    EXPECT_EQ(CaptureWrite(nullptr, buffer, 16), 0);
    EXPECT_EQ(CaptureControl(nullptr, 0), 0);
    EXPECT_EQ(CaptureControl(nullptr, CaptureControlIsLost), 0);
    EXPECT_EQ(CaptureControl(nullptr, CaptureControlDropInput), 0);
}

INSTANTIATE_TEST_SUITE_P(Machines, NoMicrophone, testing::ValuesIn(Machines),
                         [](const testing::TestParamInfo<Machine>& info) {
                             // Each test's name ends in the machine's name, e.g.
                             // NoMicrophone.DeviceOpensAndStartsNever/OutputOnly.
                             return std::string(info.param.name);
                         });

}
