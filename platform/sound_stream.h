#ifndef PIROLDA_PLATFORM_SOUND_STREAM_H
#define PIROLDA_PLATFORM_SOUND_STREAM_H

// Sound streams: PCM capture from the default input device through SDL audio, in a ring
// of queued buffers. Each filled buffer is reported to the stream's callback on the GUI
// thread; a reader on another thread copies whole buffers out and hands them back.

#include <condition_variable>
#include <memory>
#include <mutex>

#include <SDL.h>

#include "platform/sample_clock.h"

class SdlDeviceOpening;
class StreamMessageHandler;

// The direction of a capture transfer, the only one these streams support.
const int AudioInput = 1;

// AudioStream::lastError values.
const int AudioErrorNone = 0;
const int AudioErrorBuffer = 1;      // no buffer fits: its size is no whole number of frames
const int AudioErrorOpen = 3;        // a device would not open
const int AudioErrorMemory = 7;
const int AudioErrorNotStarted = 8;  // stop without a start

class PcmAudioFormat {
public:
    PcmAudioFormat();  // 22500 Hz, 8 bits, 2 channels, signed, little-endian

    void SetSampleRate(int hertz) { sampleRate = hertz; }
    void SetBitsPerSample(int bits) { bitsPerSample = bits; }
    void SetChannels(int count) { channels = count; }

    int GetSampleRate() const { return sampleRate; }
    int GetBitsPerSample() const { return bitsPerSample; }
    int GetChannels() const { return channels; }
    bool IsSigned() const { return isSigned; }
    bool IsLittleEndian() const { return littleEndian; }
    int GetBlockAlign() const { return channels * bitsPerSample / 8; }
    int GetBytesPerSecond() const { return sampleRate * GetBlockAlign(); }

private:
    int sampleRate;
    int bitsPerSample;
    int channels;
    bool isSigned;
    bool littleEndian;
};

class AudioStream;
// Called as callback(stream, direction, userData).
typedef void (*AudioStreamCallback)(AudioStream* stream, int direction, void* userData);

class AudioStream {
public:
    AudioStream();
    virtual ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Copies whole buffers into buffer; lastCount tells how many bytes.
    virtual void Read(void* buffer, int byteCount) = 0;
    virtual int GetBufferSize() = 0;
    virtual bool SetFormat(const PcmAudioFormat& format) = 0;
    virtual bool StartTransfer(int direction) = 0;
    virtual bool StopTransfer() = 0;
    // Calls the direction's callback; the stream's message handler runs it.
    virtual void OnBufferEvent(int direction);

    void SetCallback(int direction, AudioStreamCallback function, void* userData);

    int lastError;
    int lastCount;

private:
    AudioStreamCallback inputCallback;
    void* inputUserData;
};

// Captures from the default input device. Construct, configure and stop it on the GUI
// thread; Read from one other thread. The device opens on a thread of its own, so that a
// device that never answers holds up no caller: a start that finds the open still running
// fails, and a later start takes the device over once it has opened.
class WaveAudioStream : public AudioStream {
public:
    WaveAudioStream();
    ~WaveAudioStream() override;

    void Read(void* buffer, int byteCount) override;
    int GetBufferSize() override;
    bool SetFormat(const PcmAudioFormat& format) override;
    bool StartTransfer(int direction) override;
    bool StopTransfer() override;

    // True while input is open.
    bool IsInputOpen();
    // True when the next buffer a read takes has come back filled.
    bool HasFilledInput();
    // True when input is open and its device is gone: SDL has given it up (its sound server
    // went away, it was unplugged) or no sound has come for LostAfterBuffers buffer times.
    bool IsInputLost();
    // Closes input at once, without waiting for its queued buffers; a reader waiting in
    // Read returns. The next start chooses SDL's driver again.
    void DropInput();
    // When the first sample of the last read was captured (monotonic microseconds).
    long long LastReadCaptureUs();

    // Buffers queued to the device while input is open.
    static const int QueuedBuffers = 10;
    // A device that delivers nothing for this many buffer times (2 s) counts as lost. A
    // sound server going away is seen at once (SDL gives the device up); this is for a
    // device that falls silent, with room for a loaded machine's late buffers.
    static const int LostAfterBuffers = 16;

private:
    enum BufferState { BufferFree, BufferQueued, BufferFilled };

    void Probe();
    bool OpenInput();
    bool TakeOpenedDevice(SDL_AudioDeviceID opened, int bytes);
    void CloseInput(bool waitForBuffers);
    void ReleaseBuffers();  // with ringLock held
    int CountQueued();
    long long BufferMicroseconds() const;
    static void SDLCALL DeviceCallback(void* userData, Uint8* data, int length);
    void TakeDeviceData(const Uint8* data, int length);

    std::unique_ptr<StreamMessageHandler> messageHandler;
    bool audioInitialised;
    bool renewAudio;  // the last open failed or input was lost: choose SDL's driver again
    PcmAudioFormat format;
    SDL_AudioDeviceID device;  // 0 while input is closed
    std::shared_ptr<SdlDeviceOpening> opening;  // an open still running, or none

    // Guards what follows; the device thread, the GUI thread and the reader share it.
    std::mutex ringLock;
    std::condition_variable bufferFilled;
    bool inputOpen;
    bool closing;           // a close waits: filled buffers go to it, not to the callback
    int bufferBytes;
    std::unique_ptr<unsigned char[]> buffers[QueuedBuffers];
    BufferState states[QueuedBuffers];
    long long lastDataUs;   // when the device last delivered
    int deviceIndex;        // the buffer the device fills next
    int fillOffset;         // bytes already in it
    int readIndex;          // the buffer the next read takes
    int awaitedBuffer;      // the buffer a read waits for, or -1
    SampleClock captureClock;          // when the device's frames were captured
    long long deliveredFrames;         // frames the device has delivered since it opened
    long long firstFrames[QueuedBuffers];  // the device's frame at each buffer's start
    long long lastReadUs;
};

#endif
