/*
 * Reads a JPEG's Exif orientation with libexif and maps sizes and picks between the upright
 * picture and the layout it is stored in. OrientedSize swaps width and height for the four turned
 * orientations. StoredPick turns a pick of the upright picture into the stored rows and columns,
 * so that the stored data can be picked and then turned upright by TurnUpright.
 */
#include "picture/picture_orientation.h"

#include <libexif/exif-data.h>

#include <algorithm>

namespace {

// Exif data sits in an APP1 segment of at most 64 KiB near the start of the file; the
// segments before it are few and short.
const std::size_t ExifSearchBytes = 256 * 1024;

}

int JpegOrientation(const unsigned char* data, std::size_t size)
{
    ExifData* exif = exif_data_new();
    if (exif == nullptr)
        return UprightOrientation;
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    // Only the first ExifSearchBytes are handed over, so the count fits the unsigned parameter
    // however large the file.
    exif_data_load_data(exif, data, static_cast<unsigned>(size < ExifSearchBytes ? size : ExifSearchBytes));
    int orientation = UprightOrientation;
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // The entry's type, count and length are checked before its two bytes are read; anything else
    // leaves the picture upright.
    if (entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components == 1 &&
        entry->size >= 2) {
        const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
        if (value >= 1 && value <= 8)
            orientation = value;
    }
    exif_data_unref(exif);
    return orientation;
}

wxSize OrientedSize(const wxSize& stored, int orientation)
{
    return orientation >= 5 && orientation <= 8 ? wxSize(stored.GetHeight(), stored.GetWidth()) : stored;
}

PixelPick StoredPick(const PixelPick& upright, const wxSize& stored, int orientation)
{
    const bool turned = orientation >= 5 && orientation <= 8;
    PixelPick pick;
    // In a turned orientation an upright column is a stored row: for a stored 4x3 picture with
    // orientation 6, StoredPixel(x, 0) is (0, 2 − x), so upright columns 0, 1, 2 become stored
    // rows 2, 1, 0.
    for (int x : upright.columns) {
        const wxPoint at = StoredPixel(x, 0, stored, orientation);
        (turned ? pick.rows : pick.columns).push_back(turned ? at.y : at.x);
    }
    for (int y : upright.rows) {
        const wxPoint at = StoredPixel(0, y, stored, orientation);
        (turned ? pick.columns : pick.rows).push_back(turned ? at.x : at.y);
    }
    // A mirroring reverses a table's order, as in 2, 1, 0 above; reversing it back keeps the
    // tables non-decreasing, as PickFits requires.
    for (std::vector<int>* table : {&pick.columns, &pick.rows})
        if (!table->empty() && table->front() > table->back())
            std::reverse(table->begin(), table->end());
    return pick;
}
