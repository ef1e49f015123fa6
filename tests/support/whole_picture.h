#ifndef PIROLDA_TESTS_WHOLE_PICTURE_H
#define PIROLDA_TESTS_WHOLE_PICTURE_H

// A picture file or resource loaded at its full size through the program's loader.
#include "picture/picture_file.h"

inline bool LoadWholePicture(const wxString& path, wxImage& image)
{
    return LoadPickedPicture(
        path,
        [](const wxSize& full, PixelPick& pick) {
            pick = NearestPick(full, full.GetWidth(), full.GetHeight());
            return true;
        },
        image);
}

#endif
