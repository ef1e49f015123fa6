#include "picture/jpeg_reduced_decode.h"

#include "picture/picture_check.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

const int Reductions[] = {8, 4, 2};

// The decoder reports a fatal error by jumping back to the step that called it.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

struct Decoder {
    jpeg_decompress_struct info;
    ErrorJump error;
    unsigned char* pixels;  // malloc'd, handed to the image on success
};

void JumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void Silent(j_common_ptr)
{
}

// The bytes of the blocks of every component, as the decoder keeps them for a file whose
// scans it gathers whole.
unsigned long long ScanBufferBytes(const jpeg_decompress_struct& info)
{
    unsigned long long bytes = 0;
    for (int c = 0; c < info.num_components; c++)
        bytes += 1ULL * info.comp_info[c].width_in_blocks * info.comp_info[c].height_in_blocks * DCTSIZE2 *
                 sizeof(JCOEF);
    return bytes;
}

// The steps that may jump hold no objects with destructors.
bool ReadHeader(Decoder& d, const unsigned char* data, size_t size)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK)
        return false;
    return !jpeg_has_multiple_scans(&d.info) || ScanBufferBytes(d.info) <= MaxJpegBufferPerByte * size;
}

// Each colour is the light its ink leaves times the light the black ink leaves. Data with an
// Adobe marker, as the encoders that write CMYK make it, stores the light left (the ink
// inverted); other data stores the ink.
void CmykToRgb(const unsigned char* cmyk, unsigned char* rgb, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; x++, cmyk += 4, rgb += 3) {
        const unsigned white = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; c++)
            rgb[c] = static_cast<unsigned char>(((inverted ? cmyk[c] : 255u - cmyk[c]) * white + 127) / 255);
    }
}

bool ReadPixels(Decoder& d, int reduction)
{
    if (setjmp(d.error.jump))
        return false;
    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.scale_num = 1;
    d.info.scale_denom = static_cast<unsigned>(reduction);
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&d.info);
    const size_t stride = static_cast<size_t>(d.info.output_width) * 3;
    if (d.info.output_components != (cmyk ? 4 : 3) || d.info.output_width == 0 || d.info.output_height == 0)
        return false;
    // A CMYK row comes into a row of its own, then into RGB.
    JSAMPARRAY inks = cmyk ? (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE,
                                                         d.info.output_width * 4, 1)
                           : nullptr;
    d.pixels = static_cast<unsigned char*>(std::malloc(stride * d.info.output_height));
    if (d.pixels == nullptr)
        return false;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = d.pixels + stride * d.info.output_scanline;
        if (jpeg_read_scanlines(&d.info, cmyk ? inks : &row, 1) != 1)
            return false;
        if (cmyk)
            CmykToRgb(inks[0], row, d.info.output_width, d.info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

}

int JpegReductionFor(const wxSize& full, const wxSize& needed)
{
    for (int reduction : Reductions) {
        if ((full.GetWidth() + reduction - 1) / reduction >= needed.GetWidth() &&
            (full.GetHeight() + reduction - 1) / reduction >= needed.GetHeight())
            return reduction;
    }
    return 1;
}

bool DecodeJpegReduced(const unsigned char* data, size_t size, const PictureSizeNeed& need,
                       ReducedPicture& picture)
{
    Decoder d = {};
    d.info.err = jpeg_std_error(&d.error.manager);
    d.error.manager.error_exit = JumpOnError;
    d.error.manager.output_message = Silent;

    bool decoded = false;
    if (ReadHeader(d, data, size) && PictureSizeAllowed(d.info.image_width, d.info.image_height)) {
        const wxSize full(static_cast<int>(d.info.image_width), static_cast<int>(d.info.image_height));
        wxSize needed = full;
        const bool wanted = !need || need(full, needed);
        const int reduction = JpegReductionFor(full, needed);
        if (wanted && ReadPixels(d, reduction)) {
            picture.image = wxImage(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height),
                                    d.pixels, false);
            d.pixels = nullptr;
            picture.fullSize = full;
            picture.reduction = reduction;
            decoded = true;
        }
    }
    std::free(d.pixels);
    jpeg_destroy_decompress(&d.info);
    return decoded;
}
