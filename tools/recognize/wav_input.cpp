/*
 * Reads a WAVE file or a buffer of WAVE bytes and hands its samples, converted to 16-bit mono at
 * 20 000 Hz, to a caller's sink. ReadLayout walks the RIFF chunks, ReadFormat keeps the format
 * chunk's bytes and fields in a WaveLayout, and FormatSupported settles how the samples are coded
 * once the data chunk is reached; StreamWave then reads the data in segments and pushes each
 * through a SegmentConverter, whose Finish follows the last Put. The file entry points open only
 * regular files and close the stream whatever the outcome.
 */
#include "tools/recognize/wav_input.h"

#include "tools/recognize/little_endian.h"
#include "tools/recognize/segment_converter.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Format chunks longer than this are refused, which bounds what wave.format holds.
constexpr uint32_t MaxFormatChunkBytes = 1024;
// The last 14 bytes of the sub-format identifier of an extensible format chunk whose first
// two bytes are a format tag.
const unsigned char WaveSubFormatTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

// Only a full read counts; a count of zero succeeds without reading.
bool ReadExact(SDL_RWops* in, void* buffer, std::size_t count)
{
    return count == 0 || SDL_RWread(in, buffer, 1, count) == count;
}

bool IsAdpcm(uint16_t tag)
{
    return tag == TagMsAdpcm || tag == TagImaAdpcm;
}

// How samples of a PCM, float or G.711 format are coded, when the tool reads them.
bool SampleCodingOf(WaveLayout& wave)
{
    // 24-bit samples reach SDL widened to 32 bits by the converter's decoding, and the G.711
    // codings are decoded to host-order 16-bit samples first, hence their converter formats.
    if (wave.tag == TagPcm && wave.bits == 8) wave.converterFormat = AUDIO_U8;
    else if (wave.tag == TagPcm && wave.bits == 16) wave.converterFormat = AUDIO_S16LSB;
    else if (wave.tag == TagPcm && (wave.bits == 24 || wave.bits == 32)) wave.converterFormat = AUDIO_S32LSB;
    else if (wave.tag == TagFloat && wave.bits == 32) wave.converterFormat = AUDIO_F32LSB;
    else if ((wave.tag == TagALaw || wave.tag == TagMuLaw) && wave.bits == 8) wave.converterFormat = AUDIO_S16SYS;
    else return false;
    wave.coding = wave.tag == TagALaw    ? SampleCoding::ALaw
                  : wave.tag == TagMuLaw ? SampleCoding::MuLaw
                  : wave.bits == 24      ? SampleCoding::Wide24
                                         : SampleCoding::AsStored;
    return true;
}

// Whether the tool decodes the format, and how; otherwise a description of it in error.
bool FormatSupported(WaveLayout& wave, std::string& error)
{
    char text[96];
    // The checks run in this order, and the first that fails writes the message.
    if (wave.channels == 0 || wave.channels > MaxWaveChannels) {
        std::snprintf(text, sizeof text, "unsupported format: %u channels (1 to %d)", wave.channels, MaxWaveChannels);
    } else if (wave.rate < MinWaveRate || wave.rate > MaxWaveRate) {
        std::snprintf(text, sizeof text, "unsupported sample rate %u Hz (%d to %d Hz)", wave.rate, MinWaveRate,
                      MaxWaveRate);
    } else if (wave.blockAlign == 0) {
        std::snprintf(text, sizeof text, "damaged format chunk: no block size");
    } else if (IsAdpcm(wave.tag) && wave.extensible) {
        std::snprintf(text, sizeof text, "unsupported format: format tag 0x%04x in an extensible format chunk",
                      wave.tag);
    } else if (IsAdpcm(wave.tag)) {
        // ADPCM decodes to host-order 16-bit samples; its block layout is checked from the format
        // bytes ReadFormat kept.
        wave.coding = SampleCoding::Adpcm;
        wave.converterFormat = AUDIO_S16SYS;
        return ReadAdpcmLayout(wave.format.data(), wave.format.size(), wave.adpcm, error);
    } else {
        const bool known = SampleCodingOf(wave);
        // A frame must be exactly one sample per channel: 6 bytes for stereo 24-bit.
        if (known && wave.blockAlign == wave.channels * wave.bits / 8) return true;
        if (known)
            std::snprintf(text, sizeof text, "damaged format chunk: block size %u for %u channels of %u bits",
                          wave.blockAlign, wave.channels, wave.bits);
        else if (wave.tag == TagPcm || wave.tag == TagFloat || wave.tag == TagALaw || wave.tag == TagMuLaw)
            std::snprintf(text, sizeof text, "unsupported format: %u-bit samples of format 0x%04x", wave.bits,
                          wave.tag);
        else
            std::snprintf(text, sizeof text, "unsupported format: format tag 0x%04x", wave.tag);
    }
    error = text;
    return false;
}

bool ReadFormat(SDL_RWops* in, uint32_t length, WaveLayout& wave, std::string& error)
{
    if (length < 16 || length > MaxFormatChunkBytes) {
        error = "damaged format chunk";
        return false;
    }
    // The bytes are kept because ReadAdpcmLayout later takes the samples per block and the
    // predictor table from them.
    wave.format.resize(length);
    if (!ReadExact(in, wave.format.data(), length)) {
        error = "cut short in the format chunk";
        return false;
    }
    const unsigned char* f = wave.format.data();
    wave.tag = Le16(f);
    wave.channels = Le16(f + 2);
    wave.rate = Le32(f + 4);
    wave.blockAlign = Le16(f + 12);
    wave.bits = Le16(f + 14);
    wave.extensible = wave.tag == TagExtensible;
    // An extensible chunk carries the real tag in the first two bytes of its sub-format identifier
    // at offset 24; the rest of that identifier must match WaveSubFormatTail.
    if (wave.extensible) {
        if (length < 40) {
            error = "damaged format chunk";
            return false;
        }
        wave.tag = Le16(f + 24);
        if (std::memcmp(f + 26, WaveSubFormatTail, sizeof WaveSubFormatTail) != 0) {
            error = "unsupported format: an extensible format chunk of an unknown kind";
            return false;
        }
    }
    // Chunk bodies are padded to an even length, so the pad byte is skipped.
    if (length & 1) SDL_RWseek(in, 1, RW_SEEK_CUR);
    return true;
}

// Walks the chunks up to the samples; the read position is then at their first byte.
bool ReadLayout(SDL_RWops* in, Sint64 size, WaveLayout& wave, std::string& error)
{
    unsigned char header[12];
    if (size < 12 || !ReadExact(in, header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        // An empty file gets its own message.
        error = size == 0 ? "empty file, not a WAVE file" : "not a WAVE file";
        return false;
    }
    bool formatSeen = false;
    for (;;) {
        unsigned char chunk[8];
        if (!ReadExact(in, chunk, 8)) {
            error = formatSeen ? "cut short: no samples" : "cut short: no format chunk";
            return false;
        }
        const uint32_t length = Le32(chunk + 4);
        // The bytes after this chunk's header; lengths beyond them are rejected, so dataBytes
        // never exceeds what the file holds.
        const Sint64 left = size - SDL_RWtell(in);
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!formatSeen) {
                error = "damaged: the samples come before the format chunk";
                return false;
            }
            if (length > left) {
                char text[120];
                std::snprintf(text, sizeof text, "cut short: %u bytes of samples announced, %lld there", length,
                              static_cast<long long>(left));
                error = text;
                return false;
            }
            wave.dataBytes = length;
            // The format is judged only here, so with several format chunks the last before the
            // data counts; the read position is left on the first sample.
            return FormatSupported(wave, error);
        }
        if (length > left) {
            error = "cut short";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!ReadFormat(in, length, wave, error)) return false;
            formatSeen = true;
        } else {
            // Other chunks are skipped together with their pad byte.
            SDL_RWseek(in, length + (length & 1), RW_SEEK_CUR);
        }
    }
}

bool StreamWave(SDL_RWops* in, WaveSampleSink sink, void* data, std::string& error)
{
    const Sint64 size = SDL_RWsize(in);
    WaveLayout wave{};
    if (size < 0 || !ReadLayout(in, size, wave, error)) {
        // ReadLayout is not reached when the size is unknown.
        if (size < 0) error = "cannot be read";
        return false;
    }
    // A partial sample frame at the end is dropped; a partial ADPCM block still decodes.
    uint32_t left = wave.coding == SampleCoding::Adpcm ? wave.dataBytes
                                                        : wave.dataBytes - wave.dataBytes % wave.blockAlign;
    // Segments are whole blocks, the last one cut to what is left: with blockAlign 4 and 1003 data
    // bytes, 1000 are read and the last 3 dropped.
    const uint32_t segment = SegmentBytes(wave);
    std::vector<Uint8> buffer(std::min(segment, left));
    SegmentConverter converter(wave, segment, sink, data);
    while (left > 0) {
        const uint32_t count = std::min(segment, left);
        if (!ReadExact(in, buffer.data(), count)) {
            error = "cut short while reading the samples";
            return false;
        }
        // Put's error message passes straight out.
        if (!converter.Put(buffer.data(), count, error)) return false;
        left -= count;
    }
    // Finish hands over what SDL's streams still hold; without it the last samples would not reach
    // the sink.
    return converter.Finish(error);
}

// Maps the common errno values to short phrases and leaves the rest to strerror.
std::string SystemError(int code)
{
    if (code == ENOENT || code == ENOTDIR) return "no such file";
    if (code == EACCES || code == EPERM) return "permission denied";
    return std::strerror(code);
}

// Opens the path only when it names a regular file: a pipe would block, a device never end.
SDL_RWops* OpenRegularFile(const std::string& path, std::string& error)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        error = SystemError(errno);
        return nullptr;
    }
    if (S_ISDIR(status.st_mode)) {
        error = "a directory, not a WAVE file";
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "not a regular file";
        return nullptr;
    }
    // O_NONBLOCK keeps the open from waiting if the path has become a pipe since stat, and
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError(errno);
        return nullptr;
    }
    FILE* file = nullptr;
    // Checking the opened descriptor again catches a path that changed between stat and open.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !(file = fdopen(fd, "rb"))) {
        close(fd);
        error = "not a regular file";
        return nullptr;
    }
    // SDL_TRUE hands the FILE to the stream, so SDL_RWclose closes it and its descriptor.
    SDL_RWops* in = SDL_RWFromFP(file, SDL_TRUE);
    if (!in) {
        std::fclose(file);
        error = "cannot be read";
    }
    return in;
}

}  // namespace

bool StreamWaveFile(const std::string& path, WaveSampleSink sink, void* data, std::string& error)
{
    SDL_RWops* in = OpenRegularFile(path, error);
    if (!in) return false;
    const bool ok = StreamWave(in, sink, data, error);
    SDL_RWclose(in);
    return ok;
}

bool ReadWaveAs20kMono(const std::string& path, std::vector<int16_t>& samples, std::string& error)
{
    // samples is emptied first, so after a failure it holds only the samples converted before it.
    samples.clear();
    // The lambda captures nothing, so it converts to the plain function pointer WaveSampleSink,
    // and data carries the vector.
    return StreamWaveFile(
        path,
        [](void* data, const int16_t* block, std::size_t count) {
            auto& all = *static_cast<std::vector<int16_t>*>(data);
            all.insert(all.end(), block, block + count);
        },
        &samples, error);
}

bool StreamWaveBytes(const unsigned char* bytes, std::size_t size, WaveSampleSink sink, void* data,
                     std::string& error)
{
    // SDL takes the size as an int, so larger sizes are capped at INT32_MAX.
    SDL_RWops* in = SDL_RWFromConstMem(bytes, static_cast<int>(std::min<std::size_t>(size, INT32_MAX)));
    if (!in) {
        error = "cannot be read";
        return false;
    }
    const bool ok = StreamWave(in, sink, data, error);
    SDL_RWclose(in);
    return ok;
}
