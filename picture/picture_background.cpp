/*
 * Makes a picture opaque by blending each pixel over a background colour by its alpha, with pixels
 * of the mask colour taken as fully transparent. The loop writes the blended colour back into the
 * image's own pixels, then the alpha and the mask are dropped.
 */
#include "picture/picture_background.h"

#include <cstddef>

namespace {

unsigned char Over(unsigned char colour, unsigned char alpha, unsigned char background)
{
    // Rounded to the nearest value: colour 200 at alpha 128 over 0 gives (25600 + 127) / 255 =
    // 100.
    return static_cast<unsigned char>((colour * alpha + background * (255 - alpha) + 127) / 255);
}

}

bool FlattenOntoBackground(wxImage& image, const wxColour& background)
{
    if (!image.IsOk() || (!image.HasAlpha() && !image.HasMask()))
        return true;
    // The pixels are rewritten in place: an image that shares them gets its own copy first.
    if (image.GetRefData()->GetRefCount() > 1) {
        wxImage own = image.Copy();
        if (!own.IsOk())
            return false;
        image = own;
    }
    const unsigned char back[3] = {background.Red(), background.Green(), background.Blue()};
    const unsigned char mask[3] = {image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue()};
    const bool masked = image.HasMask();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    unsigned char* rgb = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; i++, rgb += 3) {
        // A pixel of the mask colour is hidden whatever its alpha.
        const bool hidden = masked && rgb[0] == mask[0] && rgb[1] == mask[1] && rgb[2] == mask[2];
        const unsigned char a = hidden ? 0 : alpha != nullptr ? alpha[i] : 255;
        for (int c = 0; c < 3; c++)
            rgb[c] = Over(rgb[c], a, back[c]);
    }
    if (image.HasAlpha())
        image.ClearAlpha();
    // After blending, no pixel is meant to be hidden by the mask colour any more.
    image.SetMask(false);
    return true;
}
