#include "picture/tiff_decoder.h"

#include "picture/picked_rows.h"
#include "picture/picture_check.h"
#include "picture/picture_orientation.h"
#include "picture/picture_scale.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// No single buffer libtiff allocates for a picture within MaxPicturePixels is larger: a
// strip of the whole picture as 32-bit RGBA.
const tmsize_t MaxTiffAllocation = static_cast<tmsize_t>(MaxPicturePixels) * 4;

struct MemoryFile {
    const unsigned char* data;
    toff_t size;
    toff_t at;
};

tmsize_t ReadBytes(thandle_t handle, void* out, tmsize_t count)
{
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    const toff_t left = file->size - file->at;
    const toff_t n = count < 0 ? 0 : static_cast<toff_t>(count) < left ? static_cast<toff_t>(count) : left;
    std::memcpy(out, file->data + file->at, static_cast<size_t>(n));
    file->at += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t SeekTo(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    const toff_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->size : 0;
    if (offset > file->size || base + offset > file->size)
        return static_cast<toff_t>(-1);
    file->at = base + offset;
    return file->at;
}

int CloseNothing(thandle_t)
{
    return 0;
}

toff_t SizeOf(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle)->size;
}

// The data is already in memory: libtiff reads uncompressed strips from it directly.
int MapWhole(thandle_t handle, void** base, toff_t* size)
{
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<unsigned char*>(file->data);
    *size = file->size;
    return 1;
}

void UnmapNothing(thandle_t, void*, toff_t)
{
}

int Quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct CloseTiff {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

uint16_t Field16(TIFF* tiff, ttag_t tag)
{
    uint16_t value = 0;
    TIFFGetFieldDefaulted(tiff, tag, &value);
    return value;
}

// How the stored picture is turned to be seen upright; 1 to 8 as a photo's Exif data numbers it.
int Orientation(TIFF* tiff)
{
    const uint16_t orientation = Field16(tiff, TIFFTAG_ORIENTATION);
    return orientation >= 1 && orientation <= 8 ? orientation : UprightOrientation;
}

// Plain chunky 8- or 16-bit RGB or black-on-white grey in strips, without extra samples:
// libtiff's RGBA conversion copies 8-bit samples as they are, takes the high byte of a
// 16-bit grey and rounds a 16-bit colour sample to the nearest of 256 levels.
bool IsPlainStrips(TIFF* tiff)
{
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    const uint16_t photometric = Field16(tiff, TIFFTAG_PHOTOMETRIC);
    const uint16_t samples = Field16(tiff, TIFFTAG_SAMPLESPERPIXEL);
    const uint16_t compression = Field16(tiff, TIFFTAG_COMPRESSION);
    const uint16_t bits = Field16(tiff, TIFFTAG_BITSPERSAMPLE);
    return !TIFFIsTiled(tiff) && (bits == 8 || bits == 16) && extraCount == 0 &&
           Field16(tiff, TIFFTAG_PLANARCONFIG) == PLANARCONFIG_CONTIG &&
           compression != COMPRESSION_JPEG && compression != COMPRESSION_OJPEG &&
           ((photometric == PHOTOMETRIC_RGB && samples == 3) ||
            (photometric == PHOTOMETRIC_MINISBLACK && samples == 1));
}

// Row by row: every row of a strip the pick reads, up to its last wanted row.
bool ReadPlainStrips(TIFF* tiff, const wxSize& full, const PixelPick& pick, PickedRows& rows)
{
    uint32_t stripRows = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &stripRows);
    const int perStrip = stripRows == 0 || stripRows > static_cast<uint32_t>(full.GetHeight())
                             ? full.GetHeight() : static_cast<int>(stripRows);
    const bool grey = Field16(tiff, TIFFTAG_SAMPLESPERPIXEL) == 1;
    const bool wide = Field16(tiff, TIFFTAG_BITSPERSAMPLE) == 16;
    const size_t samples = static_cast<size_t>(full.GetWidth()) * (grey ? 1 : 3);
    const tmsize_t lineBytes = TIFFScanlineSize(tiff);
    if (!rows.Begin(full, pick, false) || lineBytes < static_cast<tmsize_t>(samples * (wide ? 2 : 1)))
        return false;
    // 16-bit samples come in the machine's byte order; a row of them is read into uint16s.
    std::vector<uint16_t> line((static_cast<size_t>(lineBytes) + 1) / 2);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const bool asRead = !grey && !wide;
    std::vector<unsigned char> rgb(asRead ? 0 : static_cast<size_t>(full.GetWidth()) * 3);
    size_t next = 0;  // the next wanted row of the pick
    while (next < pick.rows.size()) {
        const int wanted = pick.rows[next];
        const int stripStart = wanted / perStrip * perStrip;
        int last = wanted;
        while (next < pick.rows.size() && pick.rows[next] < stripStart + perStrip)
            last = pick.rows[next++];
        for (int y = stripStart; y <= last; y++) {
            if (TIFFReadScanline(tiff, line.data(), static_cast<uint32_t>(y), 0) != 1)
                return false;
            if (!rows.Wants(y))
                continue;
            for (size_t k = 0; !asRead && k < rgb.size(); k++) {
                const size_t at = grey ? k / 3 : k;
                rgb[k] = static_cast<unsigned char>(!wide ? bytes[at] : grey ? line[at] >> 8 : (line[at] + 128) / 257);
            }
            rows.PutPixels(y, 0, 1, asRead ? bytes : rgb.data(), 3);
        }
    }
    return true;
}

// Through libtiff's RGBA conversion, a band of whole strips or tile rows at a time, the
// rows as they are stored (the conversion asked for the file's own orientation turns nothing).
bool ReadRgbaBands(TIFF* tiff, const wxSize& full, const PixelPick& pick, PickedRows& rows)
{
    char message[1024];
    TIFFRGBAImage image;
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 0, message))
        return false;
    image.req_orientation = image.orientation;
    uint32_t bandRows = 0;
    if (TIFFIsTiled(tiff))
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &bandRows);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &bandRows);
    const int height = full.GetHeight(), width = full.GetWidth();
    const int band = bandRows == 0 || bandRows > static_cast<uint32_t>(height) ? height : static_cast<int>(bandRows);
    bool read = rows.Begin(full, pick, true);
    std::vector<uint32_t> raster;
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * 4);
    for (int top = 0; read && top < height; top += band) {
        const int count = band < height - top ? band : height - top;
        const auto firstWanted = std::lower_bound(pick.rows.begin(), pick.rows.end(), top);
        if (firstWanted == pick.rows.end() || *firstWanted >= top + count)
            continue;
        raster.resize(static_cast<size_t>(width) * count);
        image.row_offset = top;
        image.col_offset = 0;
        read = TIFFRGBAImageGet(&image, raster.data(), static_cast<uint32_t>(width),
                                static_cast<uint32_t>(count)) == 1;
        for (int i = 0; read && i < count; i++) {
            if (!rows.Wants(top + i))
                continue;
            const uint32_t* from = raster.data() + static_cast<size_t>(i) * width;
            for (int x = 0; x < width; x++) {
                rgba[4 * x] = static_cast<unsigned char>(TIFFGetR(from[x]));
                rgba[4 * x + 1] = static_cast<unsigned char>(TIFFGetG(from[x]));
                rgba[4 * x + 2] = static_cast<unsigned char>(TIFFGetB(from[x]));
                rgba[4 * x + 3] = static_cast<unsigned char>(TIFFGetA(from[x]));
            }
            rows.PutPixels(top + i, 0, 1, rgba.data(), 4);
        }
    }
    TIFFRGBAImageEnd(&image);
    return read;
}

}

bool DecodeTiff(const unsigned char* data, std::size_t size, const PixelPickPlan& plan, wxImage& picture)
{
    MemoryFile file = {data, static_cast<toff_t>(size), 0};
    std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                         TIFFOpenOptionsFree);
    if (!options)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MaxTiffAllocation);
    std::unique_ptr<TIFF, CloseTiff> tiff(TIFFClientOpenExt("picture", "r", &file, ReadBytes, WriteNothing,
                                                            SeekTo, CloseNothing, SizeOf, MapWhole,
                                                            UnmapNothing, options.get()));
    if (!tiff)
        return false;
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    // Without a codec for its compression libtiff reads no strip, and the conversion would
    // give a blank picture of the declared size.
    if (!PictureSizeAllowed(width, height) || !TIFFIsCODECConfigured(Field16(tiff.get(), TIFFTAG_COMPRESSION)))
        return false;
    const wxSize full(static_cast<int>(width), static_cast<int>(height));
    const int orientation = Orientation(tiff.get());
    PixelPick upright;
    PickedRows rows;
    if (!plan(OrientedSize(full, orientation), upright))
        return false;
    const PixelPick pick = StoredPick(upright, full, orientation);
    const bool read = IsPlainStrips(tiff.get()) ? ReadPlainStrips(tiff.get(), full, pick, rows)
                                                : ReadRgbaBands(tiff.get(), full, pick, rows);
    wxImage picked = TurnUpright(rows.Finish(), orientation);
    if (!read || !picked.IsOk())
        return false;
    picture = picked;
    return true;
}
