#include "tools/recognize/wav_input.h"

#include <SDL.h>

namespace {

constexpr int TargetRate = 20000;

// Converts interleaved audio of the given spec to 16-bit mono at TargetRate.
bool ConvertToTarget(const SDL_AudioSpec& spec, const Uint8* data, Uint32 bytes, std::vector<int16_t>& samples,
                     std::string& error)
{
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, TargetRate);
    if (!stream) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    samples.clear();
    int16_t block[4096];
    int got;
    while (ok && (got = SDL_AudioStreamGet(stream, block, sizeof block)) > 0)
        samples.insert(samples.end(), block, block + got / 2);
    if (!ok) error = SDL_GetError();
    SDL_FreeAudioStream(stream);
    return ok;
}

}  // namespace

bool ReadWaveAs20kMono(const std::string& path, std::vector<int16_t>& samples, std::string& error)
{
    // A data chunk shorter than its header says is an error, not a shorter recording.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(file, 1, &spec, &data, &bytes)) {
        error = SDL_GetError();
        return false;
    }
    const bool ok = ConvertToTarget(spec, data, bytes, samples, error);
    SDL_FreeWAV(data);
    return ok;
}
