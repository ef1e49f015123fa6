#include "platform/sound_stream.h"

#include "platform/event_wait.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_device_close.h"
#include "platform/sdl_device_open.h"
#include "platform/sample_clock.h"
#include "platform/sound_stream_module.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <memory>

namespace {

const int DefaultSampleRate = 22500;
const int DefaultBits = 8;
const int DefaultChannels = 2;
// Buffer size of a stream whose client asks for none of its own.
const int DefaultBufferBytes = 4096;
// The probe plays nothing: with a chunk of one frame its device's thread stops at once,
// where a close waits for a whole chunk of the default size (up to some 180 ms).
const int ProbeChunkFrames = 1;
// SDL counts the frames of one callback in 16 bits; the ring gathers several callbacks
// into one buffer when a buffer holds more.
const int LargestDeviceChunkFrames = 32768;
// A close normally waits for the queued buffers to fill (the device is not reset). A
// device that stops delivering is given twice that time and one second more, so that no
// close waits for ever.
const int CloseSlackFactor = 2;
const long CloseSlackMilliseconds = 1000;
// A start waits this long for the device it asked to open (a sound server opens one in
// some milliseconds); an open that takes longer is taken over by a later start.
const long OpenPatienceMilliseconds = 250;

SDL_AudioFormat SdlFormatOf(const PcmAudioFormat& format)
{
    if (format.GetBitsPerSample() == 8)
        return format.IsSigned() ? AUDIO_S8 : AUDIO_U8;
    if (format.IsSigned())
        return format.IsLittleEndian() ? AUDIO_S16LSB : AUDIO_S16MSB;
    return format.IsLittleEndian() ? AUDIO_U16LSB : AUDIO_U16MSB;
}

SDL_AudioSpec SpecOf(const PcmAudioFormat& format, int chunkBytes, SDL_AudioCallback callback,
                     void* userData)
{
    SDL_AudioSpec spec;
    std::memset(&spec, 0, sizeof spec);
    spec.freq = format.GetSampleRate();
    spec.format = SdlFormatOf(format);
    spec.channels = static_cast<Uint8>(format.GetChannels());
    spec.samples = static_cast<Uint16>(
        std::max(1, std::min(chunkBytes / format.GetBlockAlign(), LargestDeviceChunkFrames)));
    spec.callback = callback;
    spec.userdata = userData;
    return spec;
}

// Opens and closes at once the default device of one direction; true when it opened.
bool DeviceOpens(const PcmAudioFormat& format, int isCapture)
{
    SDL_AudioSpec spec = SpecOf(format, ProbeChunkFrames * format.GetBlockAlign(), nullptr, nullptr);
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, isCapture, &spec, nullptr, 0);
    if (device == 0)
        return false;
    CloseSdlDevice(device, isCapture);
    return true;
}

}

PcmAudioFormat::PcmAudioFormat()
    : sampleRate(DefaultSampleRate), bitsPerSample(DefaultBits), channels(DefaultChannels),
      isSigned(true), littleEndian(true)
{
}

AudioStream::AudioStream()
    : lastError(AudioErrorNone), lastCount(0), inputCallback(nullptr), inputUserData(nullptr)
{
}

AudioStream::~AudioStream() = default;

void AudioStream::SetCallback(int direction, AudioStreamCallback function, void* userData)
{
    if (direction != AudioInput)
        return;
    inputCallback = function;
    inputUserData = userData;
}

void AudioStream::OnBufferEvent(int direction)
{
    if (direction == AudioInput && inputCallback != nullptr)
        inputCallback(this, direction, inputUserData);
}

WaveAudioStream::WaveAudioStream()
    : messageHandler(new StreamMessageHandler), audioInitialised(false), renewAudio(false),
      device(0), inputOpen(false), closing(false), bufferBytes(0), lastDataUs(0),
      deviceIndex(0), fillOffset(0), readIndex(0), awaitedBuffer(-1), deliveredFrames(0),
      lastReadUs(0)
{
    SampleClockReset(captureClock);
    for (int i = 0; i < QueuedBuffers; ++i) {
        states[i] = BufferFree;
        firstFrames[i] = 0;
    }
    RegisterSoundStream(messageHandler.get(), this);
    // SDL counts its audio users: prompt playback shares the subsystem.
    audioInitialised = InitSdlAudio();
    Probe();
}

WaveAudioStream::~WaveAudioStream()
{
    if (IsInputOpen())
        CloseInput(true);
    UnregisterSoundStream(messageHandler.get());
    const bool openRunning = opening && opening->Abandon();
    // An open that still runs keeps the subsystem: SDL must not shut down under it.
    if (audioInitialised && !openRunning)
        QuitSdlAudio();
}

void WaveAudioStream::Probe()
{
    if (audioInitialised && (DeviceOpens(format, 0) || DeviceOpens(format, 1)))
        lastError = AudioErrorNone;
    else
        lastError = AudioErrorOpen;
}

int WaveAudioStream::GetBufferSize()
{
    return DefaultBufferBytes;
}

bool WaveAudioStream::SetFormat(const PcmAudioFormat& newFormat)
{
    int bits = newFormat.GetBitsPerSample();
    int channels = newFormat.GetChannels();
    if (newFormat.GetSampleRate() <= 0 || (bits != 8 && bits != 16) || channels < 1 ||
        channels > 2)
        return false;
    format = newFormat;
    return true;
}

bool WaveAudioStream::StartTransfer(int direction)
{
    if (direction != AudioInput) {
        lastError = AudioErrorOpen;
        return false;
    }
    if (IsInputOpen())
        CloseInput(true);
    return OpenInput();
}

bool WaveAudioStream::StopTransfer()
{
    if (!IsInputOpen()) {
        lastError = AudioErrorNotStarted;
        return false;
    }
    CloseInput(true);
    return true;
}

bool WaveAudioStream::IsInputOpen()
{
    std::lock_guard<std::mutex> lock(ringLock);
    return inputOpen;
}

bool WaveAudioStream::HasFilledInput()
{
    std::lock_guard<std::mutex> lock(ringLock);
    return inputOpen && states[readIndex] == BufferFilled;
}

bool WaveAudioStream::IsInputLost()
{
    long long lastData;
    {
        std::lock_guard<std::mutex> lock(ringLock);
        if (!inputOpen)
            return false;
        lastData = lastDataUs;
    }
    if (SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED)
        return true;
    return MonotonicMicroseconds() - lastData > LostAfterBuffers * BufferMicroseconds();
}

void WaveAudioStream::DropInput()
{
    if (IsInputOpen())
        CloseInput(false);
    renewAudio = true;
}

long long WaveAudioStream::BufferMicroseconds() const
{
    return 1000000LL * bufferBytes / format.GetBytesPerSecond();
}

bool WaveAudioStream::OpenInput()
{
    int bytes = GetBufferSize();
    if (bytes <= 0 || bytes % format.GetBlockAlign() != 0) {
        lastError = AudioErrorBuffer;
        return false;
    }
    bool waited = false;
    if (!opening) {
        // The device given up last is still closing: its source delivers nothing yet.
        if (SdlCaptureClosePending()) {
            lastError = AudioErrorOpen;
            return false;
        }
        if (renewAudio || !audioInitialised) {
            audioInitialised = RenewSdlAudio(audioInitialised);
            renewAudio = false;
        }
        if (!audioInitialised) {
            lastError = AudioErrorOpen;
            renewAudio = true;
            return false;
        }
        opening = SdlDeviceOpening::Start(1, SpecOf(format, bytes, DeviceCallback, this));
        if (!opening) {
            lastError = AudioErrorOpen;
            return false;
        }
        waited = true;
    }
    // Only the start that asked for the open waits for it; later ones look.
    if (!opening->WaitFinished(waited ? OpenPatienceMilliseconds : 0)) {
        lastError = AudioErrorOpen;
        return false;
    }
    const SDL_AudioDeviceID opened = opening->Device();
    opening.reset();
    if (opened == 0) {
        lastError = AudioErrorOpen;
        renewAudio = true;
        return false;
    }
    return TakeOpenedDevice(opened, bytes);
}

bool WaveAudioStream::TakeOpenedDevice(SDL_AudioDeviceID opened, int bytes)
{
    {
        std::lock_guard<std::mutex> lock(ringLock);
        bool allocated = true;
        for (int i = 0; i < QueuedBuffers; ++i) {
            buffers[i].reset(new (std::nothrow) unsigned char[bytes]);
            allocated = allocated && buffers[i] != nullptr;
            states[i] = BufferQueued;
        }
        bufferBytes = bytes;
        deviceIndex = 0;
        fillOffset = 0;
        readIndex = 0;
        awaitedBuffer = -1;
        closing = false;
        SampleClockReset(captureClock);
        deliveredFrames = 0;
        if (!allocated) {
            lastError = AudioErrorMemory;
            ReleaseBuffers();
            SDL_CloseAudioDevice(opened);
            return false;
        }
        device = opened;
        inputOpen = true;
        lastDataUs = MonotonicMicroseconds();
    }
    NoteSdlAudioDeviceOpened();
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void WaveAudioStream::ReleaseBuffers()
{
    for (int i = 0; i < QueuedBuffers; ++i) {
        buffers[i].reset();
        states[i] = BufferFree;
    }
}

int WaveAudioStream::CountQueued()
{
    std::lock_guard<std::mutex> lock(ringLock);
    return static_cast<int>(std::count(states, states + QueuedBuffers, BufferQueued));
}

void WaveAudioStream::CloseInput(bool waitForBuffers)
{
    {
        std::lock_guard<std::mutex> lock(ringLock);
        closing = true;
    }
    if (waitForBuffers && !IsInputLost()) {
        long bufferMs = static_cast<long>(BufferMicroseconds() / 1000);
        long slackMs = CloseSlackFactor * QueuedBuffers * bufferMs + CloseSlackMilliseconds;
        WaitDispatchingUntil([this] { return CountQueued() == 0; }, slackMs);
    }
    CloseSdlDevice(device, 1);
    device = 0;
    std::lock_guard<std::mutex> lock(ringLock);
    ReleaseBuffers();
    inputOpen = false;
    closing = false;
    bufferFilled.notify_all();
}

void SDLCALL WaveAudioStream::DeviceCallback(void* userData, Uint8* data, int length)
{
    static_cast<WaveAudioStream*>(userData)->TakeDeviceData(data, length);
}

void WaveAudioStream::TakeDeviceData(const Uint8* data, int length)
{
    int reports = 0;
    bool filled = false;
    const long long now = MonotonicMicroseconds();
    const int blockAlign = format.GetBlockAlign();
    {
        std::lock_guard<std::mutex> lock(ringLock);
        lastDataUs = now;
        // The chunk's last frame was captured about now.
        const long long chunkFirst = deliveredFrames;
        deliveredFrames += length / blockAlign;
        SampleClockNote(captureClock, now, deliveredFrames, format.GetSampleRate());
        const Uint8* chunk = data;
        // Data for which no buffer is queued is lost, as with any overrun.
        while (length > 0 && states[deviceIndex] == BufferQueued) {
            if (fillOffset == 0)
                firstFrames[deviceIndex] = chunkFirst + (data - chunk) / blockAlign;
            int count = std::min(length, bufferBytes - fillOffset);
            std::memcpy(buffers[deviceIndex].get() + fillOffset, data, count);
            data += count;
            length -= count;
            fillOffset += count;
            if (fillOffset < bufferBytes)
                break;
            states[deviceIndex] = BufferFilled;
            filled = true;
            // A buffer that a read or the close waits for goes to that wait, unreported.
            if (awaitedBuffer == deviceIndex)
                awaitedBuffer = -1;
            else if (!closing)
                ++reports;
            deviceIndex = (deviceIndex + 1) % QueuedBuffers;
            fillOffset = 0;
        }
    }
    if (filled)
        bufferFilled.notify_all();
    for (int i = 0; i < reports; ++i)
        messageHandler->PostBufferMessage(AudioInput);
}

void WaveAudioStream::Read(void* buffer, int byteCount)
{
    lastCount = 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    std::unique_lock<std::mutex> lock(ringLock);
    if (!inputOpen)
        return;
    int copied = 0;
    while (copied < byteCount) {
        // Every read starts on a fresh buffer; a part it leaves unread is dropped.
        int index = readIndex;
        readIndex = (readIndex + 1) % QueuedBuffers;
        if (states[index] != BufferFilled) {
            awaitedBuffer = index;
            bufferFilled.wait(lock, [&] { return states[index] == BufferFilled || !inputOpen; });
            if (!inputOpen)
                break;
        }
        if (copied == 0)
            lastReadUs = SampleClockTimeOf(captureClock, firstFrames[index], format.GetSampleRate());
        // Copied under the lock: a close may release the ring meanwhile.
        int count = std::min(bufferBytes, byteCount - copied);
        std::memcpy(out + copied, buffers[index].get(), count);
        states[index] = BufferQueued;
        copied += count;
    }
    lastCount = copied;
}

long long WaveAudioStream::LastReadCaptureUs()
{
    std::lock_guard<std::mutex> lock(ringLock);
    return lastReadUs;
}
