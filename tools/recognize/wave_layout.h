#ifndef PIROLDA_TOOLS_RECOGNIZE_WAVE_LAYOUT_H
#define PIROLDA_TOOLS_RECOGNIZE_WAVE_LAYOUT_H

#include "tools/recognize/compressed_samples.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

// How the bytes of a segment become samples for the converter.
enum class SampleCoding {
    AsStored,  // samples SDL's converter takes as they are
    Wide24,    // 24-bit samples, widened to 32 bits
    ALaw,
    MuLaw,
    Adpcm,
};

// What the chunks before a WAVE file's samples say, and how the tool reads them.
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

#endif
