#include "audio/audio_device.h"
#include "audio/capture_stream.h"
#include "platform/echo_canceller.h"
#include "platform/echo_reference.h"

#include <new>

namespace {

const int ErrorOpenFailed = -20;
const int ErrorCapture = -1;
// 2560 samples of 16 bits: 128 ms at 20 000 Hz.
const int CaptureBufferBytes = 5120;
const int CaptureBits = 16;
const int CaptureChannels = 1;
// While no buffer report arrives, the reader looks at the stream itself this often, so
// that a GUI thread that stops dispatching (a join that runs no events) cannot hold it up.
const long ReportPatienceMilliseconds = 500;

CaptureStream* StreamOf(void* driverHandle)
{
    return static_cast<CaptureStream*>(driverHandle);
}

// Waits for a buffer report, or until the stream holds a filled buffer without one; a
// stream that does not record has nothing to wait for.
void WaitForReport(CaptureStream* stream)
{
    if (!stream->IsInputOpen())
        return;
    while (!stream->readyCondition->WaitFor(ReportPatienceMilliseconds)) {
        if (stream->HasFilledInput() || !stream->IsInputOpen())
            return;
    }
}

}

CaptureStream::CaptureStream()
    : bufferSize(0), readyCondition(new (std::nothrow) KeptSignal),
      readyLock(new (std::nothrow) wxCriticalSection), readyCount(0), echoCanceller(nullptr)
{
}

CaptureStream::~CaptureStream()
{
    // No report may reach the count once its lock is gone.
    SetCallback(AudioInput, nullptr, nullptr);
    EchoCancellerDestroy(echoCanceller);
}

int CaptureStream::GetBufferSize()
{
    return bufferSize;
}

int CaptureOpen(void** driverHandle, int /*mode*/, int sampleRate, const char* /*name*/)
{
    CaptureStream* stream = new (std::nothrow) CaptureStream;
    if (stream == nullptr)
        return ErrorOpenFailed;
    // Error 3 means no device opened: without a microphone the open succeeds and only
    // the start fails.
    bool usable = stream->readyCondition != nullptr && stream->readyLock != nullptr &&
                  (stream->lastError == AudioErrorNone || stream->lastError == AudioErrorOpen);
    PcmAudioFormat format;
    format.SetSampleRate(sampleRate);
    format.SetBitsPerSample(CaptureBits);
    format.SetChannels(CaptureChannels);
    if (!usable || !stream->SetFormat(format)) {
        delete stream;
        return ErrorOpenFailed;
    }
    stream->bufferSize = CaptureBufferBytes;
    // Without memory for it, the capture goes on uncleaned.
    if (sampleRate == EchoRate)
        stream->echoCanceller = EchoCancellerCreate();
    stream->SetCallback(AudioInput, OnCaptureBuffer, stream);
    *driverHandle = stream;
    return 0;
}

void OnCaptureBuffer(AudioStream* /*stream*/, int /*direction*/, void* userData)
{
    CaptureStream* capture = static_cast<CaptureStream*>(userData);
    {
        wxCriticalSectionLocker lock(*capture->readyLock);
        ++capture->readyCount;
    }
    capture->readyCondition->Signal();
}

int CaptureStart(void* driverHandle)
{
    CaptureStream* stream = StreamOf(driverHandle);
    if (stream == nullptr)
        return ErrorCapture;
    return stream->StartTransfer(AudioInput) ? 0 : ErrorCapture;
}

int CaptureStop(void* /*driverHandle*/)
{
    return 0;
}

int CaptureRead(void* driverHandle, void* buffer, int byteCount)
{
    CaptureStream* stream = StreamOf(driverHandle);
    if (stream == nullptr)
        return ErrorCapture;
    // Tested without the lock: a report between the test and the wait is kept by the
    // condition, so the wait then returns at once.
    if (stream->readyCount < 1)
        WaitForReport(stream);
    {
        wxCriticalSectionLocker lock(*stream->readyLock);
        if (--stream->readyCount < 0)
            stream->readyCount = 0;
    }
    stream->Read(buffer, byteCount);
    if (stream->lastCount > 0)
        EchoCancelCapture(stream->echoCanceller, static_cast<short*>(buffer),
                          stream->lastCount / (CaptureBits / 8), stream->LastReadCaptureUs());
    return stream->lastCount;
}

int CaptureWrite(void* /*driverHandle*/, const void* /*buffer*/, int /*byteCount*/)
{
    return 0;
}

int CaptureClose(void* driverHandle)
{
    CaptureStream* stream = StreamOf(driverHandle);
    if (stream == nullptr)
        return ErrorCapture;
    // A stream that never started only records error 8 here.
    stream->StopTransfer();
    delete stream;
    return 0;
}

int CaptureControl(void* driverHandle, int request)
{
    CaptureStream* stream = StreamOf(driverHandle);
    if (stream == nullptr)
        return 0;
    if (request == CaptureControlIsLost)
        return stream->IsInputLost() ? 1 : 0;
    if (request == CaptureControlDropInput) {
        stream->DropInput();
        // A reader waiting for a report looks at the closed stream at once.
        stream->readyCondition->Signal();
    }
    return 0;
}
