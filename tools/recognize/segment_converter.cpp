#include "tools/recognize/segment_converter.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

constexpr int TargetRate = 20000;
// Sample frames handed to SDL's resampler at a time, about: its buffers grow with what it
// is given, five times over when it raises 4 000 Hz to the target rate.
constexpr std::size_t PieceFrames = 16384;
// A multiple of the frames that SDL's vector code converts at once: the code for the
// frames left over rounds a little differently.
constexpr uint32_t ConverterRunFrames = 64;

bool Unconvertible(std::string& error)
{
    error = "unsupported format: the samples cannot be converted";
    return false;
}

}  // namespace

uint32_t SegmentBytes(const WaveLayout& wave)
{
    const uint32_t unit = wave.coding == SampleCoding::Adpcm ? wave.blockAlign : wave.blockAlign * ConverterRunFrames;
    return WaveSegmentBytes / unit * unit;
}

SegmentConverter::SegmentConverter(const WaveLayout& wave, uint32_t segmentBytes, WaveSampleSink sink,
                                   void* data)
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

SegmentConverter::~SegmentConverter()
{
    if (mixer) SDL_FreeAudioStream(mixer);
    if (resampler) SDL_FreeAudioStream(resampler);
}

bool SegmentConverter::Put(const Uint8* bytes, uint32_t count, std::string& error)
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
bool SegmentConverter::Finish(std::string& error)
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

// Decodes a segment into decoded.
bool SegmentConverter::Decode(const Uint8* bytes, uint32_t count, std::string& error)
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

int16_t* SegmentConverter::SamplesAt(std::size_t index) { return reinterpret_cast<int16_t*>(decoded.data()) + index; }

// The most bytes a segment's samples take decoded.
std::size_t SegmentConverter::DecodedBytes(uint32_t segmentBytes) const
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
bool SegmentConverter::Mix(const Uint8* samples, std::size_t size)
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

bool SegmentConverter::Resample(const Uint8* mix, std::size_t size)
{
    if (!resampler || (size > 0 && SDL_AudioStreamPut(resampler, mix, static_cast<int>(size)) != 0)) return false;
    Drain(resampler);
    return true;
}

// Hands the converted samples to the sink, up to those that the frames read make.
void SegmentConverter::Drain(SDL_AudioStream* stream)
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
