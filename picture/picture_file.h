#ifndef PIROLDA_PICTURE_PICTURE_FILE_H
#define PIROLDA_PICTURE_PICTURE_FILE_H

#include "picture/reduced_picture.h"

#include <wx/image.h>
#include <wx/string.h>

// Loads a picture by path: "resource\name" is the program's bitmap resource of that name,
// any other path a file in a format the image handlers know. A missing, cut-off, broken or
// oversized file gives false and leaves the image as it was; nothing is reported. A picture
// with transparent parts comes composited over the light-yellow background.
bool LoadPictureImage(const wxString& path, wxImage& image);

// LoadPictureImage, but a JPEG file is decoded at the smallest of its reduced scales that
// still gives at least the size `need` asks for its full size.
bool LoadReducedPicture(const wxString& path, const PictureSizeNeed& need, ReducedPicture& picture);

#endif
