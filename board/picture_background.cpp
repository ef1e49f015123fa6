/*
 * Turns an image with alpha or a mask into a plain RGB image laid over a solid colour. Each pixel
 * is blended over the background by its alpha; pixels of the mask colour count as fully
 * transparent and take the background.
 */
#include "board/picture_background.h"

#include <cstddef>

namespace {

// The + 127 rounds the division by 255 to the nearest value: colour 200, alpha 128 over 0 gives
// (25600 + 127) / 255 = 100.
unsigned char Over(unsigned char colour, unsigned char alpha, unsigned char background)
{
    return static_cast<unsigned char>((colour * alpha + background * (255 - alpha) + 127) / 255);
}

}

bool FlattenOntoBackground(wxImage& image, const wxColour& background)
{
    // An image with neither alpha nor mask is left unchanged and counts as success.
    if (!image.IsOk() || (!image.HasAlpha() && !image.HasMask()))
        return true;
    const unsigned char back[3] = {background.Red(), background.Green(), background.Blue()};
    const unsigned char mask[3] = {image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue()};
    const bool masked = image.HasMask();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const unsigned char* from = image.GetData();
    // A failed allocation returns false before the image is touched.
    wxImage flat(image.GetWidth(), image.GetHeight(), false);
    if (!flat.IsOk())
        return false;
    unsigned char* to = flat.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; i++, from += 3, to += 3) {
        const bool hidden = masked && from[0] == mask[0] && from[1] == mask[1] && from[2] == mask[2];
        const unsigned char a = hidden ? 0 : alpha != nullptr ? alpha[i] : 255;
        for (int c = 0; c < 3; c++)
            to[c] = Over(from[c], a, back[c]);
    }
    image = flat;
    return true;
}
