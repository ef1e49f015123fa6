/*
 * Checks a WAVE image's chunk layout before SDL reads it, then decodes and converts it through
 * SDL. WaveChunksFit walks the chunk headers and rejects any chunk that runs past the data or any
 * implausible format chunk. DecodeWaveClip loads the image from memory with SDL and passes its
 * samples through an SDL audio stream to reach the requested format, channel count and rate.
 */
#include "platform/wave_clip.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace {

std::uint32_t Le32(const unsigned char* p)
{
    // The top byte is widened before the shift so that bit 31 lands in an unsigned value; the
    // lower three fit in int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool FormatPlausible(const unsigned char* format, std::uint32_t length)
{
    if (length < 16)
        return false;
    // The channel count is bytes 2 and 3 of the format body and the rate is bytes 4 to 7, both
    // little-endian; the length check above keeps these reads inside the chunk.
    const unsigned channels = format[2] | format[3] << 8;
    const std::uint32_t rate = Le32(format + 4);
    return channels >= 1 && channels <= MaxWaveChannels && rate >= MinWaveRate && rate <= MaxWaveRate;
}

}

bool WaveChunksFit(const unsigned char* wave, std::size_t size)
{
    const std::size_t header = 12, chunkHeader = 8;
    if (wave == nullptr || size < header || std::memcmp(wave, "RIFF", 4) != 0 ||
        std::memcmp(wave + 8, "WAVE", 4) != 0)
        return false;
    std::size_t at = header;
    bool formatSeen = false;
    // The value of at never exceeds size, so this subtraction cannot wrap.
    while (size - at >= chunkHeader) {
        std::uint32_t length = Le32(wave + at + 4);
        // Comparing against the space left, rather than adding length to at, keeps a huge 32-bit
        // length from overflowing the sum.
        if (length > size - at - chunkHeader)
            return false;
        if (std::memcmp(wave + at, "fmt ", 4) == 0) {
            if (!FormatPlausible(wave + at + chunkHeader, length))
                return false;
            formatSeen = true;
        }
        // Odd lengths are followed by one pad byte: a 5-byte chunk at offset 12 moves at to 12 + 8
        // + 5 + 1 = 26.
        at += chunkHeader + length + (length & 1);
        if (at > size)
            at = size;  // a missing pad byte after the last chunk is harmless
    }
    // Fewer than 8 trailing bytes after the last chunk are ignored.
    return formatSeen;
}

std::vector<unsigned char> DecodeWaveClip(const unsigned char* wave, std::size_t size, int format, int channels,
                                          int rate)
{
    std::vector<unsigned char> out;
    SDL_RWops* source = SDL_RWFromConstMem(wave, static_cast<int>(size));
    if (source == nullptr)
        return out;
    SDL_AudioSpec clipSpec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // With freesrc set to 1, SDL closes source itself, whether loading succeeds or fails.
    if (SDL_LoadWAV_RW(source, 1, &clipSpec, &samples, &length) == nullptr)
        return out;
    SDL_AudioStream* stream = SDL_NewAudioStream(clipSpec.format, clipSpec.channels, clipSpec.freq,
                                                 static_cast<SDL_AudioFormat>(format),
                                                 static_cast<Uint8>(channels), rate);
    if (stream != nullptr && SDL_AudioStreamPut(stream, samples, static_cast<int>(length)) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        // After the flush, Available reports every converted byte; a short or failed Get shrinks
        // the result, down to empty.
        out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    SDL_FreeWAV(samples);
    return out;
}
