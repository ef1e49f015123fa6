#ifndef PIROLDA_PICTURE_PICTURE_FILE_H
#define PIROLDA_PICTURE_PICTURE_FILE_H

#include "picture/pixel_pick.h"

#include <wx/image.h>
#include <wx/string.h>

// Loads a picture by path, picked as the plan asks for its full (upright) size:
// "resource\name" is the program's bitmap resource of that name, any other path a file
// in one of the formats the pre-check vets. Transparent parts come composited over the
// light-yellow background. A missing, cut-off, broken or oversized file, or one the plan
// refuses, gives false and leaves the picture as it was; nothing is reported.
bool LoadPickedPicture(const wxString& path, const PixelPickPlan& plan, wxImage& picture);

#endif
