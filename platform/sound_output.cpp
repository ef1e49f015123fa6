#include "platform/sound_output.h"

#include "platform/playback_echo.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_device_close.h"
#include "platform/wave_clip.h"

#include <SDL.h>

#include <chrono>
#include <vector>

namespace {

// 512 frames at 20 kHz: a device buffer of 26 ms, so a cut-off clip stops almost at once.
const Uint16 DeviceBufferFrames = 512;

bool audioInitialised = false;
SDL_AudioDeviceID device = 0;
SDL_AudioSpec deviceSpec;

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
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = SoundOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = SoundOutputChannels;
    wanted.samples = DeviceBufferFrames;
    // Busy with an open elsewhere (or stuck in one): nothing is played and nothing waits.
    std::unique_lock<std::timed_mutex> hold(SdlDeviceLock(),
                                            std::chrono::milliseconds(SdlDeviceLockWaitMs));
    if (!hold.owns_lock())
        return SoundErrorNoDevice;
    // No changes allowed: SDL converts to whatever the hardware takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &deviceSpec, 0);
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
        CloseSdlDevice(device);
        device = 0;
        NotePlaybackCut(MonotonicMicroseconds());
    }
    // A close that goes on keeps the subsystem: its quit would wait for that device too.
    if (audioInitialised && !SdlDeviceClosePending()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised = false;
    }
}
