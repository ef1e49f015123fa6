#include "platform/sound_output.h"

#include "platform/playback_echo.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_device_close.h"
#include "platform/sdl_device_open.h"
#include "platform/wave_clip.h"

#include <SDL.h>

#include <chrono>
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
        // No changes allowed: SDL converts to whatever the hardware takes.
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
    SDL_PauseAudioDevice(device, 0);
    return 0;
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
    SDL_ClearQueuedAudio(device);
    if (SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size())) != 0)
        return SoundErrorNoDevice;
    const long long frameBytes = SDL_AUDIO_BITSIZE(deviceSpec.format) / 8 * deviceSpec.channels;
    const long long clipUs = 1000000LL * static_cast<long long>(samples.size()) / frameBytes /
                             deviceSpec.freq;
    const long long bufferUs = 1000000LL * deviceSpec.samples / deviceSpec.freq;
    const long long now = MonotonicMicroseconds();
    NotePlayback(now, now + bufferUs + clipUs);
    return 0;
}

void SoundStop()
{
    if (device != 0) {
        SDL_ClearQueuedAudio(device);
        NotePlaybackCut(MonotonicMicroseconds());
    }
}

bool SoundIsPlaying()
{
    return device != 0 && SDL_GetQueuedAudioSize(device) > 0;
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
        NotePlaybackCut(MonotonicMicroseconds());
    }
    // An open that goes on keeps the subsystem: SDL must not shut down under it.
    const bool openRunning = opening && opening->Abandon();
    opening.reset();
    if (audioInitialised && !openRunning && QuitSdlAudio())
        audioInitialised = false;
}
