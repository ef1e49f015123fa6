#include "picture/png_decoder.h"

#include "picture/picked_rows.h"
#include "picture/picture_check.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace {

// Everything the decoding keeps, made before the steps that may jump back out of libpng.
struct PngDecode {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    const PixelPickPlan* plan;
    PixelPick pick;
    PickedRows rows;
    std::vector<unsigned char> line;
};

void ReadBytes(png_structp png, png_bytep out, std::size_t count)
{
    PngDecode* d = static_cast<PngDecode*>(png_get_io_ptr(png));
    if (count > d->size - d->at)
        png_error(png, "cut off");
    std::memcpy(out, d->data + d->at, count);
    d->at += count;
}

void JumpOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Silent(png_structp, png_const_charp)
{
}

// The steps that may jump hold no objects with destructors.
bool ReadRows(png_structp png, png_infop info, PngDecode& d)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &d, ReadBytes);
    // The checksum of the whole inflated data is read only after the last row, which a pick
    // seldom needs; computing it took a quarter of the time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!PictureSizeAllowed(width, height))
        return false;
    // The toolkit's own conversions, so that the pixels are those it decoded.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    const wxSize full(static_cast<int>(width), static_cast<int>(height));
    if ((channels != 3 && channels != 4) || !(*d.plan)(full, d.pick) ||
        !d.rows.Begin(full, d.pick, channels == 4))
        return false;
    d.line.resize(png_get_rowbytes(png, info));
    if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
        for (int y = 0; y <= d.pick.rows.back(); y++) {
            png_read_row(png, d.line.data(), nullptr);
            if (d.rows.Wants(y))
                d.rows.PutPixels(y, 0, 1, d.line.data(), channels);
        }
        return true;
    }
    // Without the library's interlace handling each pass comes as rows of its own pixels.
    for (int pass = 0; pass < 7; pass++) {
        if (PNG_PASS_COLS(width, pass) == 0)
            continue;
        const png_uint_32 passRows = PNG_PASS_ROWS(height, pass);
        for (png_uint_32 r = 0; r < passRows; r++) {
            png_read_row(png, d.line.data(), nullptr);
            const int y = static_cast<int>(PNG_ROW_FROM_PASS_ROW(r, pass));
            if (d.rows.Wants(y))
                d.rows.PutPixels(y, PNG_PASS_START_COL(pass), 1 << PNG_PASS_COL_SHIFT(pass),
                                 d.line.data(), channels);
        }
    }
    return true;
}

}

bool DecodePng(const unsigned char* data, std::size_t size, const PixelPickPlan& plan, wxImage& picture)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, Silent);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    PngDecode d;
    d.data = data;
    d.size = size;
    d.at = 0;
    d.plan = &plan;
    bool read = info != nullptr && ReadRows(png, info, d);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read)
        return false;
    wxImage picked = d.rows.Finish();
    if (!picked.IsOk())
        return false;
    picture = picked;
    return true;
}
