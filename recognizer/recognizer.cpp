/*
 * Drives capture-device instances: open attaches a device to a free slot, start resets the rings
 * and sets a byte budget, and recognition reads chunks until RecClassifyChunk returns anything but
 * -1. The loop checks the listening state after each read, so a stop from another thread turns the
 * read in progress into -7.
 */
#include "recognizer/recognizer.h"

#include "audio/audio_device.h"
#include "recognizer/end_pointer.h"
#include "recognizer/front_end.h"
#include "recognizer/instance_buffers.h"

#include <climits>

namespace {

constexpr int CaptureMode = 2;
constexpr int DevStartBusy = -4;  // the device asks to be started again

// The instance when it is open on a capture device, else null.
RecognizerInstance* DeviceInstance(int instance)
{
    // OpenInstance accepts any nonzero handle; requiring a positive one leaves out instances that
    // are open without a device.
    RecognizerInstance* rec = OpenInstance(instance);
    return rec && rec->deviceHandle > 0 ? rec : nullptr;
}

int ChunkBytes(const RecognizerInstance& rec)
{
    return 2 * rec.chunkSamples;
}

}  // namespace

int RecOpen(int driverType, const char* deviceName)
{
    const int instance = AcquireInstance();
    if (instance < 0) return instance;
    const int handle = DevOpen(driverType, CaptureMode, CaptureSampleRate, ChunkBytes(RecInstances[instance]), deviceName);
    // A failed device open gives the slot back, so the device's error is returned without leaving
    // the instance open.
    if (handle < 0) {
        ReleaseInstance(instance);
        return handle;
    }
    RecInstances[instance].deviceHandle = handle;
    return instance;
}

int RecStart(int instance, int maxSeconds)
{
    RecognizerInstance* rec = DeviceInstance(instance);
    if (!rec) return -2;
    if (rec->state.load() == RecListening) return -3;
    int rc;
    // DevStart is retried at once, without a pause, for as long as it answers -4.
    while ((rc = DevStart(rec->deviceHandle)) == DevStartBusy) {
    }
    if (rc != 0) return rc;
    ResetRings(*rec);
    // The product is clamped to int: 60000 seconds gives 2.4e9 bytes, stored as INT_MAX. A
    // negative maxSeconds leaves a negative budget, which ends the first recognition after one
    // read.
    const long long budget = static_cast<long long>(RecBytesPerSecond) * maxSeconds;
    rec->byteBudget = budget > INT_MAX ? INT_MAX : budget < INT_MIN ? INT_MIN : static_cast<int>(budget);
    rec->state.store(RecListening, std::memory_order_release);
    return 0;
}

int RecStop(int instance)
{
    RecognizerInstance* rec = DeviceInstance(instance);
    if (!rec) return -1;
    if (rec->state.load() == RecStopped) return -2;
    rec->state.store(RecStopped);
    return DevStop(rec->deviceHandle);
}

int RecClose(int instance)
{
    RecognizerInstance* rec = DeviceInstance(instance);
    if (!rec) return -1;
    if (rec->state.load() == RecListening) return -2;
    const int rc = DevClose(rec->deviceHandle);
    ReleaseInstance(instance);
    return rc;
}

namespace {

// Reads and processes chunks until one gives a result.
int RecognitionLoop(RecognizerInstance& rec, int instance, int network)
{
    for (;;) {
        const int n = DevRead(rec.deviceHandle, rec.chunk, ChunkBytes(rec));
        if (rec.state.load(std::memory_order_acquire) == RecStopped) return -7;
        if (n == -1) return -6;
        if (n < ChunkBytes(rec)) return -4;
        if (rec.byteBudget != 0) {
            // With maxSeconds 1 the budget is 40000: seven 5120-byte chunks are processed, and the
            // eighth read leaves -960, ending with -4.
            rec.byteBudget -= n;
            if (rec.byteBudget <= 0) return -4;
        }
        const int rc = RecClassifyChunk(instance, network);
        if (rc != -1) return rc;
    }
}

}  // namespace

int RecRecognize(int instance, int network)
{
    RecognizerInstance* rec = DeviceInstance(instance);
    if (!rec) return -5;
    if (rec->state.load(std::memory_order_acquire) == RecStopped) return -7;
    ResetEndPointer(*rec);
    rec->busy = 1;
    const int result = RecognitionLoop(*rec, instance, network);
    rec->busy = 0;
    return result;
}

int RecControl(int instance, int request)
{
    const RecognizerInstance* rec = DeviceInstance(instance);
    return rec ? DevControl(rec->deviceHandle, request) : -1;
}
