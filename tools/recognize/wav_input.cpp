#include "tools/recognize/wav_input.h"

#include "tools/recognize/compressed_samples.h"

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
// Sample frames handed to SDL's converter at a time, about: its buffers grow with what it is
// given, five times over when it raises 4 000 Hz to the target rate.
constexpr std::size_t PieceFrames = 16384;
// A multiple of the frames that SDL's vector code converts at once.
constexpr uint32_t ConverterRunFrames = 64;
// The last 14 bytes of the sub-format identifier of an extensible format chunk whose first
// two bytes are a format tag.
const unsigned char WaveSubFormatTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

uint32_t Le32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool ReadExact(SDL_RWops* in, void* buffer, std::size_t count)
{
    return count == 0 || SDL_RWread(in, buffer, 1, count) == count;
}

// How the bytes of a segment become samples for the converter.
enum class SampleCoding {
    AsStored,  // samples SDL's converter takes as they are
    Wide24,    // 24-bit samples, widened to 32 bits
    ALaw,
    MuLaw,
    Adpcm,
};

struct WaveLayout {
    std::vector<Uint8> format;  // the format chunk as stored
    bool extensible;
    uint16_t tag;  // the format's tag, the sub-format's for an extensible one
    uint16_t channels;
    uint32_t rate;
    uint16_t blockAlign;
    uint16_t bits;
    uint32_t dataBytes;
    SampleCoding coding;
    SDL_AudioFormat converterFormat;  // what the converter is given
    AdpcmLayout adpcm;
};

bool IsAdpcm(uint16_t tag)
{
    return tag == TagMsAdpcm || tag == TagImaAdpcm;
}

// How samples of a PCM, float or G.711 format are coded, when the tool reads them.
bool SampleCodingOf(WaveLayout& wave)
{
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
        wave.coding = SampleCoding::Adpcm;
        wave.converterFormat = AUDIO_S16SYS;
        return ReadAdpcmLayout(wave.format.data(), wave.format.size(), wave.adpcm, error);
    } else {
        const bool known = SampleCodingOf(wave);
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

// Decodes segments of whole blocks and converts them to the target format as one stream:
// SDL's converter mixes the channels, and at another rate a second one resamples the mix.
// SDL's resampler starts every piece it is given on a whole output sample, so the mix goes
// to it in pieces of a whole number of the frames that make a whole number of output
// samples (rate / gcd(rate, target) frames, at most a second), the rest kept for the next.
class SegmentConverter {
public:
    SegmentConverter(const WaveLayout& wave, uint32_t segmentBytes, WaveSampleSink sink, void* data)
        : wave(wave), sink(sink), data(data), resampling(wave.rate != TargetRate)
    {
        const int rate = static_cast<int>(wave.rate);
        mixer = SDL_NewAudioStream(wave.converterFormat, static_cast<Uint8>(wave.channels), rate,
                                   resampling ? AUDIO_F32SYS : AUDIO_S16SYS, 1, rate);
        if (resampling) resampler = SDL_NewAudioStream(AUDIO_F32SYS, 1, rate, AUDIO_S16SYS, 1, TargetRate);
        const std::size_t unit = wave.rate / std::gcd<uint32_t>(wave.rate, TargetRate);
        pieceBytes = std::max<std::size_t>(1, PieceFrames / unit) * unit * sizeof(float);
        const std::size_t decodedBytes = DecodedBytes(segmentBytes);
        decoded.reserve(wave.coding == SampleCoding::AsStored ? 0 : decodedBytes);
        const std::size_t frameBytes = SDL_AUDIO_BITSIZE(wave.converterFormat) / 8 * wave.channels;
        if (resampling) mixed.reserve(pieceBytes + decodedBytes / frameBytes * sizeof(float));
    }
    ~SegmentConverter()
    {
        if (mixer) SDL_FreeAudioStream(mixer);
        if (resampler) SDL_FreeAudioStream(resampler);
    }

    bool Put(const Uint8* bytes, uint32_t count, std::string& error)
    {
        const Uint8* samples = bytes;
        std::size_t size = count;
        if (wave.coding != SampleCoding::AsStored) {
            if (!Decode(bytes, count, error)) return false;
            samples = decoded.data();
            size = decoded.size();
        }
        if (!Mix(samples, size)) return Unconvertible(error);
        std::size_t at = 0;
        for (; mixed.size() - at >= pieceBytes; at += pieceBytes)
            if (!Resample(mixed.data() + at, pieceBytes)) return Unconvertible(error);
        mixed.erase(mixed.begin(), mixed.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }

    // SDL's resampler keeps the last frames it is given for the next piece, and a flush
    // does not give them back: a piece of silence after them brings out the samples they
    // make, and no more.
    bool Finish(std::string& error)
    {
        if (!mixer || SDL_AudioStreamFlush(mixer) != 0 || !Mix(nullptr, 0)) return Unconvertible(error);
        if (!resampling) return true;
        if (!Resample(mixed.data(), mixed.size())) return Unconvertible(error);
        mixed.assign(pieceBytes, 0);
        if (SDL_AudioStreamPut(resampler, mixed.data(), static_cast<int>(mixed.size())) != 0 ||
            SDL_AudioStreamFlush(resampler) != 0)
            return Unconvertible(error);
        Drain(resampler);
        return true;
    }

private:
    // Decodes a segment into decoded.
    bool Decode(const Uint8* bytes, uint32_t count, std::string& error)
    {
        decoded.resize(DecodedBytes(count));
        switch (wave.coding) {
        case SampleCoding::AsStored:
            return true;
        case SampleCoding::Wide24:
            for (uint32_t i = 0; i < count / 3; ++i) {
                decoded[4 * i] = 0;
                std::memcpy(&decoded[4 * i + 1], bytes + 3 * i, 3);
            }
            return true;
        case SampleCoding::ALaw:
        case SampleCoding::MuLaw:
            (wave.coding == SampleCoding::ALaw ? DecodeALaw : DecodeMuLaw)(bytes, count, SamplesAt(0));
            return true;
        case SampleCoding::Adpcm:
            break;
        }
        const AdpcmLayout& adpcm = wave.adpcm;
        std::size_t frames = 0;
        for (uint32_t at = 0; at < count; at += adpcm.blockAlign) {
            const long got = DecodeAdpcmBlock(adpcm, bytes + at, std::min<uint32_t>(adpcm.blockAlign, count - at),
                                              SamplesAt(frames * adpcm.channels));
            if (got < 0) {
                error = "damaged samples: an ADPCM block does not decode";
                return false;
            }
            frames += static_cast<std::size_t>(got);
        }
        decoded.resize(frames * adpcm.channels * sizeof(int16_t));
        return true;
    }

    int16_t* SamplesAt(std::size_t index) { return reinterpret_cast<int16_t*>(decoded.data()) + index; }

    // The most bytes a segment's samples take decoded.
    std::size_t DecodedBytes(uint32_t segmentBytes) const
    {
        switch (wave.coding) {
        case SampleCoding::AsStored:
            return segmentBytes;
        case SampleCoding::Wide24:
            return segmentBytes / 3 * 4;
        case SampleCoding::ALaw:
        case SampleCoding::MuLaw:
            return std::size_t{segmentBytes} * sizeof(int16_t);
        case SampleCoding::Adpcm:
            break;
        }
        const AdpcmLayout& adpcm = wave.adpcm;
        return std::size_t{(segmentBytes + adpcm.blockAlign - 1u) / adpcm.blockAlign} * adpcm.framesPerBlock *
               adpcm.channels * sizeof(int16_t);
    }

    // Mixes the decoded frames to mono: the samples at the target rate, or the mix kept for
    // the resampler.
    bool Mix(const Uint8* samples, std::size_t size)
    {
        if (!mixer || (size > 0 && SDL_AudioStreamPut(mixer, samples, static_cast<int>(size)) != 0)) return false;
        framesIn += size / (SDL_AUDIO_BITSIZE(wave.converterFormat) / 8 * wave.channels);
        if (!resampling) {
            Drain(mixer);
            return true;
        }
        const std::size_t start = mixed.size();
        mixed.resize(start + static_cast<std::size_t>(SDL_AudioStreamAvailable(mixer)));
        const int got = SDL_AudioStreamGet(mixer, mixed.data() + start, static_cast<int>(mixed.size() - start));
        mixed.resize(start + static_cast<std::size_t>(std::max(got, 0)));
        return got >= 0;
    }

    bool Resample(const Uint8* mix, std::size_t size)
    {
        if (!resampler || (size > 0 && SDL_AudioStreamPut(resampler, mix, static_cast<int>(size)) != 0)) return false;
        Drain(resampler);
        return true;
    }

    static bool Unconvertible(std::string& error)
    {
        error = "unsupported format: the samples cannot be converted";
        return false;
    }

    // Hands the converted samples to the sink, up to those that the frames read make.
    void Drain(SDL_AudioStream* stream)
    {
        const uint64_t due = framesIn * TargetRate / wave.rate;
        int16_t block[4096];
        int got;
        while ((got = SDL_AudioStreamGet(stream, block, sizeof block)) > 0) {
            const uint64_t count = std::min<uint64_t>(static_cast<std::size_t>(got) / sizeof block[0], due - samplesOut);
            if (count > 0) sink(data, block, static_cast<std::size_t>(count));
            samplesOut += count;
        }
    }

    const WaveLayout& wave;
    WaveSampleSink sink;
    void* data;
    const bool resampling;
    SDL_AudioStream* mixer = nullptr;
    SDL_AudioStream* resampler = nullptr;
    std::size_t pieceBytes;
    uint64_t framesIn = 0;    // read from the file
    uint64_t samplesOut = 0;  // handed to the sink
    std::vector<Uint8> decoded;  // a segment's samples, when they need decoding
    std::vector<Uint8> mixed;    // the mix not yet resampled: less than a piece between segments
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
    const bool adpcm = wave.coding == SampleCoding::Adpcm;
    uint32_t left = adpcm ? wave.dataBytes : wave.dataBytes - wave.dataBytes % wave.blockAlign;
    // Frames go to SDL's converter in whole runs of its vector code, which rounds a little
    // differently from the code for the frames left over.
    const uint32_t unit = adpcm ? wave.blockAlign : wave.blockAlign * ConverterRunFrames;
    const uint32_t segment = WaveSegmentBytes / unit * unit;
    std::vector<Uint8> buffer(std::min(segment, left));
    SegmentConverter converter(wave, segment, sink, data);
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
