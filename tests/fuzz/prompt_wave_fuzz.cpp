// WAVE bytes through the prompt player's check and decoder, converted to the device format.
#include "platform/sound_output.h"
#include "platform/wave_clip.h"

#include <SDL.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (WaveChunksFit(data, size))
        DecodeWaveClip(data, size, AUDIO_S16SYS, SoundOutputChannels, SoundOutputRate);
    return 0;
}
