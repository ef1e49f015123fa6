/*
 * Decodes P2, P3, P5 and P6 data into an RGB wxImage. PnmText reads the header's width, height and
 * maximum as text. SampleReader then takes each sample, as text for P2 and P3 or as big-endian
 * bytes after one separator byte for P5 and P6, and scales it to 0..255. Both share one PnmText
 * cursor, so the samples start where the header ended.
 */
#include "picture/pnm_decoder.h"

#include "picture/picture_check.h"
#include "picture/pnm_text.h"

namespace {

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The samples after the header, one at a time, text or binary.
class SampleReader {
public:
    SampleReader(PnmText& text, char kind, unsigned long long maximum) : text(text), kind(kind), maximum(maximum) {}

    bool StartBinary()
    {
        if (text.at >= text.size || !IsSpace(text.data[text.at]))
            return false;
        // Number stops on this byte, so skipping exactly one puts at on the first sample byte; a
        // second white-space byte would be read as a sample.
        text.at++;  // one white-space byte ends the header
        return true;
    }

    // The next sample scaled to 0..255; false at the end of the data or for a bad sample.
    bool Next(unsigned char& out)
    {
        unsigned long long v = 0;
        if (kind <= '3' ? !text.Number(v) : !NextBinary(v))
            return false;
        if (v > maximum)
            return false;
        // Rounded to the nearest level: with maximum 1000, v = 500 gives (127500 + 500) / 1000 =
        // 128, and v = maximum always gives 255.
        out = static_cast<unsigned char>((v * 255 + maximum / 2) / maximum);
        return true;
    }

private:
    bool NextBinary(unsigned long long& v)
    {
        const std::size_t bytes = maximum > 255 ? 2 : 1;
        if (text.size - text.at < bytes)
            return false;
        v = text.data[text.at];
        if (bytes == 2)
            v = v << 8 | text.data[text.at + 1];
        text.at += bytes;
        return true;
    }

    PnmText& text;
    const char kind;
    const unsigned long long maximum;
};

}

bool DecodePnm(const unsigned char* data, std::size_t size, wxImage& image)
{
    if (size < 2 || data[0] != 'P' || data[1] < '2' || data[1] > '6' || data[1] == '4')
        return false;
    const char kind = static_cast<char>(data[1]);
    PnmText text(data, size, 2);
    unsigned long long width = 0, height = 0, maximum = 0;
    if (!text.Number(width) || !text.Number(height) || !PictureSizeAllowed(width, height) ||
        !text.Number(maximum) || maximum == 0 || maximum > PnmMaxSample)
        return false;
    SampleReader samples(text, kind, maximum);
    if (kind >= '5' && !samples.StartBinary())
        return false;
    wxImage decoded(static_cast<int>(width), static_cast<int>(height), false);
    if (!decoded.IsOk())
        return false;
    const bool colour = kind == '3' || kind == '6';
    unsigned char* rgb = decoded.GetData();
    for (unsigned long long pixel = 0; pixel < width * height; pixel++, rgb += 3) {
        for (int c = 0; c < (colour ? 3 : 1); c++) {
            if (!samples.Next(rgb[c]))
                return false;
        }
        // Grey samples fill only the red byte, so they are copied to green and blue.
        if (!colour)
            rgb[1] = rgb[2] = rgb[0];
    }
    image = decoded;
    return true;
}
