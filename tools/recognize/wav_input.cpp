#include "tools/recognize/wav_input.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

constexpr int TargetRate = 20000;
constexpr uint32_t MaxFormatChunkBytes = 1024;
// Encoded bytes decoded and converted at a time: whole blocks of at most about this size
// (a quarter of it for ADPCM, which decodes to four times its size). A recording of up to
// one segment is converted in one go; the samples of longer ones can differ slightly from
// those of a conversion in one go where the rate changes.
constexpr uint32_t SegmentBytes = 8 << 20;

enum FormatTag : uint16_t {
    TagPcm = 1,
    TagMsAdpcm = 2,
    TagFloat = 3,
    TagALaw = 6,
    TagMuLaw = 7,
    TagImaAdpcm = 0x11,
    TagExtensible = 0xFFFE,
};

uint32_t Le32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void PutLe32(std::vector<Uint8>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<Uint8>(v >> (8 * i)));
}

bool ReadExact(SDL_RWops* in, void* buffer, std::size_t count)
{
    return count == 0 || SDL_RWread(in, buffer, 1, count) == count;
}

struct WaveLayout {
    std::vector<Uint8> format;  // the format chunk as stored
    uint16_t tag;               // the format's tag, the sub-format's for an extensible one
    uint16_t channels;
    uint32_t rate;
    uint16_t blockAlign;
    uint16_t bits;
    uint32_t dataBytes;
};

bool IsAdpcm(uint16_t tag)
{
    return tag == TagMsAdpcm || tag == TagImaAdpcm;
}

// Whether SDL can decode the format; otherwise a description of it in error.
bool FormatSupported(const WaveLayout& wave, std::string& error)
{
    char text[96];
    if (wave.channels == 0 || wave.channels > MaxWaveChannels) {
        std::snprintf(text, sizeof text, "unsupported format: %u channels (1 to %d)", wave.channels, MaxWaveChannels);
    } else if (wave.rate < MinWaveRate || wave.rate > MaxWaveRate) {
        std::snprintf(text, sizeof text, "unsupported sample rate %u Hz (%d to %d Hz)", wave.rate, MinWaveRate,
                      MaxWaveRate);
    } else if (wave.blockAlign == 0) {
        std::snprintf(text, sizeof text, "damaged format chunk: no block size");
    } else if (IsAdpcm(wave.tag)) {
        return true;
    } else {
        const bool pcm = wave.tag == TagPcm && (wave.bits == 8 || wave.bits == 16 || wave.bits == 24 || wave.bits == 32);
        const bool floating = wave.tag == TagFloat && wave.bits == 32;
        const bool law = (wave.tag == TagALaw || wave.tag == TagMuLaw) && wave.bits == 8;
        if ((pcm || floating || law) && wave.blockAlign == wave.channels * wave.bits / 8) return true;
        if (pcm || floating || law)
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
    if (wave.tag == TagExtensible) {
        if (length < 40) {
            error = "damaged format chunk";
            return false;
        }
        wave.tag = Le16(f + 24);
    }
    if (length & 1) SDL_RWseek(in, 1, RW_SEEK_CUR);
    return true;
}

// Walks the chunks up to the samples; the read position is then at their first byte.
bool ReadLayout(SDL_RWops* in, Sint64 size, WaveLayout& wave, std::string& error)
{
    unsigned char header[12];
    if (size < 12 || !ReadExact(in, header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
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
            SDL_RWseek(in, length + (length & 1), RW_SEEK_CUR);
        }
    }
}

// Decodes whole blocks through SDL's WAVE decoder and converts them to the target format.
class BlockConverter {
public:
    BlockConverter(const WaveLayout& wave, WaveSampleSink sink, void* data) : wave(wave), sink(sink), data(data) {}
    ~BlockConverter()
    {
        if (stream) SDL_FreeAudioStream(stream);
    }

    bool Put(const Uint8* bytes, uint32_t count, std::string& error)
    {
        image.clear();
        image.insert(image.end(), {'R', 'I', 'F', 'F'});
        PutLe32(image, static_cast<uint32_t>(20 + wave.format.size() + count));
        image.insert(image.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        PutLe32(image, static_cast<uint32_t>(wave.format.size()));
        image.insert(image.end(), wave.format.begin(), wave.format.end());
        image.insert(image.end(), {'d', 'a', 't', 'a'});
        PutLe32(image, count);
        image.insert(image.end(), bytes, bytes + count);

        SDL_AudioSpec spec;
        Uint8* decoded = nullptr;
        Uint32 decodedBytes = 0;
        if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), 1, &spec, &decoded,
                            &decodedBytes)) {
            error = "damaged samples: they do not decode";
            return false;
        }
        if (!stream) stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, TargetRate);
        const bool ok = stream && SDL_AudioStreamPut(stream, decoded, static_cast<int>(decodedBytes)) == 0;
        SDL_FreeWAV(decoded);
        if (!ok) {
            error = "unsupported format: the samples cannot be converted";
            return false;
        }
        Drain();
        return true;
    }

    bool Finish(std::string& error)
    {
        if (!stream) return true;
        if (SDL_AudioStreamFlush(stream) != 0) {
            error = "unsupported format: the samples cannot be converted";
            return false;
        }
        Drain();
        return true;
    }

private:
    void Drain()
    {
        int16_t block[4096];
        int got;
        while ((got = SDL_AudioStreamGet(stream, block, sizeof block)) > 0)
            sink(data, block, static_cast<std::size_t>(got) / sizeof block[0]);
    }

    const WaveLayout& wave;
    WaveSampleSink sink;
    void* data;
    std::vector<Uint8> image;  // a WAVE file of the format chunk and one segment
    SDL_AudioStream* stream = nullptr;
};

bool StreamWave(SDL_RWops* in, WaveSampleSink sink, void* data, std::string& error)
{
    const Sint64 size = SDL_RWsize(in);
    WaveLayout wave{};
    if (size < 0 || !ReadLayout(in, size, wave, error)) {
        if (size < 0) error = "cannot be read";
        return false;
    }
    // A partial sample frame at the end is dropped; a partial ADPCM block still decodes.
    uint32_t left = IsAdpcm(wave.tag) ? wave.dataBytes : wave.dataBytes - wave.dataBytes % wave.blockAlign;
    const uint32_t unit = wave.blockAlign * (wave.rate / std::gcd<uint32_t>(wave.rate, TargetRate));
    const uint32_t most = IsAdpcm(wave.tag) ? SegmentBytes / 4 : SegmentBytes;
    const uint32_t segment = std::max<uint32_t>(unit, most / unit * unit);
    std::vector<Uint8> buffer(std::min(segment, left));
    BlockConverter converter(wave, sink, data);
    while (left > 0) {
        const uint32_t count = std::min(segment, left);
        if (!ReadExact(in, buffer.data(), count)) {
            error = "cut short while reading the samples";
            return false;
        }
        if (!converter.Put(buffer.data(), count, error)) return false;
        left -= count;
    }
    return converter.Finish(error);
}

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
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError(errno);
        return nullptr;
    }
    FILE* file = nullptr;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !(file = fdopen(fd, "rb"))) {
        close(fd);
        error = "not a regular file";
        return nullptr;
    }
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
    samples.clear();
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
    SDL_RWops* in = SDL_RWFromConstMem(bytes, static_cast<int>(std::min<std::size_t>(size, INT32_MAX)));
    if (!in) {
        error = "cannot be read";
        return false;
    }
    const bool ok = StreamWave(in, sink, data, error);
    SDL_RWclose(in);
    return ok;
}
