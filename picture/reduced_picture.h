#ifndef PIROLDA_PICTURE_REDUCED_PICTURE_H
#define PIROLDA_PICTURE_REDUCED_PICTURE_H

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <functional>

// A decoded picture that may be smaller than the file's full size: pixel (x, y) of image
// stands for the full picture's pixels x·reduction … x·reduction + reduction − 1 across
// and y·reduction … y·reduction + reduction − 1 down. The decoder makes it close to the
// average of that block, so a picture scaled from it shows at each pixel the block around
// the full pixel the scale picks, a little smoother than the pixel itself.
struct ReducedPicture {
    wxImage image;
    wxSize fullSize;
    int reduction = 1;
};

// A picture decoded at its full size.
inline ReducedPicture WholePicture(const wxImage& image)
{
    ReducedPicture whole;
    whole.image = image;
    whole.fullSize = image.GetSize();
    return whole;
}

// Given a picture's full size, the size its user needs it in (false refuses the picture); a
// decoder that can decode at a reduced scale takes the smallest scale that still gives at
// least that size.
typedef std::function<bool(const wxSize& fullSize, wxSize& needed)> PictureSizeNeed;

#endif
