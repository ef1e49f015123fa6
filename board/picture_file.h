#ifndef PIROLDA_BOARD_PICTURE_FILE_H
#define PIROLDA_BOARD_PICTURE_FILE_H

#include <wx/image.h>
#include <wx/string.h>

// Loads a picture by path: "resource\name" is the program's bitmap resource of that name,
// any other path a file in a format the image handlers know. A missing, cut-off, broken or
// oversized file gives false and leaves the image as it was; nothing is reported.
bool LoadPictureImage(const wxString& path, wxImage& image);

#endif
