#ifndef PIROLDA_BOARD_FIT_PICTURE_H
#define PIROLDA_BOARD_FIT_PICTURE_H

#include <wx/image.h>

// Room FitPicture leaves below the picture on the display, for the window's panes and frame.
const int DisplayHeightReserve = 110;

// Scales the picture in place to suit the board on the current display; false only for
// an image without width or height, which is left unchanged.
bool FitPicture(wxImage& image);

// FitPicture for a display of the given size.
bool FitPictureToDisplay(wxImage& image, int displayWidth, int displayHeight);

// The picture scaled by nearest neighbour; a size below one pixel becomes one pixel, so
// that a very thin picture never truncates to nothing.
wxImage ScalePicture(const wxImage& image, int width, int height);

// -1 portrait, 0 nearly square (0.8 < width / height < 1.25), 1 landscape.
int AspectClass(const wxImage& image);

#endif
