/*
 * Decodes the first image of GIF data held in memory through giflib, which pulls its bytes from
 * the caller's buffer through ReadFromMemory. DecodeGif reads records in order: extensions may set
 * the transparent index, and the first image descriptor goes to DecodeFrame. DecodeFrame reads
 * every stored row in the order RowOrder gives and hands the rows PickedRows wants to it as RGBA.
 * GifCloser closes the giflib handle on every return, so the early returns need no cleanup.
 */
#include "picture/gif_decoder.h"

#include "picture/picked_rows.h"
#include "picture/picture_check.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A read cursor over the caller's bytes; ReadFromMemory's clamp keeps at from ever passing size.
struct MemorySource {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int wanted)
{
    MemorySource& source = *static_cast<MemorySource*>(gif->UserData);
    // Clamped to what is left: with size 10, at 8 and wanted 4 it copies 2 bytes, and at the end
    // it copies nothing and returns 0.
    std::size_t count = std::min(static_cast<std::size_t>(wanted), source.size - source.at);
    std::memcpy(out, source.data + source.at, count);
    source.at += count;
    return static_cast<int>(count);
}

// Closes the file whichever way decoding ends.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser()
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The transparent colour index of a graphic control block; -1 for none.
bool ReadExtension(GifFileType* gif, int& transparent)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    // block[0] is the sub-block's length and the control block needs 4 bytes; a shorter one leaves
    // transparent as it was, as does any other extension, so the last control block before the
    // image counts.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
    }
    // The remaining sub-blocks must be read so that the next record type comes from the right
    // place; giflib sets block to null after the last one.
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    }
    return true;
}

// Rows in the order the data holds them: four passes for an interlaced frame.
std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(height);
    if (!interlaced) {
        for (int y = 0; y < height; y++)
            rows.push_back(y);
        return rows;
    }
    // For height 10 the passes give rows 0, 8; 4; 2, 6; 1, 3, 5, 7, 9: all ten, each once.
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; pass++)
        for (int y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    return rows;
}

// Each row the pick reads goes through the colour table straight into the picked picture;
// an index past the table gives black, the transparent index alpha 0.
bool DecodeFrame(GifFileType* gif, int transparent, const PixelPickPlan& plan, wxImage& picture)
{
    if (DGifGetImageDesc(gif) != GIF_OK)
        return false;
    const int width = gif->Image.Width, height = gif->Image.Height;
    const ColorMapObject* colours = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (colours == nullptr || colours->Colors == nullptr || width <= 0 || height <= 0 ||
        !PictureSizeAllowed(width, height))
        return false;
    const wxSize full(width, height);
    PixelPick pick;
    PickedRows rows;
    if (!plan(full, pick) || !rows.Begin(full, pick, true))
        return false;
    std::vector<GifPixelType> line(width);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * 4);
    // Every row is read from giflib even when unwanted, because the data is sequential; Wants only
    // lets the conversion be skipped.
    for (int y : RowOrder(height, gif->Image.Interlace)) {
        if (DGifGetLine(gif, line.data(), width) != GIF_OK)
            return false;
        if (!rows.Wants(y))
            continue;
        for (int x = 0; x < width; x++) {
            const int index = line[x];
            unsigned char* out = &rgba[4 * static_cast<std::size_t>(x)];
            const GifColorType black = {0, 0, 0};
            const GifColorType& c = index < colours->ColorCount ? colours->Colors[index] : black;
            out[0] = c.Red;
            out[1] = c.Green;
            out[2] = c.Blue;
            // transparent is -1 when no control block set it, and a pixel index is never negative,
            // so then every pixel is opaque.
            out[3] = index == transparent ? wxIMAGE_ALPHA_TRANSPARENT : wxIMAGE_ALPHA_OPAQUE;
        }
        rows.PutPixels(y, 0, 1, rgba.data(), 4);
    }
    // Finish gives an invalid image if any wanted pixel was never put.
    wxImage picked = rows.Finish();
    if (!picked.IsOk())
        return false;
    picture = picked;
    return true;
}
}

bool DecodeGif(const unsigned char* data, std::size_t size, const PixelPickPlan& plan, wxImage& picture)
{
    MemorySource source{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
    if (gif == nullptr)
        return false;
    GifCloser closer{gif};
    int transparent = -1;
    // Extensions may come before the image; any other record, the trailer included, ends decoding
    // with false.
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return false;
        if (type == IMAGE_DESC_RECORD_TYPE)
            return DecodeFrame(gif, transparent, plan, picture);
        if (type == EXTENSION_RECORD_TYPE) {
            if (!ReadExtension(gif, transparent))
                return false;
        } else {
            return false;
        }
    }
}
