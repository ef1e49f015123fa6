#include "platform/sound_output.h"

#include "platform/sdl_audio.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// 512 frames at 20 kHz: a device buffer of 26 ms, so a cut-off clip stops almost at once.
const Uint16 DeviceBufferFrames = 512;

bool audioInitialised = false;
SDL_AudioDeviceID device = 0;
SDL_AudioSpec deviceSpec;

int OpenDevice()
{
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
    // No changes allowed: SDL converts to whatever the hardware takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &deviceSpec, 0);
    if (device == 0)
        return SoundErrorNoDevice;
    SDL_PauseAudioDevice(device, 0);
    return 0;
}

std::uint32_t Le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// True when the data is RIFF WAVE and every chunk lies inside it. The decoder allocates
// what a chunk header claims before it reads, so a lying size is refused here.
bool ChunksFit(const unsigned char* wave, std::size_t size)
{
    const std::size_t header = 12, chunkHeader = 8;
    if (size < header || std::memcmp(wave, "RIFF", 4) != 0 || std::memcmp(wave + 8, "WAVE", 4) != 0)
        return false;
    std::size_t at = header;
    while (size - at >= chunkHeader) {
        std::uint32_t length = Le32(wave + at + 4);
        if (length > size - at - chunkHeader)
            return false;
        at += chunkHeader + length + (length & 1);
        if (at > size)
            at = size;  // a missing pad byte after the last chunk is harmless
    }
    return true;
}

// The clip's samples in the device's format; empty when it cannot be decoded.
std::vector<Uint8> DecodeForDevice(const unsigned char* wave, std::size_t size)
{
    std::vector<Uint8> out;
    SDL_RWops* source = SDL_RWFromConstMem(wave, static_cast<int>(size));
    if (source == nullptr)
        return out;
    SDL_AudioSpec clipSpec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(source, 1, &clipSpec, &samples, &length) == nullptr)
        return out;
    SDL_AudioStream* stream = SDL_NewAudioStream(clipSpec.format, clipSpec.channels, clipSpec.freq,
                                                 deviceSpec.format, deviceSpec.channels,
                                                 deviceSpec.freq);
    if (stream != nullptr && SDL_AudioStreamPut(stream, samples, static_cast<int>(length)) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    SDL_FreeWAV(samples);
    return out;
}

}

int SoundPlayWave(const unsigned char* wave, std::size_t size)
{
    if (wave == nullptr || !ChunksFit(wave, size))
        return SoundErrorBadWave;
    if (OpenDevice() != 0)
        return SoundErrorNoDevice;
    std::vector<Uint8> samples = DecodeForDevice(wave, size);
    if (samples.empty())
        return SoundErrorBadWave;
    SDL_ClearQueuedAudio(device);
    if (SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size())) != 0)
        return SoundErrorNoDevice;
    return 0;
}

void SoundStop()
{
    if (device != 0)
        SDL_ClearQueuedAudio(device);
}

bool SoundIsPlaying()
{
    return device != 0 && SDL_GetQueuedAudioSize(device) > 0;
}

void SoundClose()
{
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (audioInitialised) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised = false;
    }
}
