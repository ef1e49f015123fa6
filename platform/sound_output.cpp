#include "platform/sound_output.h"

#include "platform/echo_reference.h"
#include "platform/sample_clock.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_device_close.h"
#include "platform/sdl_device_open.h"
#include "platform/wave_clip.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// 512 frames at 20 kHz: a device buffer of 26 ms, so a cut-off clip stops almost at once.
const Uint16 DeviceBufferFrames = 512;

// A prompt waits this long for the device it asked to open (a sound server opens one in
// some milliseconds); an open that takes longer serves a later prompt.
const long OpenPatienceMilliseconds = 1000;

bool audioInitialised = false;
SDL_AudioDeviceID device = 0;
SDL_AudioSpec deviceSpec;
std::shared_ptr<SdlDeviceOpening> opening;  // an open still running, or none
// The clip that plays, and how much of it the device has taken; the device's callback
// reads them under SDL's device lock.
std::vector<unsigned char> clip;
std::size_t clipTaken = 0;

// The device's callback: the clip, then silence; what it hands over is the echo
// canceller's reference.
void SDLCALL FeedDevice(void* /*userData*/, Uint8* data, int length)
{
    const std::size_t count = std::min(clip.size() - clipTaken, static_cast<std::size_t>(length));
    std::memcpy(data, clip.data() + clipTaken, count);
    std::memset(data + count, 0, static_cast<std::size_t>(length) - count);
    clipTaken += count;
    const int frameBytes = static_cast<int>(sizeof(Sint16)) * SoundOutputChannels;
    EchoReferenceWrite(reinterpret_cast<const short*>(data), length / frameBytes, SoundOutputChannels,
                       MonotonicMicroseconds());
}

int OpenDevice()
{
    // A device that SDL has given up (its sound server went away) is opened afresh.
    if (device != 0 && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED)
        SoundClose();
    if (device != 0)
        return 0;
    if (!audioInitialised) {
        if (!InitSdlAudio())
            return SoundErrorNoDevice;
        audioInitialised = true;
    }
    bool waited = false;
    if (!opening) {
        SDL_AudioSpec wanted;
        SDL_zero(wanted);
        wanted.freq = SoundOutputRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = SoundOutputChannels;
        wanted.samples = DeviceBufferFrames;
        wanted.callback = FeedDevice;
        // No changes allowed: SDL converts to whatever the hardware takes, and the callback
        // hands the canceller samples at its rate.
        opening = SdlDeviceOpening::Start(0, wanted);
        if (!opening)
            return SoundErrorNoDevice;
        waited = true;
    }
    // Only the prompt that asked for the open waits for it (a server that hangs, or an
    // open elsewhere that never ends, holds it); later ones look.
    if (!opening->WaitFinished(waited ? OpenPatienceMilliseconds : 0))
        return SoundErrorNoDevice;
    device = opening->Device();
    deviceSpec = opening->Obtained();
    opening.reset();
    if (device == 0)
        return SoundErrorNoDevice;
    NoteSdlAudioDeviceOpened();
    EchoReferenceStart();
    SDL_PauseAudioDevice(device, 0);
    return 0;
}

void SetClip(std::vector<unsigned char>& samples)
{
    SDL_LockAudioDevice(device);
    clip.swap(samples);
    clipTaken = 0;
    SDL_UnlockAudioDevice(device);
}

}

int SoundPlayWave(const unsigned char* wave, std::size_t size)
{
    if (!WaveChunksFit(wave, size))
        return SoundErrorBadWave;
    if (OpenDevice() != 0)
        return SoundErrorNoDevice;
    std::vector<unsigned char> samples =
        DecodeWaveClip(wave, size, deviceSpec.format, deviceSpec.channels, deviceSpec.freq);
    if (samples.empty())
        return SoundErrorBadWave;
    // The clip before it is freed here, not in the callback.
    SetClip(samples);
    return 0;
}

void SoundStop()
{
    if (device != 0) {
        SDL_LockAudioDevice(device);
        clipTaken = clip.size();
        SDL_UnlockAudioDevice(device);
    }
}

bool SoundIsPlaying()
{
    if (device == 0)
        return false;
    SDL_LockAudioDevice(device);
    const bool playing = clipTaken < clip.size();
    SDL_UnlockAudioDevice(device);
    return playing;
}

void SoundClose()
{
    if (device != 0) {
        std::unique_lock<std::timed_mutex> hold(SdlDeviceLock(),
                                                std::chrono::milliseconds(SdlDeviceLockWaitMs));
        if (!hold.owns_lock())
            return;  // left open: a later close or the next prompt tries again
        CloseSdlDevice(device, 0);
        device = 0;
        clip.clear();
        clipTaken = 0;
    }
    // An open that goes on keeps the subsystem: SDL must not shut down under it.
    const bool openRunning = opening && opening->Abandon();
    opening.reset();
    if (audioInitialised && !openRunning && QuitSdlAudio())
        audioInitialised = false;
}
