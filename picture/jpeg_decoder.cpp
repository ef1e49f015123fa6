/*
 * DecodeJpeg reads the Exif orientation, then lets the plan choose its pick inside the size
 * callback that DecodeJpegReduced calls once it knows the stored size. The stored size of the pick
 * lets the decoder choose its reduction, and PickPixels then maps the reduced stored picture
 * through the pick and the orientation.
 */
#include "picture/jpeg_decoder.h"

#include "picture/jpeg_reduced_decode.h"
#include "picture/picture_orientation.h"
#include "picture/picture_scale.h"

bool DecodeJpeg(const unsigned char* data, std::size_t size, const PixelPickPlan& plan, wxImage& picture)
{
    const int orientation = JpegOrientation(data, size);
    // Filled inside the callback and read after decoding.
    PixelPick pick;
    // The pick is made for the upright picture; the decoder needs the stored size of it.
    const PictureSizeNeed need = [&](const wxSize& stored, wxSize& needed) {
        if (!plan(OrientedSize(stored, orientation), pick))
            return false;
        needed = OrientedSize(wxSize(static_cast<int>(pick.columns.size()), static_cast<int>(pick.rows.size())),
                              orientation);
        return true;
    };
    ReducedPicture stored;
    if (!DecodeJpegReduced(data, size, need, stored))
        return false;
    const wxImage picked = PickPixels(stored, pick, orientation);
    if (!picked.IsOk())
        return false;
    picture = picked;
    return true;
}
