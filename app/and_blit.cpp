/*
 * Draws a picture onto a memory DC as an AND blend computed by hand. The area under the picture is
 * copied into a white-cleared 24-bit bitmap, and both are turned into image data. Each unmasked
 * picture pixel is then ANDed into that copy channel by channel. The result is drawn back over the
 * same area without a mask.
 */
#include "app/and_blit.h"

#include <wx/image.h>

namespace {

// A translucent pixel counts as its colour over white, which the AND leaves unchanged.
unsigned char OverWhite(unsigned char value, unsigned char alpha)
{
    // Example: value 0 at alpha 128 gives 255 - 255*128/255 = 255 - 128 = 127, a mid grey. Alpha 0
    // gives 255, which the AND leaves as it is.
    return static_cast<unsigned char>(255 - (255 - value) * alpha / 255);
}

}

void AndBlit(wxMemoryDC& dc, const wxBitmap& picture, int x, int y)
{
    if (!picture.IsOk() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return;
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();

    wxBitmap under(w, h, 24);
    {
        wxMemoryDC copy(under);
        copy.SetBackground(*wxWHITE_BRUSH);
        copy.Clear();
        copy.Blit(0, 0, w, h, &dc, x, y);
    }
    wxImage background = under.ConvertToImage();
    wxImage image = picture.ConvertToImage();

    const bool masked = image.HasMask();
    const unsigned char mr = masked ? image.GetMaskRed() : 0;
    const unsigned char mg = masked ? image.GetMaskGreen() : 0;
    const unsigned char mb = masked ? image.GetMaskBlue() : 0;
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const unsigned char* src = image.GetData();
    unsigned char* dst = background.GetData();
    for (int i = 0; i < w * h; i++, src += 3, dst += 3) {
        if (masked && src[0] == mr && src[1] == mg && src[2] == mb)
            continue;
        // A picture without an alpha channel counts every pixel as opaque.
        const unsigned char a = alpha != nullptr ? alpha[i] : 255;
        for (int c = 0; c < 3; c++)
            dst[c] &= OverWhite(src[c], a);
    }
    dc.DrawBitmap(wxBitmap(background), x, y, false);
}
