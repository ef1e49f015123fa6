/*
 * Assembles 16- and 32-bit unsigned values byte by byte from little-endian data, so the host's
 * byte order never matters.
 */
#ifndef PIROLDA_TOOLS_RECOGNIZE_LITTLE_ENDIAN_H
#define PIROLDA_TOOLS_RECOGNIZE_LITTLE_ENDIAN_H

#include <cstdint>

// The little-endian numbers of WAVE files.

inline uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t Le32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

#endif
